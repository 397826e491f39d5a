// Master data tables (items, skills, arts, classes, common templates, registry).
#pragma once

void ClearMasterTables();
void LoadMasterData();   // also loads the system record and the registered characters
