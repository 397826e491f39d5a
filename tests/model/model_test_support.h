// Helpers of the model tests: a scratch game folder and captured notices.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Points the game folder at a fresh temporary directory and captures every
// notice instead of showing it.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes bytes to a backslash path under the game folder.
  void WriteFile(const char* path, const std::vector<unsigned char>& bytes);
  std::string folder_;
};

// The notices shown since the fixture's SetUp, in order.
extern std::vector<std::string> CapturedNotices;

// Fills n bytes of p with byte.
void Garble(void* p, int n, unsigned char byte = 0x5A);
// 1 when every one of n bytes at p is byte.
int AllBytes(const void* p, int n, unsigned char byte);
