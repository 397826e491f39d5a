// libFuzzer target: the master data loaded from the input as
// fuzz_master_data does (the same input format, so the master corpus serves
// both), then used: two divisions built from the loaded classes, items and
// skills fight an automatic battle that counts in the loaded system record
// (the first side is the player's), their icons are drawn with the faces
// of the loaded registry and common templates and the map is drawn, the
// rooms of the loaded room patterns are drawn and a minute of play passes on
// the loaded system record. Loading alone never reaches these rules. The
// game's hooks are installed as at the game's start (the stats' bounds
// among them).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "battle/battle_flow.h"
#include "dungeon/dungeon_view.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "fuzz_support.h"
#include "map/map_view.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "tests/battle/auto_battle_world.h"
#include "title/game_scenes.h"

namespace {

const char* const kSystemFiles[2] = {"savedata\\save7\\sy00.dat", "savedata\\save7\\sy01.dat"};
constexpr int kFileChoices = kMasterFileCount + 2;

const char* FilePath(int choice) {
  return choice < kMasterFileCount ? MasterFiles[choice].Path
                                   : kSystemFiles[choice - kMasterFileCount];
}

// The choices of the fixture, drawn from the input's hash: the same input
// builds the same battle.
struct Draws {
  uint64_t state;
  explicit Draws(const uint8_t* data, size_t size) : state(1469598103934665603ull) {
    for (size_t i = 0; i < size; i++) state = (state ^ data[i]) * 1099511628211ull;
  }
  int Next(int below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(below));
  }
};

// A fighter of the loaded tables: a class, two items and a skill of them.
void MakeLoadedFighter(int id, int country, Draws* d) {
  using namespace auto_battle;
  FighterPlan plan{100 + d->Next(200),
                   5 + d->Next(20),
                   5 + d->Next(20),
                   5 + d->Next(20),
                   5 + d->Next(20),
                   d->Next(21),
                   d->Next(100),
                   d->Next(100),
                   d->Next(100),
                   1 + d->Next(kItemRows - 3),
                   1 + d->Next(kItemRows - 3),
                   1 + d->Next(kSkillRows - 3),
                   1 + d->Next(kItemRows - 3)};
  MakeFighter(id, country, plan);
  CharacterProfiles[id].Karma = d->Next(2) ? d->Next(101) : static_cast<int32_t>(d->state);
  CharacterProfiles[id].Gender = d->Next(2);
  const int cls = 1 + d->Next(kClassRows - 3);
  CharacterStates[id].Class = cls;
  // A class the input leaves without multipliers would field fighters of no
  // hit points, and no battle would be fought.
  bool none = true;
  for (int32_t m : ClassDefinitions[cls].StatMultipliers) none = none && m == 0;
  if (none) {
    for (int32_t& m : ClassDefinitions[cls].StatMultipliers) m = 100;
  }
  RecalculateCharacter(id, 1);
}

void UseLoadedData(const uint8_t* data, size_t size) {
  using namespace auto_battle;
  Draws d(data, size);
  ClearWorldTables();
  ResetBattleRecords();
  ScenarioState.PlayerCountry = kCountryA;
  ScenarioState.ScenarioNumber = 3;
  MakeCountry(kCountryA, 100);
  MakeCountry(kCountryB, 102);
  int a[3], b[3];
  for (int k = 0; k < 3; k++) {
    a[k] = 10 + k;
    b[k] = 20 + k;
    MakeLoadedFighter(a[k], kCountryA, &d);
    MakeLoadedFighter(b[k], kCountryB, &d);
  }
  MakeDivision(kDivisionA, kCountryA, a, 3, kCellA, {});
  MakeDivision(kDivisionB, kCountryB, b, 3, kCellB, {});
  CurrentCountry = kCountryA;
  RunBattle(kDivisionA, kDivisionB, 0, 1, 0, 1);

  // One leader without a face of his own shows his class's; the others
  // those of a loaded registry profile and common template.
  CharacterProfiles[a[0]].FaceNumber = 0;
  CharacterProfiles[a[1]].FaceNumber = RegistryProfiles[1 + d.Next(kRegistryRows - 1)].FaceNumber;
  CharacterProfiles[a[2]].FaceNumber =
      CommonTemplates[1 + d.Next(kCommonTemplateRows - 1)].FaceNumber;
  for (int k = 0; k < 3; k++) {
    Divisions[kDivisionA].Members[0] = a[k];
    DrawDivisionIcon(kDivisionA, 100, 100, 1.0);
  }
  Divisions[kDivisionA].Members[0] = a[0];
  CenterMapOnCell(kCellA);
  DrawFlatMap();
  DrawDivisionIcon(kDivisionA, 100, 100, 1.0);
  DrawDivisionIcon(kDivisionB, 200, 100, 1.0);
  for (int pattern = 0; pattern < kRoomPatternCount; pattern++) {
    for (int t = 0; t < 49; t++) DrawRoomTile(pattern, t % 7 * 32, t / 7 * 32, t);
  }

  PlayClock.Seconds = 59;
  PlayClock.LastSecond = -1;
  TickClocks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    fuzz::StartInMemory();
    InstallGame();
    started = true;
  }
  memfiles::Clear();
  ClearMasterTables();
  for (const fuzz::Piece& p : fuzz::CutPieces(data, size)) {
    int choice = p.file % kFileChoices;
    size_t pad = 0;
    if ((p.flags & 1) && choice < kMasterFileCount)
      pad = static_cast<size_t>(MasterFiles[choice].Bytes);
    fuzz::WriteGameFile(FilePath(choice), p.bytes, p.size, pad);
  }
  QuitFlag = 0;
  LoadMasterData();
  UseLoadedData(data, size);
  return 0;
}

// The master target's seeds serve this one too (the same input format).
void fuzz::MakeSeeds(const std::string&, const std::string&) {}
