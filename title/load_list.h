// The title menu's load list and play records.
#pragma once

int RunLoadList();     // 1 when a save was loaded
void RunPlayRecords();
