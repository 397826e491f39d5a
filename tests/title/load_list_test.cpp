// The title menu's load list: a damaged slot is refused at once over the
// list, a whole one asks first, an empty one cannot be chosen.
#include "title/load_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/ui/notice.h"
#include "model/master_data.h"
#include "model/save_files.h"
#include "model/system_files.h"
#include "platform/headless.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/restarted_ui.h"
#include "tests/support/world_fixture.h"
#include "title/title_scene.h"

namespace {

std::vector<std::string> gLoadListQuestions, gLoadListNotices;
// Every presented frame, and the one that was shown when a notice came.
std::vector<std::vector<uint32_t>> gLoadListFrames;
std::vector<uint32_t> gLoadListBeneathNotice;
void KeepLoadListFrame(const uint32_t* pixels) {
  gLoadListFrames.emplace_back(pixels, pixels + 800 * 600);
}
int AnswerLoadListNo(const char* text) {
  gLoadListQuestions.emplace_back(text);
  return 0;
}
void KeepLoadListNotice(const char* text) {
  gLoadListNotices.emplace_back(text);
  const uint32_t* shown = GetPresentedPixels();
  gLoadListBeneathNotice.assign(shown, shown + 800 * 600);
}

// The pixels of the list's rows of slots 4 to 8 (the question's and the
// notice's place), clear of the pointer's mark on slot 3.
std::vector<uint32_t> LoadListLowerRows(const std::vector<uint32_t>& frame) {
  std::vector<uint32_t> rows;
  for (int y = 212 + 25 * 3; y < 212 + 25 * 8; ++y)
    for (int x = 235; x < 565; ++x) rows.push_back(frame[y * 800 + x] & 0xFFFFFF);
  return rows;
}

class LoadListTest : public RestartedUiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "the data set could not be generated";
    gLoadListQuestions.clear();
    gLoadListNotices.clear();
    gLoadListFrames.clear();
    gLoadListBeneathNotice.clear();
    AskYesNoHook = AnswerLoadListNo;
    NoticeHook = KeepLoadListNotice;
  }
  void TearDown() override {
    AskYesNoHook = nullptr;
    NoticeHook = nullptr;
    SetHeadlessPresentHook(nullptr);
    UiTest::TearDown();
  }

  void Prepare(const std::string& script) {
    RestartOnScript(script);
    // Slot 2 whole (every file of its size, this install's header), slot 3
    // a header cut short, the others empty.
    for (const CampaignSaveFile& f : CampaignSaveFiles) {
      std::vector<char> bytes(static_cast<size_t>(f.Bytes), 0);
      if (std::strcmp(f.Name, "adata00") == 0) {
        SaveSlotHeader h{};
        h.InUse = 1;
        h.Year = 2026;
        h.InstallIdA = SystemRecord.InstallIdA;
        h.InstallIdB = SystemRecord.InstallIdB;
        std::memcpy(bytes.data(), &h, sizeof h);
        WriteSlotFile(2, f.Name, std::vector<char>(bytes.begin(), bytes.begin() + 40));
      }
      WriteSlotFile(1, f.Name, bytes);
    }
  }
  void WriteSlotFile(int index, const char* name, const std::vector<char>& bytes) {
    WriteGameFile("savedata/save" + std::to_string(index) + "/" + name + ".dat", bytes);
  }

  TitleChoice choice_{};
};

TEST_F(LoadListTest, ADamagedSlotIsRefusedAtOnceOverTheList) {
  struct Case {
    const char* name;
    int row;  // 0..7
    std::vector<std::string> questions, notices;
  };
  const Case cases[] = {
      {"damaged slot 3: refused at once, no question", 2, {}, {"adata00.datが壊れています"}},
      {"whole slot 2: asked first", 1, {"このデータをロードしますか？"}, {}},
      {"empty slot 4: cannot be chosen", 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = std::to_string(400) + " " + std::to_string(212 + 25 * c.row + 5);
    Prepare("move " + at + "\nframes 3\nclick " + at + "\nframes 3\nrclick 400 " + at.substr(4) +
            "\nframes 2\n");
    gLoadListQuestions.clear();
    gLoadListNotices.clear();
    gLoadListFrames.clear();
    SetHeadlessPresentHook(KeepLoadListFrame);
    EXPECT_EQ(RunLoadList(&choice_), 0);
    SetHeadlessPresentHook(nullptr);
    EXPECT_EQ(gLoadListQuestions, c.questions);
    EXPECT_EQ(gLoadListNotices, c.notices);
    ASSERT_GE(gLoadListFrames.size(), 6u);
    // The list stays drawn: its lower rows never change while it is open.
    const std::vector<uint32_t> list = LoadListLowerRows(gLoadListFrames.front());
    EXPECT_EQ(LoadListLowerRows(gLoadListFrames.back()), list) << "the list is drawn again after";
    if (!c.notices.empty()) {
      ASSERT_EQ(gLoadListBeneathNotice.size(), 800u * 600u);
      EXPECT_EQ(LoadListLowerRows(gLoadListBeneathNotice), list)
          << "the refusal stands over the list";
    }
  }
}

}  // namespace
