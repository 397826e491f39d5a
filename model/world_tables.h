// The world-state tables.
#pragma once

void ClearWorldTables();  // resets the world and loads map 1
