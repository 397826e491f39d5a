#include "model/master_data.h"
#include "model/world_tables.h"

// TODO(stub): table resets and master data loading.
void ClearMasterTables() {}
void ClearWorldTables() {}
void LoadMasterData() {}
