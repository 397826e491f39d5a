#include "dungeon/dungeon_map.h"

#include <string>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/ui/notice.h"
#include "model/master_data.h"

void LoadDungeonMap(int mapOnly) {
  const std::string path = "mdata\\dan\\dmap" + std::to_string(ExplorationState[kExplorationCurrentDungeon]) + ".dat";
  if (!ReadTableFile(path.c_str(), DungeonCells, sizeof DungeonCells)) ShowNotice("指定されたデータがありません");
  if (mapOnly == 1) return;
  // TODO(stub): the decorations, tile set, faces and ambient effect of the
  // full load come with the dungeon screen.
}
