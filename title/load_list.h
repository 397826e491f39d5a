// The title menu's load list and play records.
#pragma once

struct TitleChoice;

int RunLoadList(TitleChoice* choice);  // 1 when a save was loaded
void RunPlayRecords();
