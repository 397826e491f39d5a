// A small battle for art animations: twelve fighters with bodies made by
// CreateUnitBody, hit records filled for single, area and support arts, and
// a spy that records every hit the animation hands to the battle rules.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "effects/arts/art_kind_pages.h"
#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "roster/face_slots.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

// One hit handed to the battle rules.
struct AppliedHit {
  int support;  // 0 ApplyDamageHit, 1 ApplySupportHit
  int actor, target, slot;
  int frame;  // the harness frame it was applied on
};

class ArtHarnessTest : public EffectTest {
 protected:
  static constexpr int kAttackArt = 5;
  static constexpr int kSupportArt = 6;
  static constexpr int kLoweringArt = 7;
  static constexpr int kFirstCharacter = 100;

  void SetUp() override {
    EffectTest::SetUp();
    StartUi();
    ResetWorldForTest();
    std::memset(HitRecords, 0, sizeof HitRecords);
    BattleState.BackdropShade = 0;
    for (int art : {0, kAttackArt, kSupportArt, kLoweringArt})
      savedArts_[art] = ArtDefinitions[art];
    ArtDefinitions[kAttackArt] = ArtDefinition{};
    ArtDefinitions[kAttackArt].Kind = 1;
    ArtDefinitions[kSupportArt] = ArtDefinition{};
    ArtDefinitions[kSupportArt].Kind = 3;
    ArtDefinitions[kSupportArt].Side = 1;
    ArtDefinitions[kLoweringArt] = ArtDefinition{};
    ArtDefinitions[kLoweringArt].Kind = 2;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      const int c = kFirstCharacter + u;
      CharacterProfiles[c].PersonalId = 1000 + c;
      CharacterStates[c].MaxHp = 500;
      CharacterStates[c].Hp = 500;
      BattleUnits[u].Character = c;
      for (int i = 0; i < kFaceSlotImages; i++) FaceSlots[u][i] = MakeSolidImage(32, 36, 0x806040);
      FaceSlotLoaded[u] = 1;
      // Attackers (1..6) on the right, defenders (7..12) on the left.
      const int row = (u - 1) % 6;
      bodies_[u] =
          CreateUnitBody(u, u <= 6 ? 560 + 40 * (row % 2) : 200 - 40 * (row % 2), 150 + 50 * row);
      ASSERT_TRUE(IsEffectIndex(bodies_[u])) << u;
    }
    baseline_ = CountActive();
    saved_[0] = ApplyDamageHitHook;
    saved_[1] = ApplySupportHitHook;
    ApplyDamageHitHook = SpyDamage;
    ApplySupportHitHook = SpySupport;
    Applied().clear();
    Frame() = 0;
    ClearHeadlessSoundLog();
    savedSpeech_ = Settings.SpeechOff;
  }
  // Battle lines off: no bubble (and no roll for one) in the case.
  void Quiet() { Settings.SpeechOff = 1; }
  static int HeldRecords() {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id > 0 && Effects[i].HoldMark != 0;
    return n;
  }
  void TearDown() override {
    Settings.SpeechOff = savedSpeech_;
    BattleState.BackdropShade = 0;
    ApplyDamageHitHook = saved_[0];
    ApplySupportHitHook = saved_[1];
    for (int art : {0, kAttackArt, kSupportArt, kLoweringArt})
      ArtDefinitions[art] = savedArts_[art];
    std::memset(HitRecords, 0, sizeof HitRecords);
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      FreeFaceSlot(u);
    }
    ResetWorldForTest();
    EffectTest::TearDown();
  }

  // ---- hit records
  void Fill(int unit, int slot, int art, int state) {
    HitRecord& h = HitRecords[unit][slot];
    h = HitRecord{};
    h.Art = art;
    h.State = state;
    h.Amount = 30;
    h.Valid = 1;
  }
  // A single-target art of n slots, every slot with the state.
  void FillSingle(int target, int art, int slots, int state) {
    ArtDefinitions[art].HitCount = slots;
    for (int s = 0; s < slots; s++) Fill(target, s, art, state);
  }
  // An area art: each listed unit valid in every slot, with its state.
  void FillArea(const std::vector<std::pair<int, int>>& units, int art, int slots) {
    ArtDefinitions[art].HitCount = slots;
    for (int s = 0; s < slots; s++) {
      for (const auto& [unit, state] : units) Fill(unit, s, art, state);
    }
  }

  // ---- frames
  // One battle frame: the battle's whole layer order (1, 3, 5 by Y, 0, 2, 4,
  // the reset pass, 6), so afterimages and layer-3 records run and end.
  void RunFrame() {
    RunBattleFieldLayers();
    Frame()++;
  }
  // The battle's two waits: -2 until no class-2 record is left, -3 until only
  // class-1 records are. Frames run until the wait is over (0 when it already
  // was), or -1 when it is not over after `limit` frames.
  int RunUntilWaitOver(int wait, int limit = 600) {
    for (int n = 0; n <= limit; n++) {
      if (IsEffectWaitOver(wait)) return n;
      if (n < limit) RunFrame();
    }
    return -1;
  }
  // Frames until no record started since the set-up is left (the pool back
  // to its baseline), or -1 after `limit` frames.
  int RunUntilBaseline(int limit = 600) {
    for (int n = 0; n <= limit; n++) {
      if (CountActive() == baseline_) return n;
      if (n < limit) RunFrame();
    }
    return -1;
  }
  // Runs body once at each battle-animation setting 0..5 (restored after),
  // the setting in the test's trace.
  template <typename Body>
  void AtEverySetting(Body body) {
    const int saved = Settings.BattleAnimation;
    for (int setting = 0; setting <= 5; setting++) {
      SCOPED_TRACE("battle animation " + std::to_string(setting));
      Settings.BattleAnimation = setting;
      body(setting);
    }
    Settings.BattleAnimation = saved;
  }
  // Frames until the record ends (at most limit); the frames run.
  int RunUntilFree(int index, int limit = 400) {
    const int id = Effects[index].Id;
    int n = 0;
    while (Effects[index].Id == id && n < limit) {
      RunFrame();
      n++;
    }
    return n;
  }
  // Ends a kind page's play (BeginArtKindPlay): nothing it followed is left,
  // the pool empties to the fighters, and the shade and the actors' marks
  // are put back for the next page.
  void FinishKindPage() {
    const ArtKindResult r = EndArtKindPlay();
    EXPECT_EQ(r.Left, 0);
    EXPECT_GE(RunUntilBaseline(100), 0);
    BattleState.BackdropShade = 0;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) BattleUnits[u].Acting = 0;
  }
  int Baseline() const { return baseline_; }
  int BodyOf(int unit) const { return bodies_[unit]; }

  static std::vector<AppliedHit>& Applied() {
    static std::vector<AppliedHit> applied;
    return applied;
  }
  static int& Frame() {
    static int frame = 0;
    return frame;
  }

 private:
  static void SpyDamage(int actor, int target, int slot) {
    Applied().push_back({0, actor, target, slot, Frame()});
  }
  static void SpySupport(int actor, int target, int slot) {
    Applied().push_back({1, actor, target, slot, Frame()});
  }
  int bodies_[kLastArtUnit + 1] = {};
  int baseline_ = 0;
  int savedSpeech_ = 0;
  void (*saved_[2])(int, int, int) = {};
  ArtDefinition savedArts_[8] = {};
};
