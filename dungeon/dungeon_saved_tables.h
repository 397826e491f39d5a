// The exploration's play tables: cleared with the world and saved with a
// campaign.
#pragma once

void ClearExplorationTables();
void RegisterDungeonSaveTables();
void ClearDungeonMasterTables();  // cells, visit flags, encounters, work pairs, decorations
