// The modal text entry on the headless backend: typed text, Backspace,
// the byte limit, Enter, cancelling and a closing window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ASSERT_EQ(StartPlatform(), 0);
  }
  void TearDown() override {
    ShutdownPlatform();
    ResetHeadlessBackend();
  }
  // Runs the entry with the script (UTF-8, as a script file is); the buffer starts as "old" and is
  // guarded by a row of 0x5A bytes after maxBytes + 1.
  int Run(const char8_t* script, int maxBytes, int cancelAllowed, std::string* out) {
    return Run(std::string(reinterpret_cast<const char*>(script)), maxBytes, cancelAllowed, out);
  }
  int Run(const std::string& script, int maxBytes, int cancelAllowed, std::string* out) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    EXPECT_EQ(ParseHeadlessScript(script, &cmds, &error), 1) << error;
    SetHeadlessScript(cmds);
    std::vector<char> buf(maxBytes + 1 + 16, 0x5A);
    const char* old = maxBytes >= 3 ? "old" : "";
    std::memcpy(buf.data(), old, std::strlen(old) + 1);
    int r = InputTextModal(100, 100, maxBytes, buf.data(), cancelAllowed);
    for (size_t i = maxBytes + 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0x5A) << "byte " << i;
    *out = std::string(buf.data(), strnlen(buf.data(), maxBytes + 1));
    return r;
  }
};

TEST_F(TextInputTest, TypedTextEndsWithEnterAsShiftJis) {
  std::string out;
  EXPECT_EQ(Run(u8"type アルス\ntype x y\nkey Enter\n", 16, 1, &out), 1);
  EXPECT_EQ(out, "アルスx y");  // plain literals here are Shift-JIS
  EXPECT_EQ(out.size(), 9u);
  EXPECT_EQ(IsKeyDown(kKeyEnter), 1);  // still down for the caller's own test
  // Text that is not UTF-8 is taken as Shift-JIS already.
  EXPECT_EQ(Run(std::string("type 勇者\nkey Enter\n"), 16, 1, &out), 1);
  EXPECT_EQ(out, "勇者");
}

TEST_F(TextInputTest, BackspaceRemovesAWholeCharacter) {
  std::string out;
  EXPECT_EQ(Run(u8"type aあい\nkey Backspace\nkey Backspace\ntype b\nkey Enter\n", 16, 1, &out), 1);
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(Run("key Backspace\ntype z\nkey Enter\n", 16, 1, &out), 1);  // on empty text
  EXPECT_EQ(out, "z");
}

TEST_F(TextInputTest, NeverWritesPastTheLimitNorSplitsACharacter) {
  const struct {
    int maxBytes;
    const char* want;
  } cases[] = {{5, "aあい"}, {4, "aあ"}, {2, "a"}, {1, "a"}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxBytes);
    std::string out;
    EXPECT_EQ(Run(u8"type aあいう\ntype う\nkey Enter\n", c.maxBytes, 1, &out), 1);
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(TextInputTest, CancelLeavesTheBufferAlone) {
  std::string out;
  EXPECT_EQ(Run("type abc\nrclick 10 10\n", 16, 1, &out), 2);
  EXPECT_EQ(out, "old");
  EXPECT_EQ(Run("type abc\nkey Escape\n", 16, 1, &out), 2);
  EXPECT_EQ(out, "old");
  // Without cancel a right click does nothing; Enter still ends it.
  EXPECT_EQ(Run("type abc\nrclick 10 10\nkey Escape\nkey Enter\n", 16, 0, &out), 1);
  EXPECT_EQ(out, "abc");
}

TEST_F(TextInputTest, ClosedWindowAnswersMinusOne) {
  std::string out;
  EXPECT_EQ(Run("type abc\nquit\n", 16, 1, &out), -1);
  EXPECT_EQ(out, "old");
  EXPECT_EQ(InputTextModal(0, 0, 4, nullptr, 1), -1);
}

TEST_F(TextInputTest, DrawsTheFieldAndRestoresTheScreen) {
  uint32_t* back = GetBackBufferPixels();
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) back[i] = 0x203040;
  std::vector<uint32_t> before(back, back + kScreenWidth * kScreenHeight);
  SetTextInputColors(MakeColor(255, 0, 0), MakeColor(0, 255, 0), -1, -1, -1, -1, -1, 0, -1, -1, -1,
                     -1, -1, -1, -1);
  std::string out;
  EXPECT_EQ(Run("type WWW\nframes 1\nkey Enter\n", 16, 1, &out), 1);
  // The last presented frame shows red text near (100, 100) over the old picture.
  const uint32_t* shown = GetPresentedPixels();
  int red = 0, other = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint32_t p = shown[y * kScreenWidth + x];
      if (p == 0x203040) continue;
      if (x < 100 || x > 200 || y < 100 || y > 130) ++other;
      if (((p >> 16) & 255) > 200 && ((p >> 8) & 255) < 80) ++red;
    }
  }
  EXPECT_GT(red, 10);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(std::memcmp(back, before.data(), before.size() * sizeof(uint32_t)), 0);
  SetTextInputColors(0xFFFFFF, 0xFFFFFF, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1);
}

}  // namespace
