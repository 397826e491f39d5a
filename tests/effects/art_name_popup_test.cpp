// The battle-line bubble (kind 167) over a fighter in the art harness: its
// length, growth stages, replacement by a newer bubble and the battle's wait.
#include "effects/arts/art_name_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_harness.h"
#include "effects/effect_layers.h"
#include "frame/globals.h"
#include "frame/ui/speech_bubbles.h"

namespace {

// Solid colour for window frame images 2, 3 and 4, which the fixture builds.
constexpr uint32_t kFill = 0x30A0C0;

class ArtNamePopupTest : public ArtHarnessTest {
 protected:
  // The frame runs the bodies' layer too: invisible bodies leave the bubble alone on screen.
  void HideBodies() {
    // Alpha 0 keeps the bodies out of the back buffer, so only the bubble differs from the
    // background.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) Effects[BodyOf(u)].Alpha = 0;
  }
  void SetUp() override {
    ArtHarnessTest::SetUp();
    for (int n : {2, 3, 4}) {
      // Images 2 and 3 are 75 by 75 and image 4 is 109 by 109, all filled with kFill.
      WindowFrameImages[n] = MakeSolidImage(n == 4 ? 109 : 75, n == 4 ? 109 : 75, kFill);
    }
    savedName_ = ArtNames[kAttackArt];
  }
  void TearDown() override {
    ArtNames[kAttackArt] = savedName_;
    ArtHarnessTest::TearDown();
  }
  NameText savedName_{};
  // Zeroes the unit's line slot, then copies at most the slot's size of text into it.
  void SetLine(int unit, int line, const std::string& text) {
    LineText& l = CharacterLineSets[BattleUnits[unit].Character].Lines[line];
    std::memset(l.Text, 0, sizeof l.Text);
    std::memcpy(l.Text, text.data(), std::min(text.size(), sizeof l.Text));
  }
  void SetArtName(int art, const std::string& name) {
    std::memset(ArtNames[art].Text, 0, sizeof ArtNames[art].Text);
    std::memcpy(ArtNames[art].Text, name.data(), name.size());
  }
  // Starts a bubble record on layer 4: Param1 is the art, Param2 the line index and Param3 the
  // placement. Wait class 1 is the default.
  int Popup(int unit, int target, int art, int line, int placement, int waitClass = 1) {
    int index = AllocateEffect(0);
    Effect& e = Effects[index];
    e.Id = kArtNamePopupEffectId;
    e.Layer = 4;
    e.WaitClass = waitClass;
    e.ActingUnit = unit;
    e.TargetUnit = target;
    e.Param1 = art;
    e.Param2 = line;
    e.Param3 = placement;
    return index;
  }
};

// The cases expect the line bytes, plus the art name bytes when the art is nonzero, plus 3, held
// within 25 to 40. So 20 + 5 gives 28, 20 with no art gives 23 and rises to 25, and 30 + 8 gives
// 41 and drops to 40.
TEST_F(ArtNamePopupTest, LengthByLineAndArtNameWithinTwentyFiveToForty) {
  struct Case {
    int lineBytes, nameBytes, art;
    int frames;
  } cases[] = {
      {10, 8, kAttackArt, 25},  {60, 0, 0, 40},          {0, 0, 0, 25},
      {30, 8, kAttackArt, 40},  {20, 5, kAttackArt, 28}, {20, 5, 0, 25},
      {64, 31, kAttackArt, 40},
  };
  for (const Case& c : cases) {
    SetLine(3, 5, std::string(c.lineBytes, 'a'));
    SetArtName(kAttackArt, std::string(c.nameBytes, 'b'));
    int index = Popup(3, 8, c.art, 5, 2);
    EXPECT_EQ(RunUntilFree(index), c.frames) << c.lineBytes << " + " << c.nameBytes;
  }
}

TEST_F(ArtNamePopupTest, GrowsHoldsAndShrinksAboutTheBody) {
  // A line of 22 bytes and no art: 25 frames.
  const char* kLine = "@kは負けない!!@d!!";
  SetLine(3, 12, kLine);
  HideBodies();
  Effect& body = Effects[BodyOf(3)];
  body.Mirror = 1;
  int index = Popup(3, 8, 0, 12, 4);
  std::vector<int> stages;
  // Stages 0, 1 and 2 while growing, 3 while held, then 1 and 0 on the last two frames.
  for (int f = 0; f < 25; f++) stages.push_back(f <= 2 ? f : f == 23 ? 1 : f == 24 ? 0 : 3);
  for (int f = 0; f < 25; f++) {
    ClearBackBuffer(kBackColour);
    ActingUnit = 3;
    RunFrame();
    std::vector<uint32_t> shown(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    ClearBackBuffer(kBackColour);
    CurrentFont = SmallFont;
    // Each frame must match DrawBubbleText drawn at the body's position plus (8, 5) with that
    // frame's stage, pixel for pixel.
    DrawBubbleText(BattleUnits[3].Character, BattleUnits[8].Character, kLine, body.X + 8,
                   body.Y + 5, 1 + 4, 0, kPopupUnitsPerLine, stages[f], "");
    CurrentFont = NormalFont;
    std::vector<uint32_t> want(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    EXPECT_TRUE(shown == want) << "frame " << f;
    EXPECT_FALSE(BoundsNotEqual(kBackColour).Empty()) << f;
  }
  EXPECT_EQ(Effects[index].Id, 0);
}

TEST_F(ArtNamePopupTest, ANewerBubbleFreesTheFightersOlderOnes) {
  SetLine(3, 1, "aaaa");
  SetLine(4, 1, "bbbb");
  int first = Popup(3, 8, 0, 1, 2);
  int other = Popup(4, 8, 0, 1, 2);
  RunFrame();
  RunFrame();
  int newer = Popup(3, 0, 0, 1, 4);
  // A held newer bubble does not run, so unit 3's older bubble survives. Once the newer one runs
  // it frees unit 3's older bubble only, and unit 4's stays.
  Effects[newer].HoldMark = 1;  // held: the older one stays until it runs
  RunFrame();
  EXPECT_EQ(Effects[first].Id, kArtNamePopupEffectId);
  Effects[newer].HoldMark = 0;
  RunFrame();
  EXPECT_EQ(Effects[first].Id, 0);
  EXPECT_EQ(Effects[other].Id, kArtNamePopupEffectId);
  EXPECT_EQ(Effects[newer].Id, kArtNamePopupEffectId);
}

TEST_F(ArtNamePopupTest, TheLastOpponentLineHoldsTheBattlesWait) {
  SetLine(2, 16, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");  // 30 bytes: 33 frames
  // Wait class 2 keeps the -2 wait open until the bubble ends: 30 bytes + 3 gives 33 frames.
  int index = Popup(2, 0, 0, 16, 2, 2);
  int waited = 0;
  while (!IsEffectWaitOver(-2) && waited < 100) {
    RunFrame();
    waited++;
  }
  EXPECT_EQ(waited, 33);
  EXPECT_EQ(Effects[index].Id, 0);
}

TEST_F(ArtNamePopupTest, ABadLineOrNoBodyShowsNothingAndStillEnds) {
  SetLine(3, 5, "aaaa");
  HideBodies();
  struct Case {
    int unit, line;
    bool dropBody;
  } cases[] = {{3, 32, false}, {3, -1, false}, {3, 5, true}};
  for (const Case& c : cases) {
    int saved = BattleUnits[c.unit].SpriteEffect;
    if (c.dropBody) BattleUnits[c.unit].SpriteEffect = kNoEffect;
    int index = Popup(c.unit, 8, 0, c.line, 2);
    ClearBackBuffer(kBackColour);
    int frames = 0;
    while (Effects[index].Id == kArtNamePopupEffectId && frames < 100) {
      RunFrame();
      frames++;
    }
    EXPECT_TRUE(BoundsNotEqual(kBackColour).Empty()) << c.line;
    EXPECT_EQ(frames, 25) << c.line;  // an empty line's length
    BattleUnits[c.unit].SpriteEffect = saved;
  }
}

}  // namespace
