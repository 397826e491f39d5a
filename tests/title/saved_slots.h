// Reading a campaign slot's tables back, and a table's bytes for comparing
// one save with the rules applied to the one before.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "model/master_data.h"
#include "model/save_files.h"

inline void LoadSlotTables(int index) {
  for (const CampaignSaveFile& f : CampaignSaveFiles) {
    char path[64];
    BuildSlotFilePath(path, index, f.Name);
    ASSERT_EQ(ReadTableFile(path, f.Table, f.Bytes), 1) << path;
  }
}

template <typename T>
std::vector<char> Bytes(const T& table) {
  const char* p = reinterpret_cast<const char*>(&table);
  return std::vector<char>(p, p + sizeof table);
}
