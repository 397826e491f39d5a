/*
 * Starts the drawn animation of an action and picks the battle line its actor may say with it. Two
 * namespace-scope initialisers install LogArtEffectStart into ArtEffectStartedHook and
 * UnitWeaponAttackArt into UnitWeaponAttackArtHook during static initialisation, so other code
 * reaches both only through those hooks. StartActionEffect turns the camera for direct effects and
 * starts the art effect. When no effect starts, it applies the hits at once. Otherwise it logs
 * every valid hit record, may show a line popup and runs battle frames until the animation is
 * done.
 */
#include "battle/action_effect.h"

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_scene.h"
#include "battle/support_rules.h"
#include "effects/arts/art_name_popup.h"
#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/weapon_attacks.h"
#include "frame/settings.h"
#include "model/world_tables.h"
#include "story/battle_lines.h"

namespace {

constexpr int kAttackKind = 1;
constexpr int kAssistKind = 2;
constexpr int kRecoveryKind = 3;
constexpr int kPlainAttackRank = 99;
constexpr int kHeavyRank = 8;
constexpr int kLinePopupStyle = 2;

int ForOneself(int actor, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  return BattleUnits[actor].Target == actor && (a.Scope == 0 || a.Scope == 5);
}

void LogArtEffectStart(int actor, int art, int kind) {
  LogBattleLine("anim %d art=%d kind=%d", actor, art, kind);
}

// The comma expression assigns the hook and leaves 1 as the variable's value. The variable exists
// only for that assignment.
[[maybe_unused]] const int kArtStartLogged = (ArtEffectStartedHook = LogArtEffectStart, 1);

// The art of the weapon the unit holds, for a charge's follow-up.
int UnitWeaponAttackArt(int unit) {
  if (!IsBattleUnit(unit) || !IsCharacterId(BattleUnits[unit].Character)) return 0;
  const BattleUnit& u = BattleUnits[unit];
  // A WeaponSlot outside 0..kCharacterEquipmentSlots-1 falls back to slot 0, so the Slots index
  // stays in range.
  const int slot = u.WeaponSlot >= 0 && u.WeaponSlot < kCharacterEquipmentSlots ? u.WeaponSlot : 0;
  return GetWeaponAttackArt(CharacterEquipmentSets[u.Character].Slots[slot].ItemId);
}

[[maybe_unused]] const int kWeaponArtHooked = (UnitWeaponAttackArtHook = UnitWeaponAttackArt, 1);

}  // namespace

int ChooseActionLine(int actor, int art) {
  if (!IsOccupiedUnit(actor)) return 0;
  const BattleUnit& u = BattleUnits[actor];
  const ArtDefinition& a = ArtDefinitionOf(art);
  int line = 0;
  if (a.Kind == kAttackKind) {
    if (a.Level == 1 && a.Rank == kPlainAttackRank) {
      line = 1;
    } else {
      line = (a.Rank < kHeavyRank ? 2 : 3) + (a.SpellFlag != 0 ? 2 : 0);
    }
  } else if (a.Kind == kAssistKind && a.Side == 1) {
    line = ForOneself(actor, art) ? 11 : 9;
  } else if (a.Kind == kRecoveryKind && a.Side == 1 && !IsApRecoveryArt(art)) {
    line = ForOneself(actor, art) ? 8 : 6;
  }
  // The later overrides win in order: an item command clears the line, a counter sets 18, and
  // ExtraAction 1 sets 19 even on a countering unit.
  if (u.Command == kCommandItem) line = 0;
  if (u.CounterFlag == 1) line = 18;
  if (u.ExtraAction == 1) line = 19;
  return line;
}

void LogHitRecord(int unit, int hit) {
  const HitRecord& h = HitRecords[unit][hit];
  LogBattleLine("hit %d slot=%d state=%d amount=%d crit=%d guard=%d c1=%d:%d c2=%d:%d", unit, hit,
                h.State, h.Amount, h.Critical, h.Reaction, h.Condition1, h.Condition1Value,
                h.Condition2, h.Condition2Value);
}

int StartActionEffect(int actor, int target, int art, int delay) {
  if (ArtEffectKind(art, Settings.BattleAnimation, target) == kDirectArtEffectId) {
    MoveBattleCamera(100, 0, 0, 0);
  }
  // With no effect record the hits apply at once, and 0 returns as if there was no click, so the
  // caller opens no menu.
  if (StartArtEffect(art, actor, target, delay) == kNoEffect) {
    ApplyActionInstantly(actor, target, art);
    return 0;
  }
  ForEachValidHit(art, LogHitRecord);
  int line = ChooseActionLine(actor, art);
  // A line is said only when one was chosen and the roll for the actor's character succeeds.
  if (line != 0 && RollBattleLine(BattleUnits[actor].Character, line) == 1) {
    LogBattleLine("say %d line=%d", actor, line);
    SpawnLinePopup(actor, target, art, line, kLinePopupStyle);
  }
  // An odd BattleAnimation setting waits with -1 and an even one with -2.
  return RunBattleFrames(Settings.BattleAnimation % 2 == 1 ? -1 : -2);
}
