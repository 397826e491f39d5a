/*
 * Gives each model test its own temporary game folder, captures notices in CapturedNotices instead
 * of showing them, and adds helpers for writing game files and filling or checking bytes.
 */
#include "tests/model/model_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frame/ui/notice.h"
#include "platform/platform.h"

std::vector<std::string> CapturedNotices;

static void CaptureNotice(const char* text) { CapturedNotices.push_back(text); }

void GameFolderTest::SetUp() {
  // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/tarnveil-model-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  SetGameFolder(folder_.c_str());
  CapturedNotices.clear();
  NoticeHook = CaptureNotice;
}

void GameFolderTest::TearDown() {
  NoticeHook = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void GameFolderTest::WriteFile(const char* path, const std::vector<unsigned char>& bytes) {
  FILE* f = OpenGameFile(path, "wb");
  ASSERT_NE(f, nullptr) << path;
  // An empty vector still creates a zero-length file, which tests use as a damaged file.
  if (!bytes.empty()) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

void Garble(void* p, int n, unsigned char byte) { std::memset(p, byte, n); }

// Returns 1 when n is zero or negative.
int AllBytes(const void* p, int n, unsigned char byte) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; i++) {
    if (b[i] != byte) return 0;
  }
  return 1;
}
