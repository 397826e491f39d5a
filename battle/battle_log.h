// The battle log of the test tools: one text line per event, written only
// while a sink is set. Logging changes nothing in the battle.
#pragma once

#include <cstdint>

extern void (*BattleLogSink)(const char* line);
// Told of every battle's end (the divisions and BattleState.Result), set or
// not the sink; the observer counts battles with it.
extern void (*BattleEndHook)(int attacker, int defender, int result);

void LogBattleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogBattleStart();
void LogBattleUnits();
// The estimates of every standing fighter against every standing foe.
void LogEstimates();
void LogUnitHp();
void LogBattleEnd();
// 64-bit FNV-1a over the saved world tables, in save order.
uint64_t ComputeWorldDigest();
