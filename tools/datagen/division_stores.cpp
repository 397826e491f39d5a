// Gold and division items the scenario divisions start with
// (content/world/division_stores.tsv).
#include <string>
#include <vector>

#include "tools/datagen/content_table.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

// Applies every row whose scenario column equals set->Number and skips rows for other scenarios;
// any rule broken throws ContentError through Fail.
void StockDivisionStores(ScenarioSet* set, const MasterSet& master) {
  ContentTable table = LoadContent("world/division_stores.tsv");
  std::vector<int> seen(set->Divisions.size(), 0);
  for (const ContentRow& r : table.Rows()) {
    if (r.Int("scenario") != set->Number) continue;
    int d = r.IntIn("division", 1, kMaxDivisionId);
    Division& v = set->Divisions[d];
    // A division whose first member is 0 counts as not set up for this scenario.
    if (v.Members[0] == 0)
      r.Fail("division " + std::to_string(d) + " is not in divisions.tsv for this scenario");
    // seen rejects a second row for the same division.
    if (seen[d]) r.Fail("division " + std::to_string(d) + " has two rows");
    seen[d] = 1;
    v.Gold = r.IntIn("gold", 0, 99999);
    std::vector<int> items = r.Ints("items");
    if (items.size() > kDivisionUsedItemSlots) r.Fail("column items: at most ten division items");
    // Slots fill in list order; slots past the end of the list keep what they already held.
    for (size_t slot = 0; slot < items.size(); slot++) {
      int item = items[slot];
      // The item must be inside the template table, and its template must carry that same item
      // number.
      if (item < 1 || item >= static_cast<int>(master.ItemTemplates.size()) ||
          master.ItemTemplates[item].ItemId != item)
        r.Fail("column items: item " + std::to_string(item) + " is not defined");
      if (master.ItemDefinitions[item].OneOfAKind != 0)
        r.Fail("column items: one-of-a-kind item " + std::to_string(item) +
               " belongs in a chest or with a character");
      set->DivisionItems[d].Slots[slot] = master.ItemTemplates[item];
      set->DivisionItemNames[d].Names[slot] = master.ItemNames[item];
    }
  }
}
