// The support art animations run in the art harness: every target's support
// applied once on the impact frame, release and end on their frames, the
// waits ending and the pool back to its baseline.
#include "effects/arts/support_arts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art_spawn_log.h"
#include "effects/arts/art_sprites.h"
#include "effects/body_reactions.h"
#include "effects/hit_marks.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "tests/support/generated_game.h"

namespace {

struct KindFrames {
  int kind;
  int area;  // 1: every target; 0: TargetUnit only (state 1 applied)
  int apply, release, end;
};
constexpr KindFrames kKinds[] = {
    {114, 1, 50, 70, 75}, {116, 0, 30, 30, 39}, {117, 0, 20, 20, 20},
    {118, 0, 20, 20, 20}, {119, 1, 35, 60, 65}, {120, 1, 45, 75, 80},
    {121, 1, 50, 75, 80}, {123, 1, 35, 45, 50}, {124, 1, 31, 60, 65},
};

class SupportArtsTest : public ArtSpawnLogTest {
 protected:
  // The targets of a case: area kinds act from unit 2 on the own side with a
  // hit, a miss and a hit (units 1, 3, 5), an empty position that holds a
  // valid slot (6) and an invalid slot (4); single kinds on one target.
  void FillCase(const KindFrames& k, int state) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    if (k.area) {
      FillArea({{1, 1}, {3, 0}, {5, 1}, {6, 1}}, kSupportArt, 1);
      BattleUnits[6].Character = 0;
      Fill(4, 0, kSupportArt, 1);
      HitRecords[4][0].Valid = 0;
      HitRecords[1][1].Valid = 1;  // a slot the kinds never show
    } else {
      FillSingle(Target(k), kSupportArt, 1, state);
    }
  }
  static int Actor() { return 2; }
  static int Target(const KindFrames& k) { return k.kind == 116 ? 9 : Actor(); }
  std::vector<AppliedHit> Expected(const KindFrames& k, int state, int delay) {
    std::vector<AppliedHit> out;
    if (k.area) {
      for (int u : {1, 3, 5}) out.push_back({1, Actor(), u, 0, k.apply + delay});
    } else if (state == 1) {
      out.push_back({1, Actor(), Target(k), 0, k.apply + delay});
    }
    return out;
  }
  static void ExpectSame(const std::vector<AppliedHit>& got, const std::vector<AppliedHit>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_EQ(got[i].support, want[i].support) << i;
      EXPECT_EQ(got[i].actor, want[i].actor) << i;
      EXPECT_EQ(got[i].target, want[i].target) << i;
      EXPECT_EQ(got[i].slot, want[i].slot) << i;
      EXPECT_EQ(got[i].frame, want[i].frame) << i;
    }
  }
  void Reset() {
    Applied().clear();
    Frame() = 0;
    Made().clear();
  }
};

TEST_F(SupportArtsTest, EveryTargetAppliedOnceOnItsFrameReleasedAndEndedAtEverySetting) {
  for (const KindFrames& k : kKinds) {
    SCOPED_TRACE(k.kind);
    for (int state : {1, 0}) {
      for (int holdAt : {-1, 0, 1, k.apply}) {
        SCOPED_TRACE("state " + std::to_string(state) + " held at " + std::to_string(holdAt));
        AtEverySetting([&](int setting) {
          FillCase(k, state);
          Reset();
          const int index = StartKind(k.kind, Actor(), Target(k));
          int released = -1, frames = 0;
          while (Effects[index].Id == k.kind && frames < 400) {
            if (frames == holdAt) SetAllEffectsHeld(0);
            if (holdAt >= 0 && frames == holdAt + 2) SetAllEffectsHeld(1);
            RunFrame();
            if (released < 0 && Effects[index].WaitClass == 0) released = frames;
            frames++;
          }
          const int delay = holdAt >= 0 ? 2 : 0;
          ExpectSame(Applied(), Expected(k, state, delay));
          EXPECT_EQ(released, k.release + delay);
          EXPECT_EQ(frames, k.end + 1 + delay);
          EXPECT_EQ(BattleUnits[Actor()].Acting, 0);
          EXPECT_EQ(BattleState.BackdropShade, 0);
          for (int u = 1; u <= 12; u++) {
            if (Effect* body = ArtBody(BodyOf(u))) {
              EXPECT_EQ(BodyGlow(*body), 0) << u;
            }
          }
          // The art's last sprites may still fade; the wait of the setting
          // ends and the pool comes back.
          const int wait = setting % 2 == 1 ? -2 : -3;
          EXPECT_GE(RunUntilWaitOver(wait, 80), 0);
          EXPECT_GE(RunUntilBaseline(80), 0);
          EXPECT_EQ(Applied().size(), Expected(k, state, 0).size());
        });
      }
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(SupportArtsTest, AFullPoolSkipsSpritesAndStillAppliesEveryTarget) {
  for (const KindFrames& k : kKinds) {
    SCOPED_TRACE(k.kind);
    FillCase(k, 1);
    Reset();
    const int index = StartKind(k.kind, Actor(), Target(k));
    std::vector<int> taken = FillPoolTo(795);
    EXPECT_EQ(RunUntilFree(index), k.end + 1);
    ExpectSame(Applied(), Expected(k, 1, 0));
    for (int i : taken) Effects[i].Id = 0;
    EXPECT_GE(RunUntilBaseline(80), 0);
  }
}

TEST_F(SupportArtsTest, AHeldFirstFrameKeepsTheCastingPoseAndSpawnsNothing) {
  for (int kind : {114, 116, 119, 120, 121, 123, 124}) {
    SCOPED_TRACE(kind);
    FillCase(kKinds[0], 1);
    const int index = StartKind(kind, Actor(), 9);
    Effect& body = Effects[BodyOf(Actor())];
    for (int n = 0; n < 3; n++) {
      BodyPose(body) = 1;
      Effects[index].HoldMark = 1;
      Made().clear();
      RunFrame();
      EXPECT_EQ(BodyPose(body), 6);
      EXPECT_EQ(Effects[index].Timer, 0);
      EXPECT_TRUE(Made().empty());
    }
    Effects[index].Id = 0;
    BattleUnits[Actor()].Acting = 0;
  }
}

TEST_F(SupportArtsTest, AreaBurstsStandOnTheActorsSide) {
  struct Case {
    int kind, frame, image, layer, attackerX, defenderX;
  } cases[] = {
      {114, 24, 144, 2, 380, 180},  // the first column
      {119, 24, 111, 3, 380, 380},  // the flash is mid-field for both sides
      {120, 24, 137, 3, 480, 300}, {121, 24, 0, 3, 300, 460},  // over the opposing side
      {124, 15, 1, 2, 480, 280},
  };
  for (const Case& c : cases) {
    for (int actor : {2, 8}) {
      SCOPED_TRACE(std::to_string(c.kind) + " actor " + std::to_string(actor));
      std::memset(HitRecords, 0, sizeof HitRecords);
      Fill(actor, 0, kSupportArt, 1);
      const int index = StartKind(c.kind, actor, actor);
      for (int f = 0; f < c.frame; f++) RunFrame();
      Made().clear();
      RunRecordOnly(index);
      bool found = false;
      for (int i : Made()) {
        const Effect& s = Effects[i];
        if (s.Id == 1 && s.Image == c.image && s.Layer == c.layer) {
          EXPECT_EQ(s.X, actor <= 6 ? c.attackerX : c.defenderX);
          found = true;
          break;
        }
      }
      EXPECT_TRUE(found);
      Effects[index].Id = 0;
      BattleUnits[actor].Acting = 0;
      EXPECT_GE(RunUntilBaseline(120), 0);
    }
  }
}

TEST_F(SupportArtsTest, PillarsOf120StackWithTheirDelaysAndLives) {
  FillCase(kKinds[5], 1);
  const int index = StartKind(120, Actor(), Actor());
  for (int f = 0; f < 28; f++) RunFrame();
  Made().clear();
  RunRecordOnly(index);
  std::vector<Effect> pillars;
  for (const Effect& s : MadeOf(1)) {
    if (s.Image == 137 && s.DrawKind == 2 && s.ScaleX == 360) pillars.push_back(s);
  }
  ASSERT_EQ(pillars.size(), 14u);
  const int delays[14] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3};
  for (int e = 0; e < 14; e++) {
    EXPECT_EQ(-pillars[e].Timer, delays[e]) << e;
    EXPECT_EQ(pillars[e].Duration, 44 - delays[e]) << e;
    EXPECT_EQ(pillars[e].Y, 310 - 20 * e) << e;
    EXPECT_EQ(pillars[e].DrawKind, 2);
    EXPECT_EQ(pillars[e].ScaleX, 360);
    EXPECT_EQ(pillars[e].ScaleY, 200);
    EXPECT_EQ(pillars[e].Blend, 5) << e << ": faint light added, not copied over";
  }
  Effects[index].Id = 0;
}

TEST_F(SupportArtsTest, StackedPillarsOf120ShowNoSeams) {
  // With the generated burst image the stack, at full size on frame 40, is
  // light that thickens smoothly toward its middle: down the column's centre
  // no row is darker than the rows ten pixels above and below it.
  const std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty());
  SetGameFolder(folder.c_str());
  const int burst = LoadImageToHandle("gdata\\efeg\\efe137.bmp", 0);
  ASSERT_GE(burst, 0) << folder;
  const int saved = EffectImages[137];
  EffectImages[137] = burst;
  FillCase(kKinds[5], 1);
  const int index = StartKind(120, Actor(), Actor());
  const int x0 = 480;  // the actor, unit 2, is an attacker
  for (int f = 0; f <= 40; f++) RunFrame();
  // The pillars' middles run from y 310 up to 50; their cells' top left
  // corners are given, so the drawn middle is 20 pixels lower and right.
  const int cx = x0 + 20;
  std::vector<int> level;
  for (int y = 80; y <= 320; y++) level.push_back(int(PixelAt(cx, y) & 0xff));  // blue
  int dips = 0;
  for (size_t i = 10; i + 10 < level.size(); i++)
    dips += level[i] + 4 < std::min(level[i - 10], level[i + 10]);
  EXPECT_EQ(dips, 0) << "rows darker than both their neighbours ten rows off";
  EXPECT_GT(level[level.size() / 2], 40) << "the stack shows";
  EffectImages[137] = saved;
  DeleteImage(burst);
  Effects[index].Id = 0;
}

TEST_F(SupportArtsTest, ShadeOf121HoldsAfterItsWindowAndFadesBack) {
  FillCase(kKinds[6], 1);
  StartKind(121, Actor(), 1);
  std::vector<int> shade;
  for (int f = 0; f <= 62; f++) {
    RunFrame();
    shade.push_back(BattleState.BackdropShade);
  }
  EXPECT_EQ(shade[17], 0);
  EXPECT_EQ(shade[18], 2);
  EXPECT_EQ(shade[49], 2);
  for (int f = 50; f <= 57; f++) EXPECT_EQ(shade[f], 4) << f;
  EXPECT_EQ(shade[58], 14);
  EXPECT_EQ(shade[59], 24);
  EXPECT_EQ(shade[60], 34);
  EXPECT_EQ(shade[61], 0);
  // The targets are shadowed from frame 24 to the blow on 50.
  EXPECT_EQ(BodyPose(Effects[BodyOf(1)]), 5);
}

TEST_F(SupportArtsTest, Kind123RisesOrFallsInTheColourOfItsArt) {
  struct Case {
    int art, rising, tint;
  } cases[] = {{111, 1, 5},  {112, 1, 15}, {113, 1, 10}, {114, 1, 20}, {116, 0, 5},
               {117, 0, 15}, {118, 0, 10}, {119, 0, 20}, {115, 0, 0},  {40, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    EXPECT_EQ(IsRisingArt123(c.art), c.rising);
    EXPECT_EQ(SupportArtTint123(c.art), c.tint);
    std::memset(HitRecords, 0, sizeof HitRecords);
    Reset();
    Fill(9, 0, c.art, 0);  // a miss: the falling variant shows it
    Fill(10, 0, c.art, 1);
    const int index = StartKind(123, Actor(), 9);
    for (int f = 0; f < 18; f++) RunFrame();
    Made().clear();
    RunRecordOnly(index);
    std::vector<Effect> made = MadeOf(1);
    ASSERT_FALSE(made.empty());
    const Effect& column = made[0];
    EXPECT_EQ(column.Image, 144);
    EXPECT_EQ(column.Tint, c.tint);
    EXPECT_EQ(column.Y, c.rising ? 277 : 217);
    EXPECT_EQ(column.VelocityY, c.rising ? -15 : 15);
    EXPECT_EQ(column.Mirror, c.rising ? 0 : 2);
    for (const Effect& s : made) {
      if (s.Image == 121) {
        EXPECT_EQ(s.VelocityY < 0, c.rising == 1);
      }
    }
    while (Frame() < 35) RunFrame();
    Made().clear();
    RunFrame();
    // Rising: a halo each; falling: eight flares each and the miss label on 9.
    int flares = 0, halos = 0;
    for (const Effect& s : MadeOf(1)) {
      flares += s.Image == 111 && s.Blend == kSubtractiveBlend;
      halos += s.Image == 1;
    }
    EXPECT_EQ(flares, c.rising ? 0 : 16);
    EXPECT_EQ(halos, c.rising ? 2 : 0);
    EXPECT_EQ(MadeOf(kLabelPopupEffectId).size(), c.rising ? 0u : 1u);
    EXPECT_EQ(Applied().size(), 2u);
    EXPECT_GE(RunUntilFree(index), 0);
    EXPECT_GE(RunUntilBaseline(120), 0);
  }
}

TEST_F(SupportArtsTest, SelfCastsHaloEndsBeforeTheirFrame20) {
  for (int kind : {117, 118}) {
    SCOPED_TRACE(kind);
    FillCase(kKinds[2], 1);
    Reset();
    const int index = StartKind(kind, Actor(), Actor());
    RunFrame();
    std::vector<Effect> halos;
    for (const Effect& s : MadeOf(1)) {
      if (s.Image == 1) halos.push_back(s);
    }
    ASSERT_EQ(halos.size(), 1u);
    EXPECT_EQ(halos[0].Duration, 16);
    EXPECT_EQ(halos[0].Tint, kind == 117 ? 4 : 15);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(Actor())]), kind == 117 ? 104 : 115);
    while (Effects[index].Id == kind) RunFrame();
    EXPECT_EQ(Frame(), 21);
    EXPECT_EQ(BodyGlow(Effects[BodyOf(Actor())]), 0);
    int halosLeft = 0;
    for (int i = 0; i < kEffectCount; i++) halosLeft += Effects[i].Id == 1 && Effects[i].Image == 1;
    EXPECT_EQ(halosLeft, 0);
    EXPECT_GE(RunUntilBaseline(40), 0);
  }
}

}  // namespace
