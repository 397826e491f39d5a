/*
 * Holds the story scene scripts, keyed by event flags, and the checks and world changes around
 * each scene. RunStoryEvents calls one handler for each unset flag from 301 to 315, in order. Each
 * handler here tests scenario, turn and cast, then plays its script through PlayFlagScene, which
 * builds the cast and reads keys "story.<flag>.". It then sets its flag with EndScene, applies its
 * changes to countries, relations and characters, and restores the music. Flag 316 is played by
 * PlayRivalDefeatScene outside that loop.
 */
#include "story/story_events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/draw.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "story/scene_runner.h"
#include "story/story_scenes.h"

// Null until set elsewhere; PlayAllyCoupScene calls it only when it is set.
void (*SeparateDivisionsFromBasesHook)(int a, int b) = nullptr;

namespace {

// One script per flag, with flag 307 absent. Key numbers follow the order of a script's lines and
// narrations, so adding or removing a line renumbers every text key after it.
const StorySceneScript kScenes[] = {
    {301, "P1 P12", "m14 cP1 { P1@1 P12@2 : P12 P1 P1 P1 P12 P12 P1 P12 P1 }"},
    {302, "P1 P12 P2 P10 P11",
     "m15 cP1 { P1@1 P12@2 P2@3 P10@4 P11@5 : P12 P12 P12 P1 P2 P10 P2 P11 P1 } f"},
    {303, "P1 P12",
     "m13 cP1 { P1@1 P12@2 : P12 P12 P1 P12 P12 P1 P12 P12 P12 P1 P12 P12 P1! P12 }"},
    {304, "P1 P12 P10 P45",
     "m14 cP1 { P1@1 P12@2 P10@740,380,1 P45@780,460,1 : P12! P1 P12 P1 P10 P1 } w10 "
     "{ P1@1 P12@740,380,1 P10@740,380,1 P45@2 : P45 P1 P45 P45 P1 P12 P12 P1 P12 P1 }"},
    {305, "P1 P12",
     "m14 cP1 { P1@1 P12@2 : P12 P12 P1 P12 P1 P12 P1 P12 P12 P12 P12 P12 P1 P12 P1 P12 P12 P1 }"},
    {306, "P3 P4 P5 P8 P9",
     "m15 cP3 { P3@1 P4@2 P5@3 P8@4 P9@5 : P3 P3 P4 P4 P3 P3 P3 P3 P4 P3 P4 P4 P4 P4 P3 P4 P4 P4 "
     "P3 P8 P9 P5 } { P3@250,200,0 P4@100,50,0 P5@700,50,1 P8@100,450,0 P9@700,450,1 : P3! }"},
    {308, "P3 P4 P5 P8 P9",
     "m16 cP3 { P4@1 P8@2 : P4 P4 P8 P8 P4 } f n4 w10 "
     "{ P3@-1,-1,0 : P3 P3 P3 w5 P3 P3 P3 P3 w5 P3 P3 P3 P3! } w10 "
     "{ P3@1 P4@2 P5@3 P8@4 P9@5 : m15 P3 P4 P3 P4! P3 P4! P9 P8 P5 P5 P3! } w10 "
     "{ P3@1 P4@2 P5@3 P8@4 P9@5 : m13 P4 P4 P9 P5 P5 P5 P8 P3 P4 P3 P3 P4 P4 P3 P3 } w10 n1"},
    {309, "P1 P12 P2 P10 P11",
     "m13 cP1 { P1@1 P12@2 P2@3 P10@4 P11@5 : P1 P12 P12 P12 P1 P2 P10 P2 P11 P12 P12 P1 P1 P12 "
     "P12 P11 P10 P1 P1 P2! } n1"},
    {310, "P6 P14 P13 P15 P16",
     "m16 cP6 n3 { P6@1 P13@2 P16@3 : P6 P6 P6 P13 P6! P13 P13 P6! P13 P6 P13 P6 P13 P16 P13 } "
     "w10 m13 { P6@1 P14@2 P13@3 P15@4 P16@5 : P14 P14 P15 P13 P13 P16 P14 P13 P14 P14 P15 P16 "
     "P13 P14 P6 P6 P14! P14 P6 P14 P6 } f n2"},
    {311, "P6 P14 P13 P15 P16",
     "m16 cP6 n2 { P6@1 P14@2 P13@3 P15@4 P16@5 : P14 P6 P6 P6 P6 P14 P6 P14 P6 P14 P6 P14 P14 "
     "P14 P14 P6 P14 P6 P14 P14 P14 P14 P6 } f n1"},
    {312, "P7 P17 P18 P19 P20 W S1 S2 S3",
     "m13 cP7 n6 m14 "
     "{ P7@1 P17@2 P19@60,110,0 W@30,70,0 S1@740,380,1 S2@760,420,1 S3@780,460,1 : "
     "S1 W! S1 W! S1! W! S2 S3 } f n2 "
     "{ P7@1 P17@2 P19@60,110,0 W@30,70,0 S1@740,380,1 S2@760,420,1 S3@780,460,1 : "
     "P7 S3 P7! P7! P7! S1! W P7! S1 S1 P7 S1 P7 S1 s52 P7! s54 w5 S1! s55 w5 "
     "S2 S3 P7 S2 s52 P19! s54 S2! s55 w5 S3! P17 S3! P17 s52 P17! s54 S3! s55 w5 P17 P17 P7! } "
     "n2 { P7@1 P17@2 P18@4 P19@3 P20@5 : P7 P18 P17 P19 P20! P19+P20! P18 P17 P7! } n1"},
    {313, "P21 P22 P23 P24 P25",
     "m13 cP21 n4 { P21@1 P22@2 P23@4 P24@3 P25@5 : P21 P25 P22 P25 P24! P21 P23 P23 P21 P23 P22 "
     "P24 P23 P25 P23 P22 P24 P21 P23 P23! P22 P24 P25 P21 P23 P23 P23 P22 P23 P24 P23 P21 P22 "
     "P24 P25 P23 P21 n1 }"},
    {314, "P32 P33 P34 P35 P36",
     "m16 cP32 n2 { P32@1 P33@2 P34@4 P35@3 P36@5 : P32 P33 P33 P35 P34 P34! P32 P36 P36 P35 P33 "
     "P32 P33 P33 P33 P33 P32 P32 P32 P32 P33 P35 P34! P36 } n1"},
    {315, "P37 P38 P39 P40 P41",
     "m13 cP37 n3 { P37@1 P38@2 P39@4 P40@3 P41@5 : P38 P37 P39 P40 P40 P41 P41 P40 P37 P41 P37 "
     "P37 P37 P37 P40 P37 P37 P38 P38 P38 P41 P41 P37 P41 P41 P40 P40 P37 P39 P39 P37 P37 } n1"},
    {316, "P32 P53", "m13 f { P32@1 P53@2 : P53 P53 P32 P53 P32 P53 P32 P32 P32 P53 }"},
};

int Player() { return ScenarioState.PlayerCountry; }
int Id(int personal) { return FindCharacterByPersonalId(personal); }
// A character's country; 0 for one not in play or outside the table.
int CountryOf(int id) {
  int c = CharacterStates[IsCharacterId(id) ? id : 0].Country;
  return c >= 0 && c <= kMaxCountryId ? c : 0;
}
// False for id 0 or country 0, so a character not in play is never in any country.
bool InCountry(int id, int country) { return id > 0 && country > 0 && CountryOf(id) == country; }
bool InPlayerCountry(int id) { return InCountry(id, Player()); }
// The row 0 reading holds: country 0 has sovereign 0.
bool IsSovereign(int id) {
  int c = CharacterStates[IsCharacterId(id) ? id : 0].Country;
  if (c < 0 || c > kMaxCountryId) return false;
  return Countries[c].Sovereign == (IsCharacterId(id) ? id : 0);
}
// A list with no entries counts as true.
bool AllInCountry(const int* personal, int count, int country) {
  for (int i = 0; i < count; i++) {
    if (!InCountry(Id(personal[i]), country)) return false;
  }
  return true;
}

using Cast = SceneCast;

// A flag with no script plays nothing. The log records the lines actually shown.
void PlayFlagScene(int flag, const SceneActor* extras = nullptr, int extraCount = 0) {
  const StorySceneScript* scene = FindStorySceneScript(flag);
  if (scene == nullptr) return;
  Cast cast(scene->Cast, extras, extraCount);
  char prefix[16];
  StorySceneKeyPrefix(flag, prefix);
  int lines = PlaySceneScript(prefix, scene->Script, cast.actors, cast.count);
  StoryLog("story flag=%d turn=%d lines=%d", flag, ScenarioState.TotalTurn, lines);
}

// Once set, RunStoryEvents no longer calls the flag's handler.
void EndScene(int flag) { EventFlags[flag] = 1; }

// Flags up to 307 return to kMusicResume; later ones play kMusicSituation.
void RestoreMusic(int flag) { PlayContextMusic(flag <= 307 ? kMusicResume : kMusicSituation, 0); }

// Invalid ids or a country paired with itself change nothing. Only a's row is written. Both
// directions are logged after SyncCountryRelation, so the log shows what b's row holds.
void SetRelation(int a, int b, int status, int friendship) {
  if (!IsCountryId(a) || !IsCountryId(b) || a == b) return;
  Relations[a][b].Status = status;
  Relations[a][b].Friendship = friendship;
  SyncCountryRelation(a, b);
  StoryLog("relation %d %d status=%d friendship=%d", a, b, Relations[a][b].Status,
           Relations[a][b].Friendship);
  StoryLog("relation %d %d status=%d friendship=%d", b, a, Relations[b][a].Status,
           Relations[b][a].Friendship);
}

void Delete(int id) {
  if (!IsCharacterId(id)) return;
  // The personal id is read before DeleteCharacter clears the row.
  StoryLog("deleted char=P%d", CharacterProfiles[id].PersonalId);
  DeleteCharacter(id);
}

// Scenario 3's opening cast of each story country: the lead, then the four
// companions who must serve his country.
struct Opening {
  int flag;
  int country;
  int lead;
  int companions[4];
};
const Opening kOpenings[] = {
    {308, 3, 3, {4, 5, 8, 9}},      {309, 1, 1, {12, 2, 10, 11}},   {310, 4, 6, {14, 13, 15, 16}},
    {312, 5, 7, {17, 18, 19, 20}},  {313, 6, 21, {22, 23, 24, 25}}, {314, 7, 32, {33, 34, 35, 36}},
    {315, 8, 37, {38, 39, 40, 41}},
};

const Opening* OpeningOf(int country) {
  for (const Opening& o : kOpenings) {
    if (o.country == country) return &o;
  }
  return nullptr;
}

// Needs scenario 3 with the player ruling this country, the lead in the player's country, and all
// four companions in the lead's country.
bool OpeningCastStands(const Opening& o) {
  if (ScenarioState.ScenarioNumber != 3 || Player() != o.country) return false;
  int lead = Id(o.lead);
  if (!InPlayerCountry(lead)) return false;
  return AllInCountry(o.companions, 4, CountryOf(lead));
}

// Four template characters are created in the monster country, named, and bound to the script
// names W, S1, S2 and S3. A failed creation gives id 0, whose lines are skipped. The council's
// sounds are loaded only around the scene, and the extras are deleted before the flag is set.
void PlayCouncilOpening(const Opening& o) {
  static const char* const kNames[4] = {"主戦派重臣", "降伏派重臣", "降伏派重臣", "降伏派重臣"};
  static const char* const kActors[4] = {"W", "S1", "S2", "S3"};
  SceneActor extras[4];
  for (int i = 0; i < 4; i++) {
    int id = CreateCharacterFromTemplate(kCouncilExtraTemplates[i], kMonsterCountry);
    if (id > 0) SetFieldText(CharacterNames[id].Text, sizeof CharacterNames[id].Text, kNames[i]);
    extras[i] = {kActors[i], id};
  }
  for (int n : kCouncilSounds) LoadSoundEffect(n);
  PlayFlagScene(o.flag, extras, 4);
  for (const SceneActor& extra : extras) {
    if (extra.Character > 0) DeleteCharacter(extra.Character);
  }
  for (int n : kCouncilSounds) UnloadSoundEffect(n);
  EndScene(o.flag);
}

}  // namespace

// Index access to the script table for checks over every scene; null outside the table.
const StorySceneScript* StorySceneScriptAt(int index) {
  int count = static_cast<int>(sizeof kScenes / sizeof kScenes[0]);
  return index >= 0 && index < count ? &kScenes[index] : nullptr;
}

const StorySceneScript* FindStorySceneScript(int flag) {
  for (const StorySceneScript& s : kScenes) {
    if (s.Flag == flag) return &s;
  }
  return nullptr;
}

// Flag 312 gives "story.312".
void StorySceneKeyPrefix(int flag, char (&out)[16]) {
  std::snprintf(out, sizeof out, "story.%d", flag);
}

// Sets 301, 303 and every opening flag (308, 309, 310 and 312 to 315), so RunStoryEvents skips
// them. Flags 302, 304 to 307 and 311 stay open.
void MarkOpeningScenesPlayed() {
  EventFlags[301] = EventFlags[303] = 1;
  for (const Opening& o : kOpenings) EventFlags[o.flag] = 1;
}

void PlayScenario1OpeningScene() {
  if (ScenarioState.ScenarioNumber != 1) return;
  int p1 = Id(1), p31 = Id(31);
  // P1 must be a sovereign in the player's country, and P31 must be a sovereign.
  if (!InPlayerCountry(p1) || !IsSovereign(p1) || !IsSovereign(p31)) return;
  PlayFlagScene(301);
  EndScene(301);
  RestoreMusic(301);
}

void PlayBanditRumourScene() {
  static const int kCompanions[] = {12, 2, 10, 11};
  // From turn 2 of scenario 1, with P1 in the player's country and all four companions in P1's
  // country.
  if (ScenarioState.ScenarioNumber != 1 || ScenarioState.TotalTurn < 2) return;
  int p1 = Id(1);
  if (!InPlayerCountry(p1) || !AllInCountry(kCompanions, 4, CountryOf(p1))) return;
  PlayFlagScene(302);
  EndScene(302);
  RestoreMusic(302);
}

void PlayScenario2OpeningScene() {
  if (ScenarioState.ScenarioNumber != 2) return;
  PlayFlagScene(303);
  EndScene(303);
  RestoreMusic(303);
}

void PlayAllyCoupScene() {
  int scenario = ScenarioState.ScenarioNumber, turn = ScenarioState.TotalTurn;
  // Scenario 2 from turn 3, or scenario 3 from turn 10. All eight characters must be in play.
  if (!((scenario == 2 && turn >= 3) || (scenario == 3 && turn >= 10))) return;
  int p1 = Id(1), p12 = Id(12), p10 = Id(10), p43 = Id(43), p44 = Id(44), p45 = Id(45),
      p46 = Id(46), p52 = Id(52);
  for (int id : {p1, p12, p10, p43, p44, p45, p46, p52}) {
    if (id == 0) return;
  }
  int player = CountryOf(p1);
  if (player <= 0 || player != Player() || !IsSovereign(p1)) return;
  if (!InCountry(p12, player) || !InCountry(p10, player)) return;
  int enemy = CountryOf(p43), ally = CountryOf(p44);
  if (enemy <= 0 || !IsSovereign(p43) || ally <= 0 || !IsSovereign(p44)) return;
  if (!InCountry(p45, ally) || !InCountry(p46, ally) || !InCountry(p52, ally)) return;

  PlayFlagScene(304);
  EndScene(304);
  // The old sovereign P44 is removed and P46 rules the ally.
  Delete(p44);
  Countries[ally].Sovereign = p46;
  StoryLog("sovereign country=%d char=P46", ally);
  CharacterState& s = CharacterStates[p45];
  // P45's whole division is disbanded, then he joins the player at P1's base, taking that base's
  // cell when the base is valid.
  if (s.Division > 0) DisbandDivision(s.Division);
  int base = CharacterStates[p1].Base;
  s.Status = 1;
  s.Country = player;
  s.Base = base;
  s.Cell = IsBaseId(base) ? Bases[base].Cell : 0;
  StoryLog("joins char=P45 country=%d", player);
  // Player and ally drop to status 0 and friendship 0 before the hook splits their divisions. The
  // enemy and the ally then get status 1 and friendship 75.
  SetRelation(player, ally, 0, 0);
  if (SeparateDivisionsFromBasesHook != nullptr) SeparateDivisionsFromBasesHook(player, ally);
  SetRelation(enemy, ally, 1, 75);
  RecountCountryResources(1);
  RestoreMusic(304);
}

void PlayAllianceProposalScene() {
  // Needs the coup flag 304. Scenario 3 can set 304, but this scene plays only in scenario 2.
  if (ScenarioState.ScenarioNumber != 2 || ScenarioState.TotalTurn < 3 || EventFlags[304] != 1)
    return;
  PlayFlagScene(305);
  EndScene(305);
  RestoreMusic(305);
}

void PlayNewAllianceScene() {
  if (ScenarioState.ScenarioNumber != 2 || ScenarioState.TotalTurn < 4 || EventFlags[305] != 1)
    return;
  // Countries read before the first line; a missing character's is 0 and
  // changes nothing.
  int distant = CountryOf(Id(3)), player = CountryOf(Id(1)), enemy = CountryOf(Id(43)),
      ally = CountryOf(Id(46));
  PlayFlagScene(306);
  // Wakes the distant country and sets its relations with player, enemy and ally. SetRelation
  // skips any of these countries that is invalid.
  if (distant > 0) {
    Countries[distant].Dormant = 0;
    StoryLog("woken country=%d", distant);
    SetRelation(distant, player, 1, 100);
    SetRelation(distant, enemy, 0, 0);
    SetRelation(distant, ally, 1, 0);
  }
  EndScene(306);
  RestoreMusic(306);
}

void PlayScenario3OpeningScene(int country) {
  const Opening* o = OpeningOf(country);
  if (o == nullptr || !OpeningCastStands(*o)) return;
  // Country 5's opening needs the council extras.
  if (o->flag == 312) {
    PlayCouncilOpening(*o);
  } else {
    PlayFlagScene(o->flag);
    EndScene(o->flag);
  }
  RestoreMusic(o->flag);
}

void PlayOldRetainerDeathScene() {
  if (ScenarioState.TotalTurn < 10) return;
  // Tied to country 4's opening cast (flag 310), which must still stand from turn 10.
  const Opening* o = OpeningOf(4);
  if (!OpeningCastStands(*o)) return;
  PlayFlagScene(311);
  int p14 = Id(14);
  CharacterState& s = CharacterStates[p14];
  int d = s.Division;
  // If P14 leads a division, the whole division is disbanded. If he fills slot 1 to 5, only that
  // slot is cleared. Either way his own division fields are zeroed before he is deleted.
  if (IsDivisionId(d)) {
    if (Divisions[d].Members[0] == p14) {
      DisbandDivision(d);
    } else if (s.DivisionSlot > 0 && s.DivisionSlot < 6 &&
               Divisions[d].Members[s.DivisionSlot] == p14) {
      Divisions[d].Members[s.DivisionSlot] = 0;
    }
    s.Division = 0;
    s.DivisionSlot = 0;
  }
  Delete(p14);
  RecountCountryResources(1);
  EndScene(311);
  RestoreMusic(311);
}

void RunStoryEvents() {
  using Scene = void (*)();
  static const Scene kDispatch[] = {
      PlayScenario1OpeningScene,
      PlayBanditRumourScene,
      PlayScenario2OpeningScene,
      PlayAllyCoupScene,
      PlayAllianceProposalScene,
      PlayNewAllianceScene,
      RunDemonKingRevival,
      [] { PlayScenario3OpeningScene(3); },
      [] { PlayScenario3OpeningScene(1); },
      [] { PlayScenario3OpeningScene(4); },
      PlayOldRetainerDeathScene,
      [] { PlayScenario3OpeningScene(5); },
      [] { PlayScenario3OpeningScene(6); },
      [] { PlayScenario3OpeningScene(7); },
      [] { PlayScenario3OpeningScene(8); },
  };
  // Flag f calls entry f − 301. A scene that sets its flag lets a later one run in the same call:
  // once 304 is done, 305 can play at once if the turn allows.
  for (int flag = 301; flag <= 315; flag++) {
    if (EventFlags[flag] == 0) kDispatch[flag - 301]();
  }
}

void PlayRivalDefeatScene() {
  // Only scenario 3 with the player as country 7. The flag is set here, but this function does not
  // check it.
  if (ScenarioState.ScenarioNumber != 3 || Player() != 7) return;
  int p32 = Id(32), p53 = Id(53);
  // The rival's country is read before the scene plays.
  int rivalCountry = CountryOf(p53);
  if (!InPlayerCountry(p32)) return;
  PlayFlagScene(316);
  EndScene(316);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterProfile& p = CharacterProfiles[id];
    // Kind 0 characters with personal id 53 or 54 stop being stationary.
    if ((p.PersonalId == 53 || p.PersonalId == 54) && p.Kind == 0) {
      CharacterStates[id].Stationary = 0;
      StoryLog("stationary char=P%d", p.PersonalId);
    }
  }
  if (rivalCountry > 0) {
    Countries[rivalCountry].StoryCountry = 0;
    StoryLog("storycountry country=%d", rivalCountry);
  }
  RestoreMusic(316);
}
