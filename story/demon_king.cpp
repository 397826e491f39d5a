/*
 * Runs the demon king's revival once the player has no standing opponents in scenario 3 or 5: it
 * opens dungeon rifts on the map, sets the revival counter, plays the aide's warnings and, in
 * scenario 3, the rally of the player's sovereign's company. The end of a rally makes the
 * treasure-keeping countries join the player, each sovereign speaking a line, his country being
 * annexed and he taking his treasure. EventFlags 307 marks the revival done and is set only at its
 * end. Map effects and annexation go through RevivalHooks, and an unset hook skips that step.
 */
#include "story/demon_king.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/event_texts.h"
#include "story/scene_runner.h"
#include "story/speech.h"
#include "story/story_scenes.h"

// Left empty here; the pointers are filled from outside this file, and each use checks its pointer
// for nullptr first.
struct RevivalHooks RevivalHooks = {};

namespace {

constexpr int kRevivalFlag = 307;
// Passed as the kind argument of AnnexCountry.
constexpr int kAnnexJoins = 2;  // AnnexCountry's peaceful joining
constexpr int kDungeonEntrance = 15;
constexpr int kRevivalMusic = 14;

// Searched by FindRallyScene on Sovereign and indexed by RallySceneAt; each Cast string is parsed
// by SceneCast into the actors that PlaySceneScript plays the Script with.
const RallyScene kRallies[] = {
    {1, "P1 P12 P2 P10 P11",
     "{ P1@1 P12@2 P2@3 P10@4 P11@5 : P1 P12 P2 P10 P11 P1 P12 P2 P10 P11! } w10"},
    {3, "P3 P4 P5 P8 P9",
     "{ P3@1 P4@2 P5@3 P8@4 P9@5 : P3 P3 P4 P3 P8 P9 P5 P5 P3! P8 P3 P4 P9 P5! P3!+P4! } w10"},
    {6, "P6 P13 P15 P16",
     "{ P6@1 P13@2 P15@3 P16@4 : P6 P13 P15 P16 P6 P13 P16 P6 P13 P15 P6 P15 P6 } w10"},
    {7, "P7 P17 P18 P19 P20",
     "{ P7@1 P17@2 P18@4 P19@3 P20@5 : P7 P17 P18 P20! P19 P19+P20! P18 P7 } w10"},
    {21, "P21 P22 P23 P24 P25",
     "{ P21@1 P22@2 P23@4 P24@3 P25@5 : P21 P23 P22 P23 P25 P24 P23 P22 P21 P23 P25 P24 P22 P21 "
     "P21 } w10"},
    {32, "P32 P33 P34 P35 P36",
     "{ P32@1 P33@2 P34@4 P35@3 P36@5 : P32 P33 P35 P34 P36 P32 P32 } w10"},
    {37, "P37 P38 P39 P40 P41", "{ P37@1 P38@2 P39@4 P40@3 P41@5 : P37 P38 P40 P41 P39 P37 } w10"},
};

int Player() { return ScenarioState.PlayerCountry; }

// An invalid id reads row 0; a country outside 0..kMaxCountryId becomes 0.
int CountryOf(int id) {
  int c = CharacterStates[IsCharacterId(id) ? id : 0].Country;
  return c >= 0 && c <= kMaxCountryId ? c : 0;
}
// False for id 0 or country 0, so a character not found never counts as in a country.
bool InCountry(int id, int country) { return id > 0 && country > 0 && CountryOf(id) == country; }

// The aide's line "revival.aide.<n>".
void AideSays(int n, int style) {
  char key[32];
  std::snprintf(key, sizeof key, "revival.aide.%d", n);
  StoryLog("aide %s style=%d", key, style);
  ShowAideMessage(EventText(key), style);
}

// The player's sovereign: his character id (0 for none).
int PlayerSovereign() {
  const int player = Player();
  if (!IsCountryId(player)) return 0;
  const int s = Countries[player].Sovereign;
  return IsCharacterId(s) ? s : 0;
}

// The map is centred only when the player has a sovereign with a valid base; the view mode is
// reset and the frames run either way.
void CentreOnPlayerSovereign() {
  MapViewMode = 0;
  const int base = CharacterStates[PlayerSovereign()].Base;
  if (PlayerSovereign() > 0 && IsBaseId(base)) CenterMapOnCell(Bases[base].Cell);
  RunSceneFrames(0);
}

// The joining speaker's line over the live map, his face in slot 60.
void SayJoiningLine(int speaker, int country) {
  char key[24];
  std::snprintf(key, sizeof key, "join.%d", country);
  LoadCharacterFace(speaker, kJoinFaceSlot, 0);
  ShowSpeechLine(EventText(key), speaker, 0, kJoinFaceSlot, -1, 330);
  // Frees the slot only if the load filled it.
  if (FaceSlotLoaded[kJoinFaceSlot]) FreeFaceSlot(kJoinFaceSlot);
}

// The speaker takes a fresh copy of the treasure in slot 0, bound to him.
void ArmWithTreasure(int speaker, const InheritorCountry& row) {
  // The item record then in slot 0 is marked with the row's personal id as its exclusive owner. A
  // character below kJoinLevel is raised to it and recalculated: level 9 becomes 15, level 20
  // stays 20.
  EquipItem(speaker, 0, row.Treasure, 0, 0);
  ItemRecord& item = CharacterEquipmentSets[speaker].Slots[0];
  item.ExclusiveOwner = row.Speaker;
  item.Granted = 1;
  if (CharacterStates[speaker].Level < kJoinLevel) {
    CharacterStates[speaker].Level = kJoinLevel;
    RecalculateCharacter(speaker, 1);
  }
}

}  // namespace

// Linear search; nullptr when that sovereign has no rally.
const RallyScene* FindRallyScene(int sovereign) {
  for (const RallyScene& r : kRallies) {
    if (r.Sovereign == sovereign) return &r;
  }
  return nullptr;
}

const RallyScene* RallySceneAt(int index) {
  // Seven rows, so index 7 or a negative one gives nullptr.
  const int count = static_cast<int>(sizeof kRallies / sizeof kRallies[0]);
  return index >= 0 && index < count ? &kRallies[index] : nullptr;
}

// A country counts as standing when it has a sovereign, is not dormant, is not the player and any
// of these holds: its relation status toward the player is 0 or less, hard mode is on, or the
// player's castles plus towns do not exceed its own. Example: relation 1 in normal mode with 12
// holdings against 5 is not standing; the same at 5 against 5 is.
int CountStandingOpponents() {
  const int player = Player();
  if (!IsCountryId(player)) return 0;
  // Summed in 64 bits so large castle and town counts cannot overflow the sum.
  const int64_t ours =
      static_cast<int64_t>(Countries[player].CastleCount) + Countries[player].TownCount;
  int standing = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (c == player || k.Sovereign <= 0 || k.Dormant != 0) continue;
    const int64_t theirs = static_cast<int64_t>(k.CastleCount) + k.TownCount;
    if (Relations[player][c].Status <= 0 || ScenarioState.HardMode != 0 || ours <= theirs) {
      standing++;
    }
  }
  return standing;
}

int OpenRifts(int frames, char* out, int outSize) {
  std::string placed;
  int count = 0;
  for (const RiftSite& site : kRiftSites) {
    const int cell = site.Cell;
    // A base already on the cell would lose it; without a free slot the
    // finder's 0 would be the empty row.
    if (!IsMapCell(cell) || MapCells[cell].Base != 0) continue;
    const int base = FindFreeBaseSlot();
    if (base == 0) continue;
    Bases[base].Cell = cell;
    Bases[base].DungeonId = site.DungeonId;
    MapCells[cell].Base = base;
    MapCells[cell].Terrain = kDungeonEntrance;
    NoteMapTerrainChanged();
    // The effects run only when the hook is set; the rift itself is placed either way.
    if (RevivalHooks.StartRiftEffects != nullptr)
      RevivalHooks.StartRiftEffects(cell, site.SwirlScale);
    SetFieldText(BaseNames[base].Text, sizeof BaseNames[base].Text, kRiftName);
    if (frames > 0) RunSceneFrames(frames);
    char part[40];
    // Example: rifts placed in bases 12 and 13 give "12:810:6,13:1271:80".
    std::snprintf(part, sizeof part, "%s%d:%d:%d", count > 0 ? "," : "", base, cell,
                  site.DungeonId);
    placed += part;
    count++;
  }
  // The text is cut to fit outSize, but the return counts every rift placed.
  if (out != nullptr && outSize > 0) std::snprintf(out, outSize, "%s", placed.c_str());
  return count;
}

void RunDemonKingRevival() {
  // Only one revival per game: the flag is set at the end of this function.
  if (EventFlags[kRevivalFlag] == 1) return;
  const int scenario = ScenarioState.ScenarioNumber;
  if (scenario != 3 && scenario != 5) return;
  // Any country still standing puts the revival off to a later call.
  if (CountStandingOpponents() > 0) return;

  FadeOutMusic(0, 0);
  MapViewMode = 0;
  char rifts[256];
  // 55 frames pass after each rift so each opening is seen; the placement list is kept for the log
  // line.
  OpenRifts(55, rifts, sizeof rifts);
  ScenarioState.RevivalTurns = 1;
  RunSceneFrames(10);

  PlayContextMusic(kRevivalMusic, 0);
  CentreOnPlayerSovereign();
  AideSays(1, 1);
  AideSays(2, 1);
  // A rally plays only in scenario 3 and only when the personal id of the player's sovereign has a
  // row in kRallies; the rally's end may also join the inheritor countries.
  if (scenario == 3) {
    const int personal = CharacterProfiles[PlayerSovereign()].PersonalId;
    if (FindRallyScene(personal) != nullptr) PlayRevivalRallyScene(personal);
  }
  AideSays(3, 0);
  AideSays(4, 0);
  const int player = Player();
  // The fifth aide line is only for scenario 3 with player country 1 or 3 to 8.
  if (scenario == 3 && (player == 1 || (player >= 3 && player <= 8))) AideSays(5, 0);
  // Hard mode raises the counter set to 1 above to 20, after the scenes have played.
  if (ScenarioState.HardMode == 1) ScenarioState.RevivalTurns = 20;
  EventFlags[kRevivalFlag] = 1;
  StoryLog("revival turn=%d revivalturns=%d rifts=%s", ScenarioState.TotalTurn,
           ScenarioState.RevivalTurns, rifts);
  PlayContextMusic(kMusicResume, 0);
}

void PlayRevivalRallyScene(int sovereign) {
  const RallyScene* rally = FindRallyScene(sovereign);
  if (rally == nullptr) return;
  // P6's rally needs P6 in the player's country and P13, P15 and P16 in P6's; if any is missing,
  // neither the rally nor the joining happens.
  if (sovereign == 6) {
    const int p6 = FindCharacterByPersonalId(6);
    if (!InCountry(p6, Player())) return;
    for (int p : {13, 15, 16}) {
      if (!InCountry(FindCharacterByPersonalId(p), CountryOf(p6))) return;
    }
  }
  SceneCast cast(rally->Cast);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "rally.%d", sovereign);
  // The prefix rally.<sovereign> selects this rally's texts.
  const int lines = PlaySceneScript(prefix, rally->Script, cast.actors, cast.count);
  StoryLog("rally sovereign=P%d lines=%d", sovereign, lines);
  // Every rally except P37's is followed by the joining.
  if (sovereign != 37) JoinInheritorCountries();
}

void JoinInheritorCountries() {
  const int player = Player();
  // Skips a country with no sovereign, one holding no castle and no town, and the player's own;
  // every other row is annexed, in table order.
  for (const InheritorCountry& row : kInheritorCountries) {
    const int speaker = FindCharacterByPersonalId(row.Speaker);
    const Country& k = Countries[row.Country];
    if (k.Sovereign <= 0 || (k.CastleCount <= 0 && k.TownCount == 0) || row.Country == player)
      continue;
    // A speaker not in play says nothing and takes nothing: character 0 is
    // never armed.
    if (speaker > 0) SayJoiningLine(speaker, row.Country);
    // The annexation happens even when the speaker is absent; the map images are rebuilt after
    // each annexation, before the speaker is armed.
    if (RevivalHooks.AnnexCountry != nullptr)
      RevivalHooks.AnnexCountry(player, row.Country, kAnnexJoins);
    BuildMapImages();
    if (speaker > 0) ArmWithTreasure(speaker, row);
    StoryLog("joins country=%d speaker=P%d level=%d", row.Country, row.Speaker,
             speaker > 0 ? CharacterStates[speaker].Level : 0);
  }
  RunSceneFrames(10);
}
