/*
 * Runs the world's unscripted happenings. RunTurnWorldEvents goes in a fixed order: the player's
 * scouts with skill 81 or 89 may offer a free character for hire; from scenario 3 on, free
 * characters with high karma may seize empty towns and castles as new countries; then each rift
 * dungeon tries twice for a band once flag 307 is set. SpawnMonsterBands is called separately and
 * rolls, for each owned base, whether a monster band gathers 3 to 5 cells away. Every step reads
 * and writes the shared division, character, base and map tables, and bands stop at
 * kMonsterDivisionCap monster divisions.
 */
#include "story/world_events.h"

#include <cstdio>
#include <initializer_list>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_view.h"
#include "map/move_maps.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "roster/character_detail.h"
#include "story/speech.h"
#include "story/story_events.h"

// Zero-initialised, so every hook is null until the game registers it.
struct WorldEventHooks WorldEventHooks = {};
// Each placed band, placed rift band, offer shown and take-over adds one.
struct WorldEventCounts WorldEventCounts = {};

namespace {

// Event flag that, once it is 1, caps band chances at 100 and lets rift bands appear.
constexpr int kRevivedFlag = 307;
constexpr int kTerrainTown = 8;
constexpr int kTerrainCastle = 10;
constexpr int kTerrainHighMountain = 13;
constexpr int kTerrainDungeon = 15;
// Move cost that IsBandCell and OpenForBand read as a cell no division can enter.
constexpr int kImpassableMoveCost = 99;

// One band member: the monster template to create and the Place value handed to
// AddMonsterToDivision.
struct BandMember {
  int Template, Place;
};

// Rows of five members at most; template 0 ends a row.
const BandMember kMonsterBands[5][5] = {
    {{505, 1}, {505, 2}, {505, 3}, {512, 4}, {512, 5}},
    {{500, 1}, {500, 2}, {500, 3}, {511, 4}, {511, 5}},
    {{503, 1}, {503, 3}},
    {{501, 1}, {501, 3}},
    {{521, 6}, {500, 1}, {500, 3}},
};
// Bands that come out of rifts. As with kMonsterBands, a row is picked by RollRandom(499) / 100,
// which gives 0 to 4.
const BandMember kRiftBands[5][5] = {
    {{504, 2}, {504, 3}, {525, 4}, {526, 5}}, {{504, 1}, {504, 4}, {526, 5}, {526, 6}},
    {{527, 2}, {527, 3}, {525, 4}, {526, 5}}, {{527, 2}, {527, 3}, {525, 4}, {525, 5}},
    {{504, 2}, {527, 3}, {525, 4}, {526, 5}},
};

int OnMap(int cell) { return cell >= 0 && cell < kMapCellCount; }

// Members of the row into division d at the cell, in slot order; a member
// that cannot be created is left out and the first one made leads. The
// number of members made.
int FillBand(int d, const BandMember (&row)[5], int cell) {
  if (WorldEventHooks.AddMonsterToDivision == nullptr) return 0;
  int made = 0;
  for (int slot = 0; slot < 5 && row[slot].Template != 0; slot++) {
    // The member goes into the slot it has in the row. Its last argument is 70 plus
    // RollRandom(130).
    int c = WorldEventHooks.AddMonsterToDivision(row[slot].Template, d, slot, row[slot].Place,
                                                 70 + RollRandom(130));
    // A template the hook cannot create leaves its slot empty, and the remaining members still
    // take their own slots.
    if (c == 0) continue;
    CharacterStates[c].Status = 2;
    CharacterStates[c].Cell = cell;
    made++;
  }
  Division& v = Divisions[d];
  // If slot 0's member failed, the lowest filled slot moves into slot 0, so the division has a
  // leader there. For example, with slots 0 and 1 failed and 2 made, slot 2's member moves to slot
  // 0 and slot 2 is cleared.
  if (made > 0 && v.Members[0] == 0) {
    for (int slot = 1; slot < kDivisionMembers; slot++) {
      int m = v.Members[slot];
      if (m == 0) continue;
      v.Members[0] = m;
      v.Members[slot] = 0;
      CharacterStates[m].DivisionSlot = 0;
      break;
    }
  }
  return made;
}

// Marks an already filled division as the monster side's, standing on the map at the cell, and
// records it in that cell.
void PlaceBand(int d, int cell) {
  Division& v = Divisions[d];
  v.Status = kDivisionOnMap;
  v.Country = kMonsterCountry;
  v.Cell = cell;
  MapCells[cell].Division = d;
}

// A neighbour counts as open when the move-cost map lets it be entered, it has no water and it has
// a terrain.
int OpenForBand(int cell) {
  const MapCell& m = MapCells[cell];
  return MoveCostMap[cell] != kImpassableMoveCost && m.Water == 0 && m.Terrain > 0;
}

// A band may appear on a cell only if it is plain land (not a town, castle or high mountain),
// enterable, dry and empty. It must also lie 3 to 5 cells from the base: GetCellDistance counts 32
// per cell, so raw distances 96 to 191 pass. Finally, at least one of its four orthogonal
// neighbours must be open.
int IsBandCell(int cell, int baseCell) {
  const MapCell& m = MapCells[cell];
  if (m.Terrain <= 0 || m.Terrain == kTerrainTown || m.Terrain == kTerrainCastle ||
      m.Terrain == kTerrainHighMountain)
    return 0;
  if (MoveCostMap[cell] == kImpassableMoveCost || m.Water != 0 || m.Division != 0) return 0;
  int distance = GetCellDistance(cell, baseCell) / 32;
  if (distance < 3 || distance > 5) return 0;
  for (int n : {cell - kMapColumns, cell + kMapColumns, cell - 1, cell + 1}) {
    // A neighbour index below 0 or above kMapCellCount is replaced by cell 0.
    if (n < 0 || n > kMapCellCount) n = 0;
    if (OpenForBand(n)) return 1;
  }
  return 0;
}

// A character counts as free when it has status 1 and belongs to no country.
int IsFreeCharacter(int id) {
  return CharacterStates[id].Status == 1 && CharacterStates[id].Country == 0;
}

// The base's name, or "" outside the table.
const char* BaseName(int base) { return IsBaseId(base) ? BaseNames[base].Text : ""; }

}  // namespace

int CountMonsterDivisions() {
  int count = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Status == kDivisionOnMap && Divisions[d].Country == kMonsterCountry) count++;
  }
  return count;
}

// The chance is out of 10001. It is 5 by default and 0 for a base holding at least 10 characters
// and 2 divisions. It is 1000 when the base holds fewer than 5 characters or no division, and that
// 1000 drops to 100 after the revival. For example, 3 characters and 1 division give 1000, about
// one pass in ten.
int MonsterBandChance(int base) {
  const Base& b = Bases[base];
  int c = 5;
  if (b.HomeCharacterCount >= 10 && b.HomeDivisionCount >= 2) c = 0;
  if (b.HomeCharacterCount < 5 || b.HomeDivisionCount < 1) c = 1000;
  if (EventFlags[kRevivedFlag] == 1 && c > 100) c = 100;
  return c;
}

// The chance is 30 for skill 81, 20 for skill 89, 50 with both and 0 with neither. Against
// RollRandom(500), 50 is about one try in ten.
int RecruitOfferChance(int scout) {
  int chance = 0;
  if (CountCharacterSkill(scout, 81) > 0) chance += 30;
  if (CountCharacterSkill(scout, 89) > 0) chance += 20;
  return chance;
}

// Karma 75 gives 35, and each point above that adds 35 more. For example, karma 100 gives 910,
// about 11% of RollRandom(8000)'s 8001 results.
int TakeOverChance(int karma) { return (karma - 74) * 35; }

void SpawnMonsterBands(int mode) {
  (void)mode;
  int count = CountMonsterDivisions();
  if (count >= kMonsterDivisionCap || FindFreeDivisionSlot() == 0) return;
  // Rebuilds the move-cost map in mode 0 before IsBandCell reads it for every base.
  if (WorldEventHooks.BuildMoveCostMap != nullptr) WorldEventHooks.BuildMoveCostMap(0);
  // Bases are tried in id order. Each spawn counts toward the cap, so near the cap the low ids get
  // the first chance.
  for (int b = 1; b <= kMaxBaseId && count < kMonsterDivisionCap; b++) {
    const Base& base = Bases[b];
    // Unowned bases, bases whose cell is 0 or off the map, and dungeon bases never gather bands.
    if (base.Owner <= 0 || base.Cell <= 0 || !OnMap(base.Cell)) continue;
    if (MapCells[base.Cell].Terrain == kTerrainDungeon) continue;
    if (RollRandom(10000) >= MonsterBandChance(b)) continue;
    if (IsCountryId(base.Owner) && Countries[base.Owner].Dormant == 1) continue;
    SpawnMonsterBandNearBase(b);
    // count rises even when SpawnMonsterBandNearBase placed nothing, so a failed attempt still
    // uses up room under the cap for this pass.
    count++;
  }
}

// Collects every cell IsBandCell allows, picks one at random, fills a free division with a random
// kMonsterBands row and places it. When the base is the player's, the player also gets a sound, a
// map jump and an aide message naming the band's leader.
void SpawnMonsterBandNearBase(int base) {
  if (!IsBaseId(base) || !OnMap(Bases[base].Cell)) return;
  int d = FindFreeDivisionSlot();
  if (d == 0) return;
  // The list is static and map-sized, and it is rebuilt from index 0 on every call.
  static int cells[kMapCellCount];
  int n = 0;
  for (int m = 0; m < kMapCellCount; m++) {
    if (IsBandCell(m, Bases[base].Cell)) cells[n++] = m;
  }
  if (n < 2) return;
  // RollRandom(n - 1) gives an index from 0 to n - 1.
  int cell = cells[RollRandom(n - 1)];
  // A band none of whose members could be made is not placed.
  if (FillBand(d, kMonsterBands[RollRandom(499) / 100], cell) == 0) return;
  PlaceBand(d, cell);
  WorldEventCounts.Bands++;
  StoryLog("band base=%d div=%d cell=%d", base, d, cell);
  if (Bases[base].Owner != ScenarioState.PlayerCountry) return;
  PlaySoundEffect(15, 0, Settings.SoundOff);
  CenterMapOnCell(cell);
  char text[kSpeechTextSize];
  // Members[0] is filled here, because FillBand moved a leader into slot 0.
  std::snprintf(text, sizeof text, "%s付近に%sが出現しました！", BaseName(base),
                CharacterNames[Divisions[d].Members[0]].Text);
  ShowAideMessage(text, 1);
}

// Works only once flag 307 is 1, the rift cell is on the map, the monster side is under the cap
// and a division slot is free.
void SpawnRiftMonsters(int cell) {
  if (EventFlags[kRevivedFlag] != 1 || !OnMap(cell)) return;
  if (CountMonsterDivisions() >= kMonsterDivisionCap) return;
  int d = FindFreeDivisionSlot();
  if (d == 0) return;
  // If a division already stands on the rift cell, the band goes to the cell FindNearestOpenCell
  // returns instead.
  int at = MapCells[cell].Division > 0 ? FindNearestOpenCell(cell) : cell;
  if (FillBand(d, kRiftBands[RollRandom(499) / 100], at) == 0) return;
  PlaceBand(d, at);
  WorldEventCounts.RiftBands++;
  StoryLog("riftband cell=%d div=%d", at, d);
}

void RunTurnWorldEvents() {
  OfferRecruitsBySkill();
  RunTakeOvers();
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (!OnMap(base.Cell) || base.Cell <= 0) continue;
    if (MapCells[base.Cell].Terrain != kTerrainDungeon) continue;
    // Only dungeon bases with DungeonId 6 or 80 to 84 act as rifts. Each gets two calls per round,
    // so it can release up to two bands.
    if (base.DungeonId != 6 && (base.DungeonId < 80 || base.DungeonId > 84)) continue;
    SpawnRiftMonsters(base.Cell);
    SpawnRiftMonsters(base.Cell);
  }
}

// Every character of the player's country with skill 81 or 89 gets one chance to offer a recruit.
// Nothing happens when there is no player country, and a quit request stops the loop.
void OfferRecruitsBySkill() {
  int player = ScenarioState.PlayerCountry;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status != 1 || s.Country != player || player <= 0) continue;
    if (CountCharacterSkill(id, 81) > 0 || CountCharacterSkill(id, 89) > 0) OfferRecruit(id);
    if (QuitFlag) return;
  }
}

// Rolls the scout's chance, then gathers free characters whose RecruitOffer is 1 and whose base
// belongs to the scout's country. It then shows the scout's report, the candidate's detail screen,
// and a yes/no question at ten times the candidate's Cost.
void OfferRecruit(int scout) {
  if (!IsCharacterId(scout)) return;
  if (RollRandom(500) > RecruitOfferChance(scout)) return;
  int country = CharacterStates[scout].Country;
  if (!IsCountryId(country)) return;
  static int candidates[kMaxCharacterId + 1];
  int n = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    if (!IsFreeCharacter(id) || s.RecruitOffer != 1 || !IsBaseId(s.Base)) continue;
    if (Bases[s.Base].Owner == country) candidates[n++] = id;
  }
  if (n == 0) return;
  // With one or two candidates the first one is taken; otherwise one is picked at random.
  int candidate = n <= 2 ? candidates[0] : candidates[RollRandom(n - 1)];
  // The offer mark is cleared before the question is asked, so a declined candidate is not offered
  // again.
  CharacterStates[candidate].RecruitOffer = 0;
  WorldEventCounts.Offers++;

  PlaySoundEffect(16, 0, Settings.SoundOff);
  char line[kSpeechTextSize];
  CopyTextBounded(line, sizeof line, CharacterNames[candidate].Text);
  // A scout who is the country's sovereign reports with a situation line of its own.
  int situation = Countries[country].Sovereign == scout ? kSituationRecruitReportBySovereign
                                                        : kSituationRecruitReport;
  // line starts as the candidate's name, and ComposeSituationLine builds the scout's line from it.
  // Its answer is passed to SetSpeechBubble.
  int flag = ComposeSituationLine(line, scout, situation);
  int slot = AddSpeechBubble(line, scout, -1, -1, 0, 0);
  SetSpeechBubble(line, flag, slot);
  ShowSpeechBubbles();
  ClearSpeechBubbles(-1);
  RunCharacterDetailScreen(candidate, 1);

  // Clamp32 keeps the product in int range; for example, Cost 150 gives a price of 1500.
  int price = Clamp32(static_cast<int64_t>(CharacterStates[candidate].Cost) * 10);
  char question[kSpeechTextSize];
  std::snprintf(question, sizeof question, "この者を登用しますか？(現在資金%d　登用に必要な金額%d)",
                Countries[country].Fund, price);
  // A pending quit counts as a no.
  int answer = QuitFlag ? 0 : AskYesNo(question);
  int hired = 0;
  if (answer == 1) {
    // A fund below the price would fall under 0, which the next clamp
    // would turn into a free hire.
    if (Countries[country].Fund < price) {
      ShowNotice("資金が足りません");
    } else if (WorldEventHooks.RecruitUnique != nullptr) {
      // The hook is called with ignorePrestige set to 1, and its answer decides what the log
      // records as hired.
      hired = WorldEventHooks.RecruitUnique(country, candidate, 1);
    }
  }
  StoryLog("offer scout=%d char=%d answer=%d", scout, candidate, hired ? 1 : 0);
}

// From scenario 3 on, each owned town or castle with no home characters and no home divisions is
// offered for a take-over. A quit request stops the loop.
void RunTakeOvers() {
  if (ScenarioState.ScenarioNumber < 3) return;
  RecountCountryResources(1);
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Owner <= 0 || base.HomeCharacterCount != 0 || base.HomeDivisionCount != 0) continue;
    if (!OnMap(base.Cell) || base.Cell <= 0) continue;
    int terrain = MapCells[base.Cell].Terrain;
    if (terrain != kTerrainTown && terrain != kTerrainCastle) continue;
    TryTakeOverBase(b);
    if (QuitFlag) return;
  }
}

// Free characters are tried in id order. Kind 3 characters, those with RecruitOffer 2 and those
// under karma 75 are passed over. The first nonzero answer ends the search, whether the base was
// taken or the take-over is impossible.
void TryTakeOverBase(int base) {
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (!IsFreeCharacter(id) || CharacterStates[id].RecruitOffer == 2) continue;
    if (CharacterProfiles[id].Kind == 3 || CharacterProfiles[id].Karma < 75) continue;
    if (TakeOverBase(base, id) != 0) return;
  }
}

// Founds a new country in a free slot, named after the character, with 500 prestige, a fund of
// 10000, the old owner's tech points and 5 more of each material 1 to 9. It hands the new country
// the base, sets its relations, and moves the character and up to four created followers into the
// base. Finally it tells the player.
int TakeOverBase(int base, int u) {
  if (!IsBaseId(base) || !IsCharacterId(u)) return 2;
  // The roll comes first, so a failed roll answers 0 even for a base that could not be taken.
  if (RollRandom(8000) > TakeOverChance(CharacterProfiles[u].Karma)) return 0;
  const int cell = Bases[base].Cell;
  if (!OnMap(cell) || MapCells[cell].Division >= 1) return 2;
  int n = FindFreeCountrySlot();
  if (n == 0) return 2;
  int old = Bases[base].Owner;
  // An owner that is not a country id is read as country 0, whose tech points are then copied.
  if (!IsCountryId(old)) old = 0;

  Country& c = Countries[n];
  SetFieldText(CountryNames[n].Text, sizeof CountryNames[n].Text, CharacterNames[u].Text);
  c.Sovereign = u;
  c.Prestige = 500;
  c.Fund = 10000;
  for (int t = 0; t < 5; t++) c.TechPoints[t] = Countries[old].TechPoints[t];
  for (int m = 1; m <= 9; m++) MaterialStocks[n].Amounts[m] += 5;
  Bases[base].Owner = n;
  // Relations start at status 0 with every country that has a sovereign, including n itself.
  // Friendship is 50 with each of them, but 0 with the country that lost the base.
  for (int f = 1; f <= kMaxCountryId; f++) {
    if (Countries[f].Sovereign <= 0) continue;
    Relations[n][f].Status = 0;
    Relations[n][f].Friendship = f == old ? 0 : 50;
    SyncCountryRelation(n, f);
  }
  CharacterState& s = CharacterStates[u];
  s.Status = 1;
  s.Country = n;
  s.RecruitOffer = 0;
  s.Cell = cell;
  s.Base = base;
  // Templates 31, 32, 21 and 42 give up to four followers; a template that cannot be created is
  // skipped.
  for (int t : {31, 32, 21, 42}) {
    int m = CreateCharacterFromTemplate(t, n);
    if (m == 0) continue;
    CharacterStates[m].Status = 1;
    CharacterStates[m].Country = n;
    CharacterStates[m].Base = base;
    CharacterStates[m].Cell = cell;
  }
  if (WorldEventHooks.CreateGarrisons != nullptr) WorldEventHooks.CreateGarrisons(n);
  WorldEventCounts.TakeOvers++;
  StoryLog("takeover base=%d char=%d country=%d", base, u, n);

  CenterMapOnCell(cell);
  RunSceneFrames(0);
  PlaySoundEffect(39, 0, Settings.SoundOff);
  SaySituationLine(u, 48);
  RunSceneFrames(0);
  char text[kSpeechTextSize];
  // The player's own loss gets its own message, with ShowAideMessage's second argument set to 1.
  if (old == ScenarioState.PlayerCountry) {
    std::snprintf(text, sizeof text, "わが国の%sが%sなる者に乗っ取られました！", BaseName(base),
                  CharacterNames[u].Text);
    ShowAideMessage(text, 1);
  } else {
    std::snprintf(text, sizeof text, "%sの支配する%sが%sという者に奪われたようです。",
                  CountryNames[old].Text, BaseName(base), CharacterNames[u].Text);
    ShowAideMessage(text, 0);
  }
  RecountCountryResources(1);
  return 1;
}
