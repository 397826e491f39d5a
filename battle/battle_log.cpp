/*
 * Writes the battle's test log as text lines through BattleLogSink and reports the end of each
 * battle through BattleEndHook. RunBattle asks for the start, unit and estimate lines after set-up
 * and for the end line last. Each function returns at once when no sink is set, though the end
 * hook is still called. The unit and estimate lines read the character and equipment records and
 * query the hit and damage rules, and the end line carries a digest of the saved world tables.
 */
#include "battle/battle_log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "battle/art_rules.h"
#include "battle/hit_rules.h"
#include "frame/scenario_state.h"
#include "frame/story_log.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/save_files.h"

void (*BattleLogSink)(const char* line) = nullptr;
void (*BattleEndHook)(int attacker, int defender, int result) = nullptr;

void LogBattleLine(const char* format, ...) {
  if (!BattleLogSink) return;
  va_list args;
  va_start(args, format);
  // Formatting is handed to SendFormattedLine together with the open argument list.
  SendFormattedLine(BattleLogSink, format, args);
  va_end(args);
}

void LogBattleStart() {
  LogBattleLine("battle attacker=%d defender=%d kind=%d auto=%d side=%d surprise=%d quest=%d",
                BattleState.AttackerDivision, BattleState.DefenderDivision, BattleState.Kind,
                BattleState.Auto, BattleState.PlayerSide, BattleState.Surprise,
                ScenarioState.QuestMode);
}

namespace {

// "ID:COUNT,..." of every skill the character has, by id.
std::string SkillList(int c) {
  // The std::set keeps the ids sorted and lists once a skill found both equipped and on an item.
  std::set<int> ids;
  for (int skill : CharacterProfiles[c].EquippedSkills) {
    if (skill > 0) ids.insert(skill);
  }
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    int skill = CharacterEquipmentSets[c].Slots[s].Skill;
    if (skill > 0) ids.insert(skill);
  }
  std::string out;
  for (int id : ids) {
    if (!out.empty()) out += ',';
    out += std::to_string(id) + ':' + std::to_string(CountCharacterSkill(c, id));
  }
  return out;
}

}  // namespace

void LogBattleUnits() {
  if (!BattleLogSink) return;
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (!IsOccupiedUnit(i)) continue;
    const BattleUnit& u = BattleUnits[i];
    // A unit without a valid character reads the state and profile of record 0.
    int c = IsCharacterId(u.Character) ? u.Character : 0;
    const CharacterState& s = CharacterStates[c];
    const CharacterProfile& p = CharacterProfiles[c];
    // The weapon columns stay 0 when WeaponSlot is out of range.
    ItemRecord weapon{};
    if (u.WeaponSlot >= 0 && u.WeaponSlot < kCharacterUsedItemSlots)
      weapon = CharacterEquipmentSets[c].Slots[u.WeaponSlot];
    LogBattleLine(
        "unit %d char=%d div=%d slot=%d row=%d lv=%d hp=%d/%d ap=%d/%d exp=%d life=%d mode=%d "
        "down=%d "
        "str=%d vit=%d dex=%d agi=%d mag=%d com=%d karma=%d nature=%d load=%d arm=%d/%d/%d "
        "weapon=%d at=%d "
        "wmag=%d wskill=%d wex=%d skills=%s kind=%d",
        i, u.Character, u.Division, u.MemberSlot, u.Row, s.Level, s.Hp, s.MaxHp, s.Ap, s.MaxAp,
        s.Exp, s.Life, p.OperationMode, u.Down, s.Str, s.Vit, s.Dex, s.Agi, s.Mag, s.Com, p.Karma,
        p.Nature, ComputeEquipmentLoad(c), SumArmour(c, 0), SumArmour(c, 1), SumArmour(c, 2),
        weapon.ItemId, weapon.At, weapon.Mag, weapon.Skill, weapon.ExKind, SkillList(c).c_str(),
        p.Kind);
  }
}

void LogEstimates() {
  if (!BattleLogSink) return;
  for (int a = 1; a <= kLastBattleUnit; a++) {
    if (!IsOccupiedUnit(a) || BattleUnits[a].Down) continue;
    // Each standing unit's art comes from its current command and is paired with every standing
    // unit of the other side, with damage worked out in kDamageInHand mode.
    int art = GetCommandArt(a);
    for (int t = 1; t <= kLastBattleUnit; t++) {
      if (!IsOccupiedUnit(t) || BattleUnits[t].Down || UnitSideOf(t) == UnitSideOf(a)) continue;
      LogBattleLine("est %d %d art=%d chance=%d dmg=%d", a, t, art, ComputeHitChance(a, t, art),
                    ComputeDamage(a, t, art, 0, kDamageInHand));
    }
  }
}

void LogUnitHp() {
  if (!BattleLogSink) return;
  // Builds one line of unit:hp:ap:down groups, such as " 3:45:10:0" for unit 3 standing with 45 HP
  // and 10 AP, and sends it straight to the sink.
  std::string line = "hp";
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (!IsOccupiedUnit(i)) continue;
    const BattleUnit& u = BattleUnits[i];
    const CharacterState& s = CharacterStates[IsCharacterId(u.Character) ? u.Character : 0];
    char part[64];
    std::snprintf(part, sizeof part, " %d:%d:%d:%d", i, s.Hp, s.Ap, u.Down);
    line += part;
  }
  BattleLogSink(line.c_str());
}

uint64_t ComputeWorldDigest() {
  uint64_t h = 14695981039346656037ull;
  // File 0 and unregistered tables are skipped, and the bytes are hashed in file order.
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    const unsigned char* p = static_cast<const unsigned char*>(CampaignSaveFiles[f].Table);
    if (p == nullptr) continue;  // not registered in this program
    for (int i = 0; i < CampaignSaveFiles[f].Bytes; i++) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  return h;
}

void LogBattleEnd() {
  // The hook is called before the sink is checked.
  if (BattleEndHook) {
    BattleEndHook(BattleState.AttackerDivision, BattleState.DefenderDivision, BattleState.Result);
  }
  if (!BattleLogSink) return;
  // The digest is written as 16 zero-padded hex digits.
  LogBattleLine("end result=%d round=%d digest=%016" PRIx64, BattleState.Result, BattleState.Round,
                ComputeWorldDigest());
}
