// --story-step of the headless runner: steps chosen by name, their
// arguments checked, the usage listing every step.
#include "tools/headless/story_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StoryStepsTest, SelectsStepsByNameAndRefusesBadArguments) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
  };
  const Case cases[] = {
      {"last-base", true, "last-base"},
      {"last-base:1", false, nullptr},  // takes no arguments
      {"last", false, nullptr},
      {"last-base-x", false, nullptr},
      {"", false, nullptr},
      {":", false, nullptr},
      {"nothing", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StoryStep* before = SelectedStoryStep();
    ASSERT_EQ(SelectStoryStep(c.text), c.ok);
    if (c.ok) {
      ASSERT_NE(SelectedStoryStep(), nullptr);
      EXPECT_STREQ(SelectedStoryStep()->Name, c.name);
    } else {
      EXPECT_EQ(SelectedStoryStep(), before);  // a refused text changes nothing
    }
  }
}

TEST(StoryStepsTest, UsageNamesEveryStep) {
  int count = 0;
  const StoryStep* steps = StorySteps(&count);
  ASSERT_GE(count, 1);
  const std::string usage = StoryStepUsage();
  for (int i = 0; i < count; ++i) {
    EXPECT_NE(usage.find(steps[i].Usage), std::string::npos) << steps[i].Name;
    EXPECT_NE(steps[i].Run, nullptr) << steps[i].Name;
  }
}

}  // namespace
