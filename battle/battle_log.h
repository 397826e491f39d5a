// The battle log of the test tools: one text line per event, written only
// while a sink is set. Logging changes nothing in the battle.
#pragma once

#include <cstdint>

extern void (*BattleLogSink)(const char* line);

void LogBattleLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogBattleStart();
void LogBattleUnits();
void LogUnitHp();
void LogBattleEnd();
// 64-bit FNV-1a over the saved world tables, in save order.
uint64_t ComputeWorldDigest();
