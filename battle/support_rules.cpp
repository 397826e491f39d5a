/*
 * Works out healing and assist arts. ComputeHealAmount scales the art's stat term by Rate and
 * Power, then by a percentage built from spread, skills and karma; RollAssistSuccess rolls an
 * assist against the target's Mag and armour, marks the target's hit record slot on success and
 * returns ComputeAssistStrength. With estimate 1 both give expected values without rolling or
 * writing.
 */
#include "battle/support_rules.h"

#include <algorithm>
#include <cstdint>

#include "battle/art_rules.h"
#include "battle/battle_tables.h"
#include "battle/hit_rules.h"
#include "frame/frame_loop.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

int IsLoweringArt(int art) {
  return (art >= 22 && art <= 25) || (art >= 36 && art <= 39) || (art >= 116 && art <= 119);
}

}  // namespace

int IsApRecoveryArt(int art) {
  return art == 27 || art == 106 || art == 162 || art == 165 || art == 167;
}

int ComputeHealAmount(int u, int t, int art, int estimate) {
  if (!IsCharacterId(u) || !IsCharacterId(t)) return 0;
  const ArtDefinition& d = ArtDefinitionOf(art);
  const CharacterState& su = CharacterStates[u];
  const CharacterState& st = CharacterStates[t];
  // A downed target is healed only by an art with OnDowned; in an estimate such an art is worth 0
  // on a standing target.
  if (d.OnDowned == 0 && st.Hp <= 0) return 0;
  if (estimate == 1 && d.OnDowned != 0 && st.Hp > 0) return 0;
  int nature = CharacterProfiles[t].Nature;
  // Targets of Nature 2 or 3 take no healing except from art 144.
  if (art != 144 && (nature == 2 || nature == 3)) return 0;
  int term = d.Formula >= 2 && d.Formula <= 12 ? ComputeStatTerm(d.Formula, su, 0) : 0;
  // Rate and Power come from a file: any value.
  const int64_t base =
      d.Formula > 0 ? static_cast<int64_t>(term) * d.Rate / 100 + d.Power : d.Power;
  int p = estimate == 1 ? 100 : StdRand() % 21 + 90;
  if (BattleSkillCount(u, 22) > 0) p += 10;
  if (BattleSkillCount(t, 79) > 0) p += 10;
  if (BattleSkillCount(u, 155) > 0) p += 10;
  int k = CharacterProfiles[u].Karma;
  // Karma shifts the percentage by mode: karma 80 gives -6, -30 and +10 in modes 0, 1 and 2; karma
  // 20 gives +6, +10 and -30.
  if (d.KarmaMode == 0) p += (50 - k) / 5;
  if (d.KarmaMode == 1) p += k > 50 ? -(k - 50) : (50 - k) / 3;
  if (d.KarmaMode == 2) p += k > 50 ? (k - 50) / 3 : -(50 - k);
  // At least 10 from the roll, though the estimate's cap can go lower: Hp 495 of 500 gives 5.
  int amount = std::clamp(MulDivClamp32(base, p, 100), 10, 9999);
  if (estimate == 1)
    amount = std::min(amount, IsApRecoveryArt(art) ? st.MaxAp - st.Ap : st.MaxHp - st.Hp);
  return amount;
}

int ComputeUnitHealAmount(int actorUnit, int targetUnit, int art) {
  return ComputeHealAmount(UnitCharacter(actorUnit), UnitCharacter(targetUnit), art, 0);
}

int RollAssistSuccess(int a, int t, int art, int slot, int estimate) {
  if (!IsBattleUnit(t) || slot < 0 || slot >= kHitRecordSlots) return 0;
  const ArtDefinition& d = ArtDefinitionOf(art);
  HitRecord& h = HitRecords[t][slot];
  int tc = UnitCharacter(t);
  // Lowering arts always fail against a target with skill 30; a real roll also clears the slot's
  // State.
  if (IsLoweringArt(art) && BattleSkillCount(tc, 30) > 0) {
    if (estimate != 1) h.State = 0;
    return 0;
  }
  if (d.Hit == 999) {
    if (estimate == 1) return 100;
    h.State = 1;
  } else {
    const BattleUnit& ut = BattleUnits[t];
    // The art's Hit and the armour words come from files: any value.
    int64_t resistance =
        static_cast<int64_t>(CharacterStates[tc].Mag) * 250 / 100 + BattleArmour(tc, 2);
    if (ut.Paralysis > 0 || ut.Stun > 0) resistance = 0;
    const int64_t odds = static_cast<int64_t>(d.Hit) +
                         2 * static_cast<int64_t>(CharacterStates[UnitCharacter(a)].Mag) -
                         resistance;
    // With Hit 60, actor Mag 20 (+40), target Mag 16 (resistance 40) and armour word 0 the chance
    // is 60; a paralysed or stunned target loses its resistance.
    int chance = static_cast<int>(std::clamp<int64_t>(odds, 10, 100));
    if (estimate == 1) return chance;
    if (RollRandom(99) < chance) h.State = 1;
  }
  return ComputeAssistStrength(a, t, art);
}

int ComputeAssistStrength(int a, int t, int art) {
  (void)t;
  const ArtDefinition& d = ArtDefinitionOf(art);
  int c = UnitCharacter(a);
  int x;
  if (d.Formula == 0) {
    x = d.Power;
  } else {
    // Rate and Power come from a file: any value.
    const int64_t mag = d.Formula == 4 ? 3 * static_cast<int64_t>(CharacterStates[c].Mag) : 0;
    // Widened to 128 bits so Mag times Rate cannot overflow before the division.
    const int64_t rated = static_cast<int64_t>(static_cast<__int128>(mag) * d.Rate / 100);
    x = AddPinned32(MulDivClamp32(rated, d.Power, 100), 1);
    if (BattleSkillCount(c, 43) > 0) x = AddPinned32(x, 1);
    if (BattleSkillCount(c, 155) > 0) x = AddPinned32(x, 1);
  }
  // No assist is weaker than 3, whatever Power holds.
  return std::max(x, 3);
}
