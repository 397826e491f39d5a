// The story log: lines reach the sink formatted, cut to the line buffer,
// and nothing happens without a sink.
#include "frame/story_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLines;
void Collect(const char* line) { gLines.emplace_back(line); }

TEST(StoryLogTest, FormatsLinesOnlyWhileASinkIsSet) {
  gLines.clear();
  StoryLogSink = nullptr;
  StoryLog("ending scenario=%d", 1);  // no sink: dropped
  StoryLogSink = Collect;
  StoryLog("register char=%d personal=%s slot=%d", 1402, "8E1C", 1);
  StoryLog("%s", std::string(700, 'x').c_str());
  StoryLogSink = nullptr;
  ASSERT_EQ(gLines.size(), 2u);
  EXPECT_EQ(gLines[0], "register char=1402 personal=8E1C slot=1");
  EXPECT_EQ(gLines[1], std::string(511, 'x'));
}

}  // namespace
