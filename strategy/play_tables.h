// The strategy map's play tables (known recipes, organisable classes, shop
// stocks, the market): cleared with the world and saved with a campaign.
#pragma once

void ClearStrategyPlayTables();
void RegisterStrategySaveTables();
