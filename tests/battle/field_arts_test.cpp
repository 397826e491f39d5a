// Arts and division items used outside battle.
#include "battle/field_arts.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects/effect_record.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "platform/headless.h"
#include "tests/strategy/turn_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Fixture for arts used outside battle. It builds country 1 with base 1 and division 3, whose
// members are characters 30 to 33 in slots 0 to 3, each with 40 Hp and 10 Ap. Each table case
// calls ResetWorldForTest and then SetUp again, so every case starts from the same world.
class FieldArtsTest : public TurnWorldTest {
 protected:
  static constexpr int kDivision = 3;
  // Item id placed in division slot 4 by the item-use cases; SetUp marks it consumable.
  static constexpr int kItem = 10;

  // Order matters here: the country and base come before the characters, and the characters before
  // the division that lists them. RecountCountryResources runs last so its totals include every
  // member.
  void SetUp() override {
    TurnWorldTest::SetUp();
    AddCountry(1, 100);
    AddBase(1, 1, 10);
    // Four members; slot 3 is downed.
    for (int k = 0; k < 4; k++) {
      AddCharacter(30 + k, 1, 1, 2);
      CharacterStates[30 + k].Hp = 40;
      CharacterStates[30 + k].Ap = 10;
    }
    // The downed member at slot 3 lets the tests tell division-wide arts that skip it from the
    // revival art 29 that reaches it.
    CharacterStates[33].Hp = 0;
    AddDivision(kDivision, 1, {30, 31, 32, 33}, 2, CastleCell(1) + 2);
    Divisions[kDivision].HomeBase = 1;
    // Recovery arts: Power 20, Ap cost 6, Life cost 1.
    for (int art : {11, 15, 27, 29, 173}) Art(art, 3);
    // Scope is set after the loop because Art resets Scope to 0. With Scope 2, arts 15 and 29
    // reach slots 0 to 2 in TargetsAndEffects, not just the target slot.
    ArtDefinitions[15].Scope = 2;
    ArtDefinitions[29].Scope = 2;
    // OnDowned is what lets art 29 also raise the Hp of slot 3, whose Hp is 0.
    ArtDefinitions[29].OnDowned = 1;
    // Kind 2 arts are the map arts whose use sets the division's MapArtEffect in
    // TargetsAndEffects.
    for (int art : {120, 156}) Art(art, 2);
    ItemDefinitions[kItem].Consumable = 1;
    RecountCountryResources(1);
  }

  // Overwrites every field it sets, so calling it again turns an art back to Scope 0. With ApCost
  // 6 and LifeCost 1, every test expects the user at slot 0 to end at 10 - 6 = 4 Ap, and the first
  // test also expects its Life to drop from 2 to 1.
  static void Art(int art, int kind) {
    ArtDefinition& a = ArtDefinitions[art];
    a.Kind = kind;
    a.Scope = 0;
    a.Power = 20;
    a.ApCost = 6;
    a.LifeCost = 1;
    a.KarmaMode = 3;
  }
};

TEST_F(FieldArtsTest, TargetsAndEffects) {
  struct Case {
    const char* name;
    int art, targetSlot;
    // A flag of 1 means that slot must gain at least 10 over its starting value; 0 means it must
    // be unchanged.
    std::vector<int> hpRose, apRose;  // slots 0..3
    int fullSlot;                     // slot left at full Hp and Ap, -1 none
    // The MapArtEffect expected afterwards; 0 means the preset 3 must survive.
    int mapEffect;
  } cases[] = {
      {"one member's Hp", 11, 2, {0, 0, 1, 0}, {0, 0, 0, 0}, -1, 0},
      {"an Ap art restores Ap", 27, 1, {0, 0, 0, 0}, {0, 1, 0, 0}, -1, 0},
      {"the whole division skips the downed", 15, 0, {1, 1, 1, 0}, {0, 0, 0, 0}, -1, 0},
      {"a revival reaches the downed", 29, 0, {1, 1, 1, 1}, {0, 0, 0, 0}, -1, 0},
      {"art 173 fills Hp and Ap", 173, 1, {0, 1, 0, 0}, {0, 1, 0, 0}, 1, 0},
      {"a map art sets the division's effect", 120, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 1},
      {"a later map art overwrites it", 156, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    // Preset to 3 so that a case whose art leaves the effect alone can be told apart from one that
    // sets it.
    Divisions[kDivision].MapArtEffect = 3;
    // Arguments: the user's division and slot, the art, the target's division and slot, then the
    // item slot, where -1 means no item is used.
    UseArtOutsideBattle(kDivision, 0, c.art, kDivision, c.targetSlot, -1);
    for (int k = 0; k < 4; k++) {
      SCOPED_TRACE(k);
      const CharacterState& s = CharacterStates[30 + k];
      int hpBefore = k == 3 ? 0 : 40;
      // Only slot 0 paid the cost, so its baseline is 10 - 6 = 4 and an Ap rise is measured from
      // 4.
      int apBefore = k == 0 ? 10 - 6 : 10;  // the user paid the Ap cost
      // For art 173 the target must reach its MaxHp and MaxAp, so the relative checks would not
      // apply to it.
      if (k == c.fullSlot) {
        EXPECT_EQ(s.Hp, s.MaxHp);
        EXPECT_EQ(s.Ap, s.MaxAp);
        continue;
      }
      if (c.hpRose[k]) {
        EXPECT_GE(s.Hp, hpBefore + 10);
      } else {
        EXPECT_EQ(s.Hp, hpBefore);
      }
      if (c.apRose[k]) {
        EXPECT_GE(s.Ap, apBefore + 10);
      } else {
        EXPECT_EQ(s.Ap, apBefore);
      }
    }
    EXPECT_EQ(CharacterStates[30].Life, 2 - 1);
    // Art 120 sets the effect to 1, and art 156 replaces that 3 with 6 instead of leaving it.
    EXPECT_EQ(Divisions[kDivision].MapArtEffect, c.mapEffect ? c.mapEffect : 3);
    // ArtUsed is set after each of these map uses; the next test shows that a division in a
    // dungeon does not set it.
    EXPECT_EQ(Divisions[kDivision].ArtUsed, 1);
    EXPECT_WORLD_VALID();
  }
}

// ArtUsed on the map only; a consumable's uses and its last use.
TEST_F(FieldArtsTest, ArtUsedAndItemUses) {
  struct Case {
    const char* name;
    int status, useKind, uses;
    int artUsed, usesAfter, cleared;
  } cases[] = {
      {"on the map, two uses left", 2, 1, 2, 1, 1, 0},
      {"the last use clears the slot", 2, 1, 1, 1, 0, 1},
      {"not consumable: uses kept", 2, 0, 1, 1, 1, 0},
      {"in a dungeon: no ArtUsed", 3, 1, 2, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    // Status 2 is the division on the map and 3 is the division in a dungeon, as the case names
    // say.
    Divisions[kDivision].Status = c.status;
    // Consumable 1 counts the uses down, and 0 keeps them as they are.
    ItemDefinitions[kItem].Consumable = c.useKind;
    // A reference, so the checks below read the slot as the call left it.
    ItemRecord& item = DivisionItemSets[kDivision].Slots[4];
    item.ItemId = kItem;
    item.Art = 11;
    item.Uses = c.uses;
    // A marker letter in the item's name. It must vanish exactly when the item slot is cleared.
    DivisionItemNameSets[kDivision].Names[4].Text[0] = 'P';
    // Casts art 11 from item slot 4 onto slot 1. With Uses 1 the use count would reach 0, so the
    // slot's ItemId and name are cleared instead.
    UseArtOutsideBattle(kDivision, 0, 11, kDivision, 1, 4);
    EXPECT_EQ(Divisions[kDivision].ArtUsed, c.artUsed);
    EXPECT_EQ(item.ItemId, c.cleared ? 0 : kItem);
    if (!c.cleared) {
      EXPECT_EQ(item.Uses, c.usesAfter);
    }
    EXPECT_EQ(DivisionItemNameSets[kDivision].Names[4].Text[0] == 'P', !c.cleared);
    // Slot 1 started at 40 Hp, so a recovery of at least 10 gives at least 50.
    EXPECT_GE(CharacterStates[31].Hp, 50);
  }
}

// A map art's effect is shown only on the player's own turn: the map's
// frames run until it has ended; a COM turn or an art without one shows
// nothing and runs no frame.
TEST_F(FieldArtsTest, MapEffectOnlyOnThePlayersOwnTurn) {
  struct Case {
    const char* name;
    int current, comActing, mapEffect;
    bool shown;
  } cases[] = {
      {"the player's own turn", 1, 0, 126, true},
      {"the COM runs the player's turn", 1, 1, 126, false},
      {"another country's turn", 2, 0, 126, false},
      {"an art without a map effect", 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    // Country 2 must exist so that a turn where CurrentCountry is 2 belongs to a real other
    // country.
    AddCountry(2, 100);
    RecountCountryResources(2);
    ScenarioState.PlayerCountry = 1;
    CurrentCountry = c.current;
    Countries[1].ComActing = c.comActing;
    // A MapEffect of 0 gives art 120 no effect to show; the art itself still applies.
    ArtDefinitions[120].MapEffect = c.mapEffect;
    // MapViewMode starts at 1 so the test can see the shown case switch the view to 0.
    MapViewMode = 1;
    const int before = GetHeadlessFrameCount();
    UseArtOutsideBattle(kDivision, 0, 120, kDivision, 0, -1);
    // Counts the frames the headless platform ran during the call; 0 means nothing was drawn.
    const int frames = GetHeadlessFrameCount() - before;
    if (c.shown) {
      EXPECT_EQ(MapViewMode, 0) << "the field map shows the effect";
      EXPECT_EQ(frames, 16) << "the emblem ends on its frame 15";
    } else {
      EXPECT_EQ(MapViewMode, 1);
      EXPECT_EQ(frames, 0);
    }
    // Whether shown or not, no effect record is left in the pool once the call returns.
    for (int i = 0; i < kEffectCount; i++) EXPECT_EQ(Effects[i].Id, 0) << i;
    EXPECT_EQ(Divisions[kDivision].MapArtEffect, 1) << "the art applied either way";
    EXPECT_EQ(MapDimmed, 0);
  }
  // These globals are put back after the loop, because the cases left CurrentCountry at 2 or 1 and
  // MapViewMode at 0 or 1.
  CurrentCountry = 0;
  MapViewMode = 0;
  EXPECT_WORLD_VALID();
}

// Summoning: the first empty slot, the smallest free place; nothing without
// room in the division, under the cap or in the character rows.
TEST_F(FieldArtsTest, Summoning) {
  struct Case {
    const char* name;
    int art, fullDivision, atCap, rowsFull;
    int created, slot, place;
  } cases[] = {
      {"slot 4, place 3", 145, 0, 0, 0, 1, 4, 3},
      {"another template", 172, 0, 0, 0, 1, 4, 3},
      {"no summoning template", 150, 0, 0, 0, 0, -1, 0},
      {"a full division", 145, 1, 0, 0, 0, -1, 0},
      {"the country at its cap", 145, 0, 1, 0, 0, -1, 0},
      {"the character rows full", 145, 0, 0, 1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    SetUp();
    // All three arts become kind 4, which summons. Art 150 has no summoning template, so it must
    // create nothing while still costing Ap.
    for (int art : {145, 150, 172}) Art(art, 4);
    // Only templates 500 and 518 get stats. Each of the two creating cases gets a member at slot 4
    // and place 3.
    for (int t : {500, 518}) {
      CommonTemplates[t].BaseHp = 60;
      CommonTemplates[t].BaseAp = 20;
      CommonTemplates[t].BaseLevel = 3;
    }
    // Members hold places 1, 2, 4 and 5, so 3 is the smallest free place and the expected place of
    // a summon.
    const int places[4] = {1, 2, 4, 5};
    for (int k = 0; k < 4; k++) CharacterStates[30 + k].Position = places[k];
    // Characters 34 and 35 fill slots 4 and 5 with the same division, slot and cell links that
    // AddDivision would give.
    if (c.fullDivision) {
      for (int k = 4; k < 6; k++) {
        AddCharacter(30 + k, 1, 1, 2);
        Divisions[kDivision].Members[k] = 30 + k;
        CharacterStates[30 + k].Division = kDivision;
        CharacterStates[30 + k].DivisionSlot = k;
        CharacterStates[30 + k].Cell = Divisions[kDivision].Cell;
      }
    }
    // Recounted so that CharacterCount includes 34 and 35 before the cap is derived from it.
    RecountCountryResources(1);
    const int count = Countries[1].CharacterCount;
    // A cap equal to the count leaves no room; count + 5 leaves room for one summon.
    Countries[1].CharacterCap = c.atCap ? count : count + 5;
    std::vector<int> filled;
    if (c.rowsFull) {
      // Every free profile row, meaning PersonalId 0, is taken with a filler id and remembered.
      // The summon then finds no row to use.
      for (int id = 1; id <= kMaxAllocatedCharacterId; id++) {
        if (CharacterProfiles[id].PersonalId != 0) continue;
        CharacterProfiles[id].PersonalId = 9999;
        filled.push_back(id);
      }
    }
    UseArtOutsideBattle(kDivision, 0, c.art, kDivision, 0, -1);
    // The filler rows are freed right after the call, before the checks, so that
    // EXPECT_WORLD_VALID and later cases see the rows as free again.
    for (int id : filled) CharacterProfiles[id].PersonalId = 0;
    // The user pays 6 Ap in every case, including those that create no one.
    EXPECT_EQ(CharacterStates[30].Ap, 10 - 6);
    EXPECT_EQ(Countries[1].CharacterCount, count + c.created);
    EXPECT_EQ(CharacterProfiles[0].PersonalId, 0);
    EXPECT_EQ(CharacterStates[0].Status, 0);
    for (int k = 0; k < kDivisionMembers; k++) {
      int m = Divisions[kDivision].Members[k];
      if (k == c.slot) {
        // A new row: neither the sovereign nor one of the members.
        EXPECT_TRUE(m > 1 && m <= kMaxAllocatedCharacterId && (m < 30 || m > 35)) << m;
        // After a failed id check, the rest is skipped so that no state is read through an invalid
        // index.
        if (!IsCharacterId(m)) continue;
        const CharacterState& s = CharacterStates[m];
        EXPECT_EQ(s.Temporary, 1);
        EXPECT_EQ(s.Position, c.place);
        EXPECT_EQ(s.Status, 2);
        EXPECT_EQ(s.Country, 1);
        EXPECT_EQ(s.Division, kDivision);
        EXPECT_EQ(s.DivisionSlot, k);
        EXPECT_EQ(s.Cell, Divisions[kDivision].Cell);
        EXPECT_EQ(CharacterProfiles[m].Kind, 3);
      } else {
        // Slots other than the expected one keep characters 30 to 33 in slots 0 to 3, and 34 and
        // 35 when the division was full; the other slots stay 0.
        EXPECT_EQ(m, k < 4 || c.fullDivision ? 30 + k : 0);
      }
    }
    EXPECT_WORLD_VALID();
  }
}

}  // namespace

namespace {

// Counters at namespace scope, because the hooks are lambdas that capture nothing and can only
// reach globals.
int leftDungeon = 0;
std::vector<int> facesReloaded;

// In a dungeon, art 193 ends the exploration and a summon shows the new face;
// on the map neither reaches the dungeon.
TEST_F(FieldArtsTest, InADungeonTheExitArtLeavesAndASummonReloadsTheFaces) {
  for (int inDungeon = 0; inDungeon <= 1; inDungeon++) {
    SCOPED_TRACE(inDungeon);
    ResetWorldForTest();
    SetUp();
    // The hooks are installed on each pass, and both counters are zeroed so that each pass counts
    // only its own calls.
    LeaveDungeonByArtHook = [] { leftDungeon++; };
    DungeonFacesChangedHook = [](int division) { facesReloaded.push_back(division); };
    leftDungeon = 0;
    facesReloaded.clear();
    Art(193, 2);
    Art(145, 4);
    CommonTemplates[500].BaseHp = 60;
    CommonTemplates[500].BaseLevel = 3;
    Countries[1].CharacterCap = Countries[1].CharacterCount + 5;
    if (inDungeon) {
      // A division inside a dungeon has this status, is not on its map cell and has members in
      // status 3.
      Divisions[kDivision].Status = kDivisionInDungeon;
      MapCells[Divisions[kDivision].Cell].Division = 0;  // inside, off its cell
      for (int k = 0; k < 4; k++) CharacterStates[30 + k].Status = 3;
    }
    // Art 193 is a kind 2 art, used first; the leave hook must fire only in the dungeon pass.
    UseArtOutsideBattle(kDivision, 0, 193, kDivision, 0, -1);
    EXPECT_EQ(leftDungeon, inDungeon);
    UseArtOutsideBattle(kDivision, 0, 145, kDivision, 0, -1);
    EXPECT_NE(Divisions[kDivision].Members[4], 0);
    // Only inside the dungeon does the summon report the division whose faces changed, and it does
    // so once.
    EXPECT_EQ(facesReloaded, inDungeon ? std::vector<int>{kDivision} : std::vector<int>{});
  }
  // Hooks are cleared so that later tests do not call lambdas that write to these counters.
  LeaveDungeonByArtHook = nullptr;
  DungeonFacesChangedHook = nullptr;
  EXPECT_WORLD_VALID();
}

}  // namespace
