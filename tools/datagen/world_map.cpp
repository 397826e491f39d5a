// Map 1: terrain letters to terrain kinds and tiles, bases stamped from bases.tsv.
#include <cstring>
#include <fstream>
#include <queue>

#include "tools/datagen/content_table.h"
#include "tools/datagen/world.h"

namespace {

// Tile ids of the atlas gdata\mapg00.bmp (content/map_tiles.tsv).
constexpr int kGrassTiles = 0, kEarthTiles = 8, kForestTiles = 12, kHillTiles = 20,
              kMountainTiles = 28;
constexpr int kPeakTiles = 36, kDesertTiles = 40, kSwampTiles = 48, kSnowTiles = 56;
constexpr int kDeepSea = 80, kShallowSea = 81, kLake = 82;
constexpr int kBridgeWestEast = 116, kBridgeNorthSouth = 117;
constexpr int kCastleTile = 120, kTownTiles = 130, kPortTile = 133;
constexpr int kCaveTile = 140, kRuinTile = 141, kTowerTile = 142;
constexpr int kTreeTiles = 150;
constexpr int kNorth = 1, kSouth = 2, kWest = 4, kEast = 8;

// Layers of a cell.
constexpr int kGroundLayer = 0, kDetailLayer = 1, kBaseLayer = 4, kRoadLayer = 5,
              kEntranceLayer = 6;

// One row per map.txt letter: terrain kind, water flag and the first ground tile of Count
// variants. Tiles -1 means BuildWorldMap computes the ground tile from the neighbours, and Count
// is then unused.
struct LetterKind {
  char Letter;
  int Terrain;
  int Water;
  int Tiles;  // first of 8 (or 4) ground variants; -1 computed
  int Count;
};

// ReadGrid rejects any letter missing from this table, so BuildWorldMap can dereference FindLetter
// without a null check.
const LetterKind kLetters[] = {
    {'~', 11, 1, -1, 0},
    {'=', 12, 1, kLake, 1},
    {'.', 1, 0, kGrassTiles, 8},
    {'n', 1, 0, kSnowTiles, 8},
    {'f', 2, 0, kForestTiles, 8},
    {'h', 3, 0, kHillTiles, 8},
    {'m', 3, 0, kMountainTiles, 8},
    {'A', 13, 0, kPeakTiles, 4},
    {'d', 7, 0, kDesertTiles, 8},
    {'s', 7, 0, kSwampTiles, 8},
    {'e', 7, 0, kEarthTiles, 4},
    {'r', 4, 0, -1, 0},
    {'#', 9, 0, kGrassTiles, 8},
    {'b', 14, 0, -1, 0},
    {'P', 19, 0, kGrassTiles, 8},
    {'C', 10, 0, kGrassTiles, 8},
    {'T', 8, 0, kGrassTiles, 8},
    {'D', 15, 0, kHillTiles, 8},
};

const LetterKind* FindLetter(char c) {
  for (const LetterKind& k : kLetters) {
    if (k.Letter == c) return &k;
  }
  return nullptr;
}

// Deterministic per-cell hash. The salt keeps the separate choices for one cell apart: ground
// variant 1, tree chance 2, tree kind 3, castle 4, town 5.
unsigned Hash(int x, int y, int salt) {
  unsigned n = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
               static_cast<unsigned>(salt) * 1442695041u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return n ^ (n >> 16);
}

// North/south/west/east bit mask of the neighbours whose letter is in joins. Off-map neighbours
// never join. Example: '#' above and to the right gives kNorth|kEast = 9.
int Mask(const std::vector<std::string>& g, int x, int y, const char* joins) {
  int m = 0;
  auto at = [&](int cx, int cy) {
    if (cx < 0 || cy < 0 || cx >= kMapColumns || cy >= kMapRows) return false;
    return std::strchr(joins, g[cy][cx]) != nullptr;
  };
  if (at(x, y - 1)) m |= kNorth;
  if (at(x, y + 1)) m |= kSouth;
  if (at(x - 1, y)) m |= kWest;
  if (at(x + 1, y)) m |= kEast;
  return m;
}

// Straight runs and the four corners have their own tiles. Any other mask falls back to 84 if it
// has a north or south bit, else to 83. Examples: N|S|E = 11 gives 84, a lone cell (0) gives 83.
int RiverTile(int mask) {
  switch (mask) {
    case kWest | kEast:
      return 83;
    case kNorth | kSouth:
      return 84;
    case kNorth | kEast:
      return 93;
    case kNorth | kWest:
      return 94;
    case kSouth | kEast:
      return 95;
    case kSouth | kWest:
      return 96;
    default:
      break;
  }
  if ((mask & (kNorth | kSouth)) != 0) return 84;
  return 83;
}

// land holds the sides that are not sea. One side, or two adjacent sides, pick an edge or corner
// tile. Opposite sides, three or four sides, or none fall through: shallow when any side or
// diagonal is land, deep otherwise.
int CoastTile(int land, int diagonalLand) {
  switch (land) {
    case kNorth:
      return 85;
    case kSouth:
      return 86;
    case kWest:
      return 87;
    case kEast:
      return 88;
    case kNorth | kWest:
      return 89;
    case kNorth | kEast:
      return 90;
    case kSouth | kWest:
      return 91;
    case kSouth | kEast:
      return 92;
    default:
      break;
  }
  return (land != 0 || diagonalLand) ? kShallowSea : kDeepSea;
}

// Road tiles 100..114 by the sides the road leaves by.
int RoadTile(int mask) {
  static const int kByMask[16] = {100, 111, 112, 102, 113, 104, 106, 108,
                                  114, 103, 105, 107, 101, 109, 110, 100};
  // mask comes from Mask, so it is always 0..15 and stays within the table.
  return kByMask[mask];
}

int EntranceTile(int dungeon) {
  // Only the listed dungeon ids get tower or ruin tiles; every other id gets a cave.
  if (dungeon == 8 || dungeon == 16) return kTowerTile;
  if (dungeon == 3 || dungeon == 9 || dungeon == 11 || dungeon == 13) return kRuinTile;
  return kCaveTile;
}

// The playable rectangle is columns 4..120 and rows 4..86, with the two bottom corners cut away.
// Because base rows must lie inside it, cell 0 never holds a base, and the neighbour reads around
// bases and in the search stay on the grid.
bool InsideMargins(int col, int row) {
  if (col < 4 || col > 120 || row < 4 || row > 86) return false;
  if (col >= 120 && row >= 82) return false;
  if (col <= 4 && row >= 83) return false;
  return true;
}

bool PassableLand(const MapCell& c) {
  int t = c.Terrain;
  // The terrain must be known and not 13, 16..18 or 20, and the cell must be dry. These are the
  // same exclusions the reachability search uses, except that the search also allows water.
  return t > 0 && t != 13 && !(t >= 16 && t <= 18) && t != 20 && c.Water == 0;
}

std::vector<std::string> ReadGrid(const std::string& file) {
  std::ifstream in(ContentDir() + "/" + file);
  if (!in) throw ContentError(file + ": cannot be read");
  std::vector<std::string> g;
  std::string line;
  while (std::getline(in, line)) {
    // Strips a trailing CR, so files with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    g.push_back(line);
  }
  if (static_cast<int>(g.size()) != kMapRows) {
    throw ContentError(file + ": " + std::to_string(g.size()) + " rows, the map has " +
                       std::to_string(kMapRows));
  }
  for (int y = 0; y < kMapRows; y++) {
    // Line numbers in messages are 1-based; columns are 0-based.
    std::string where = file + ":" + std::to_string(y + 1) + ": ";
    if (static_cast<int>(g[y].size()) != kMapColumns) {
      throw ContentError(where + std::to_string(g[y].size()) + " columns, the map has " +
                         std::to_string(kMapColumns));
    }
    for (int x = 0; x < kMapColumns; x++) {
      if (FindLetter(g[y][x]) == nullptr) {
        throw ContentError(where + "column " + std::to_string(x) + ": unknown terrain letter '" +
                           g[y][x] + "'");
      }
    }
  }
  return g;
}

}  // namespace

int TerrainOfLetter(char letter) {
  const LetterKind* k = FindLetter(letter);
  return k != nullptr ? k->Terrain : -1;
}

WorldMap BuildWorldMap() {
  WorldMap map;
  // Cells come from the grid first; the base rows are stamped over them afterwards.
  map.Letters = ReadGrid("world/map.txt");
  const std::vector<std::string>& g = map.Letters;
  map.Cells.assign(kMapCellRows, MapCell{});
  map.Bases.assign(kBaseRows, Base{});
  map.BaseNames.assign(kBaseRows, NameText{});
  map.BaseTexts.assign(kBaseRows, LineText{});
  map.BaseOrigin.assign(kBaseRows, "");
  for (int b = 0; b < kBaseRows; b++) {
    // Every slot gets the dash placeholders; slots named in bases.tsv are overwritten later.
    SetFieldText(map.BaseNames[b].Text, 32, kDashes8);
    SetFieldText(map.BaseTexts[b].Text, 64, kDashes30);
  }

  for (int y = 0; y < kMapRows; y++) {
    for (int x = 0; x < kMapColumns; x++) {
      MapCell& c = map.Cells[y * kMapColumns + x];
      const LetterKind& k = *FindLetter(g[y][x]);
      // Pixel position, 32 per cell. CheckWorldMap verifies it.
      c.X = 32 * x;
      c.Y = 32 * y;
      c.Terrain = k.Terrain;
      c.Water = k.Water;
      // Picks a variant by hash. For grass, 0 + hash % 8 gives tiles 0..7.
      if (k.Tiles >= 0) c.Tiles[kGroundLayer] = k.Tiles + static_cast<int>(Hash(x, y, 1) % k.Count);
      switch (k.Letter) {
        case '~': {
          // Sea neighbours are masked out, leaving the land sides in the low four bits.
          int land = 0xF & ~Mask(g, x, y, "~");
          bool diagonal = false;
          for (int dy = -1; dy <= 1; dy += 2) {
            for (int dx = -1; dx <= 1; dx += 2) {
              int cx = x + dx, cy = y + dy;
              if (cx >= 0 && cy >= 0 && cx < kMapColumns && cy < kMapRows && g[cy][cx] != '~')
                diagonal = true;
            }
          }
          // Off-map sides count as sea.
          if (y == 0) land &= ~kNorth;
          if (y == kMapRows - 1) land &= ~kSouth;
          if (x == 0) land &= ~kWest;
          if (x == kMapColumns - 1) land &= ~kEast;
          // The diagonal test only chooses between shallow and deep sea.
          c.Tiles[kGroundLayer] = CoastTile(land, diagonal);
          break;
        }
        case 'r':
          // Rivers join rivers, bridges, sea and lake, so a river that reaches the coast bends
          // toward it.
          c.Tiles[kGroundLayer] = RiverTile(Mask(g, x, y, "rb~="));
          break;
        case 'b': {
          int river = Mask(g, x, y, "rb~=");
          c.Tiles[kGroundLayer] = RiverTile(river);
          c.Tiles[kRoadLayer] =
              (river & (kNorth | kSouth)) != 0 ? kBridgeWestEast : kBridgeNorthSouth;
          break;
        }
        case '#':
          // Roads join to bridges, castles, towns, ports and entrances as well as to other roads.
          c.Tiles[kRoadLayer] = RoadTile(Mask(g, x, y, "#bCTPD"));
          break;
        case 'P':
          c.Tiles[kBaseLayer] = kPortTile;
          break;
        case '.':
          // About 6 in 100 plain grass cells get one of three tree tiles.
          if (Hash(x, y, 2) % 100 < 6)
            c.Tiles[kDetailLayer] = kTreeTiles + static_cast<int>(Hash(x, y, 3) % 3);
          break;
        default:
          break;
      }
    }
  }

  ContentTable bases = LoadContent("world/bases.tsv");
  int expected = 1;
  int entrances = 0;
  // The n-th entrance row must name this dungeon. Dungeon 6 is absent.
  static const int kEntranceOrder[] = {4, 1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (const ContentRow& r : bases.Rows()) {
    // Ids must be consecutive from 1, so every base slot up to the last id is filled and slot 0
    // stays empty.
    int id = r.IntIn("id", 1, kMaxBaseId);
    if (id != expected)
      r.Fail("base ids must run from 1 without gaps: expected " + std::to_string(expected));
    expected++;
    std::string kind = r.Str("kind");
    char letter = kind == "castle" ? 'C' : kind == "town" ? 'T' : kind == "entrance" ? 'D' : 0;
    if (letter == 0) r.Fail("kind must be castle, town or entrance");
    // Once an entrance has appeared, a castle or town row fails.
    if (letter != 'D' && entrances > 0)
      r.Fail("castles and towns come before every dungeon entrance");
    int col = r.IntIn("col", 0, kMapColumns - 1);
    int row = r.IntIn("row", 0, kMapRows - 1);
    if (!InsideMargins(col, row)) r.Fail("the cell lies in the impassable margin");
    if (g[row][col] != letter) {
      r.Fail(std::string("map.txt holds '") + g[row][col] + "' at column " + std::to_string(col) +
             " row " + std::to_string(row) + ", not the " + kind + " letter '" + letter + "'");
    }
    int cell = row * kMapColumns + col;
    // Relies on Base being set at the end of this iteration, so a second row on the same cell is
    // caught.
    if (map.Cells[cell].Base != 0) r.Fail("another base stands on the same cell");
    Base& b = map.Bases[id];
    b.Cell = cell;
    b.Wealth = r.IntIn("wealth", 0, 100000);
    std::vector<int> specialties = r.Ints("specialties");
    // At most three specialties, each 0..22. Unfilled slots keep their default.
    if (specialties.size() > 3) r.Fail("at most three specialties");
    for (size_t i = 0; i < specialties.size(); i++) {
      if (specialties[i] < 0 || specialties[i] > 22)
        r.Fail("specialties are material ids 1..22 or 0");
      b.Specialties[i] = specialties[i];
    }
    std::vector<int> tech = r.Ints("tech");
    // tech is either empty or exactly five values of 0..5.
    if (!tech.empty() && tech.size() != 5) r.Fail("tech needs five values");
    for (size_t i = 0; i < tech.size(); i++) {
      if (tech[i] < 0 || tech[i] > 5) r.Fail("tech bonuses are 0..5");
      b.TechBonus[i] = tech[i];
    }
    if (letter == 'D') {
      // Sixteen matches the length of kEntranceOrder, so the lookup below stays in range.
      if (entrances >= 16) r.Fail("there are only 16 dungeon entrances");
      int dungeon = r.IntIn("dungeon", 1, 17);
      if (dungeon != kEntranceOrder[entrances]) {
        r.Fail("entrances come in the order of dungeons 4, 1, 2, 3, 5, 7..17: expected dungeon " +
               std::to_string(kEntranceOrder[entrances]));
      }
      entrances++;
      b.DungeonId = dungeon;
      map.Cells[cell].Tiles[kEntranceLayer] = EntranceTile(dungeon);
    } else {
      if (r.Has("dungeon")) r.Fail("only entrances carry a dungeon id");
      // Castles use two tile variants and towns three, chosen by hash of the cell.
      map.Cells[cell].Tiles[kBaseLayer] =
          letter == 'C' ? kCastleTile + static_cast<int>(Hash(col, row, 4) % 2)
                        : kTownTiles + static_cast<int>(Hash(col, row, 5) % 3);
    }
    std::string name = r.Sjis("name", 31);
    std::string text = r.Sjis("text", 63);
    if (name.empty()) r.Fail("a base needs a name");
    SetFieldText(map.BaseNames[id].Text, 32, name.c_str());
    // The name is required. An empty text falls back to the dash placeholder.
    SetFieldText(map.BaseTexts[id].Text, 64, text.empty() ? kDashes30 : text.c_str());
    map.Cells[cell].Base = id;
    map.BaseOrigin[id] = r.Where();
  }
  // The reverse check: every base letter in the grid must have been claimed by some row.
  for (int y = 0; y < kMapRows; y++) {
    for (int x = 0; x < kMapColumns; x++) {
      char c = g[y][x];
      if ((c == 'C' || c == 'T' || c == 'D') && map.Cells[y * kMapColumns + x].Base == 0) {
        throw ContentError("world/map.txt:" + std::to_string(y + 1) + ": the base letter '" + c +
                           "' at column " + std::to_string(x) + " has no row in bases.tsv");
      }
    }
  }
  return map;
}

// Collects messages rather than throwing, so one run can report every problem.
std::vector<std::string> CheckWorldMap(const WorldMap& map) {
  std::vector<std::string> errors;
  const std::vector<MapCell>& cells = map.Cells;
  for (int i = 0; i < kMapCellCount; i++) {
    const MapCell& c = cells[i];
    if (c.X != 32 * (i % kMapColumns) || c.Y != 32 * (i / kMapColumns))
      errors.push_back("cell " + std::to_string(i) + ": wrong pixel position");
    for (int t : c.Tiles) {
      // Every layer's tile must lie in the atlas range 0..499.
      if (t < 0 || t > 499)
        errors.push_back("cell " + std::to_string(i) + ": tile " + std::to_string(t) +
                         " outside the atlas");
    }
    if (c.Terrain < 0 || c.Terrain > 20)
      errors.push_back("cell " + std::to_string(i) + ": terrain out of range");
    int b = c.Base;
    // A cell's base id must be a valid id whose base points back at this cell.
    if (b != 0 && (b > kMaxBaseId || map.Bases[b].Cell != i))
      errors.push_back("cell " + std::to_string(i) + ": base does not point back");
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& s = map.Bases[b];
    // Cell 0 marks an unused slot, since no base can stand there.
    if (s.Cell == 0) continue;
    const std::string& at = map.BaseOrigin[b];
    const MapCell& c = cells[s.Cell];
    if (c.Base != b)
      errors.push_back(at + ": the cell of base " + std::to_string(b) +
                       " does not point back to it");
    // Per kLetters, 8, 10 and 15 are the terrains of the T, C and D letters.
    if (c.Terrain != 8 && c.Terrain != 10 && c.Terrain != 15)
      errors.push_back(at + ": base on terrain " + std::to_string(c.Terrain));
    // A castle or town needs at least one passable cell among its eight neighbours.
    if (c.Terrain == 8 || c.Terrain == 10) {
      int col = s.Cell % kMapColumns, row = s.Cell / kMapColumns, open = 0;
      for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
          if ((dx != 0 || dy != 0) && PassableLand(cells[(row + dy) * kMapColumns + col + dx]))
            open++;
        }
      }
      if (open == 0)
        errors.push_back(at + ": base " + std::to_string(b) + " has no passable land around it");
    }
    if (s.DungeonId == 6 || (s.DungeonId >= 80 && s.DungeonId <= 83) || s.DungeonId == 90) {
      errors.push_back(at + ": dungeon ids 6, 80..83 and 90 are opened by the game itself");
    }
  }
  if (map.Bases[32].Cell == 0 ||
      (cells[map.Bases[32].Cell].Terrain != 8 && cells[map.Bases[32].Cell].Terrain != 10)) {
    errors.push_back("world/bases.tsv: base 32 must be a castle or a town");
  }
  // 5072 = 40 × 125 + 72, the cell at column 72, row 40.
  if (map.Bases[76].Cell != 5072 || cells[5072].Terrain != 8)
    errors.push_back("world/bases.tsv: base 76 must be a town at cell 5072 (column 72, row 40)");
  // Each listed cell must be passable land without a base, and must not be castle or town terrain.
  // Messages give the 1-based row and the 0-based column.
  for (int rift : {810, 1271, 7356, 6828, 6659}) {
    if (!PassableLand(cells[rift]) || cells[rift].Base != 0 || cells[rift].Terrain == 8 ||
        cells[rift].Terrain == 10) {
      errors.push_back("world/map.txt:" + std::to_string(rift / kMapColumns + 1) +
                       ": the rift cell at column " + std::to_string(rift % kMapColumns) +
                       " must be passable land without a base");
    }
  }
  // Every base can be reached from base 32 over passable cells; water and
  // land meet only at ports.
  std::vector<char> seen(kMapCellCount, 0);
  // Breadth-first search from base 32 over the four side neighbours inside the margins. Without
  // base 32, nothing is seen and every base is reported.
  std::queue<int> open;
  if (map.Bases[32].Cell > 0) {
    open.push(map.Bases[32].Cell);
    seen[map.Bases[32].Cell] = 1;
  }
  while (!open.empty()) {
    int i = open.front();
    open.pop();
    int col = i % kMapColumns, row = i / kMapColumns;
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& s : steps) {
      int x = col + s[0], y = row + s[1];
      if (!InsideMargins(x, y)) continue;
      int j = y * kMapColumns + x;
      const MapCell& a = cells[i];
      const MapCell& n = cells[j];
      // Skips cells already seen and blocked terrain, the same list as PassableLand. Water cells
      // are allowed here.
      if (seen[j] || n.Terrain == 0 || n.Terrain == 13 || (n.Terrain >= 16 && n.Terrain <= 18) ||
          n.Terrain == 20)
        continue;
      // A step between water and land is taken only when one of the two cells is terrain 19, the
      // port letter's terrain.
      if (a.Water != n.Water && a.Terrain != 19 && n.Terrain != 19) continue;
      seen[j] = 1;
      open.push(j);
    }
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (map.Bases[b].Cell > 0 && !seen[map.Bases[b].Cell]) {
      errors.push_back(map.BaseOrigin[b] + ": base " + std::to_string(b) +
                       " cannot be reached from base 32");
    }
  }
  return errors;
}

// The entries point into map's vectors, so map must outlive the result and must not be resized
// while the result is used.
std::vector<WorldFile> WorldMapFiles(const WorldMap& map) {
  return {
      {"mdata\\map1.dat", map.Cells.data(), map.Cells.size() * sizeof(MapCell)},
      {"mdata\\maptn1.dat", map.BaseNames.data(), map.BaseNames.size() * sizeof(NameText)},
      {"mdata\\mapth1.dat", map.BaseTexts.data(), map.BaseTexts.size() * sizeof(LineText)},
      {"mdata\\maptd1.dat", map.Bases.data(), map.Bases.size() * sizeof(Base)},
  };
}
