// The title menu's load list.
#pragma once

struct TitleChoice;

int RunLoadList(TitleChoice* choice);  // 1 when a save was loaded
