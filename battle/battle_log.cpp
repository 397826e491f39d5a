#include "battle/battle_log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "battle/battle_records.h"
#include "model/record_ids.h"
#include "model/save_files.h"

void (*BattleLogSink)(const char* line) = nullptr;

void LogBattleLine(const char* format, ...) {
  if (!BattleLogSink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  BattleLogSink(line);
}

void LogBattleStart() {
  LogBattleLine("battle attacker=%d defender=%d kind=%d auto=%d side=%d surprise=%d",
                BattleState.AttackerDivision, BattleState.DefenderDivision, BattleState.Kind,
                BattleState.Auto, BattleState.PlayerSide, BattleState.Surprise);
}

void LogBattleUnits() {
  if (!BattleLogSink) return;
  for (int i = 1; i <= kLastBattleUnit; i++) {
    if (!IsOccupiedUnit(i)) continue;
    const BattleUnit& u = BattleUnits[i];
    int c = IsCharacterId(u.Character) ? u.Character : 0;
    const CharacterState& s = CharacterStates[c];
    LogBattleLine("unit %d char=%d div=%d slot=%d row=%d lv=%d hp=%d/%d ap=%d/%d exp=%d life=%d mode=%d down=%d",
                  i, u.Character, u.Division, u.MemberSlot, u.Row, s.Level, s.Hp, s.MaxHp, s.Ap, s.MaxAp,
                  s.Exp, s.Life, CharacterProfiles[c].OperationMode, u.Down);
  }
}

void LogUnitHp() {
  if (!BattleLogSink) return;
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
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    const unsigned char* p = static_cast<const unsigned char*>(CampaignSaveFiles[f].Table);
    for (int i = 0; i < CampaignSaveFiles[f].Bytes; i++) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  return h;
}

void LogBattleEnd() {
  if (!BattleLogSink) return;
  LogBattleLine("end result=%d round=%d digest=%016" PRIx64, BattleState.Result, BattleState.Round,
                ComputeWorldDigest());
}
