/*
 * Decides and plays the scripted exchanges between two named characters at a battle's start. Each
 * of the 15 rows of kScenes names its scenarios, the player country, both speakers by personal id,
 * a condition on the two divisions and a sequence string. ConfrontationHolds tests a row against
 * the scenario state and the divisions, and RunConfrontationScene then shows its lines in two
 * speech bubbles. EventFlags 400 + k records that scene k has played, so RunBattleStartDialogue
 * tries only scenes whose flag is still 0, and a scene whose test fails stays eligible for later
 * battles.
 */
#include "story/confrontations.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "story/event_texts.h"
#include "story/story_events.h"

namespace {

constexpr int kConfrontationMusic = 14;

// How the two divisions and speakers must relate for a scene to hold; each case is tested in
// ConfrontationHolds.
enum Condition { kLeaders, kPresence, kOpposed, kSovereigns };

struct Confrontation {
  int Scenarios;  // bit s for scenario s
  int Player;
  int A, B;  // personal ids
  Condition Kind;
  // Three characters per line: 'A' or 'B' for the speaker, a digit for the bubble style, then a
  // space; the last step has no trailing space.
  const char* Sequence;  // speaker and frame style of each line
};

// A scenario mask with bits a, b and c; a zero b or c adds nothing, so scenario 0 can only be
// given as a. Example: S(1, 3) = 2 | 8 = 10.
constexpr int S(int a, int b = 0, int c = 0) {
  return 1 << a | (b ? 1 << b : 0) | (c ? 1 << c : 0);
}

// Row 0 is empty so that scene k sits at index k.
const Confrontation kScenes[kConfrontationCount + 1] = {
    {},
    {S(1, 3), 1, 1, 31, kLeaders, "A0 B1 A0 B1"},
    {S(1, 2, 3), 1, 1, 46, kLeaders, "A1 B0 A1 B1"},
    {S(1, 2, 3), 1, 45, 52, kPresence, "A1 B0 A1 B1"},
    {S(2, 3), 1, 1, 43, kOpposed, "A1 B0 A1 B0 B0 A1 B0 B0 B1 A1 A1 A0 B0 B0"},
    {S(3), 1, 1, 26, kSovereigns,
     "A1 B0 B0 B0 B0 B0 B0 B0 A0 B0 B0 B0 B0 A0 B0 A1 A1 B0 A1 B0 B0 A1"},
    {S(3), 3, 3, 55, kSovereigns, "A0 B0 B0 B0 A0 B0 A0 B0 B0 B0 A1 B0 B0 B0 A1 B0 B0 A0 A0 A1 B0"},
    {S(3), 3, 3, 26, kSovereigns, "A0 B0 B0 B0 A0 B0 A0 A0 B0 B0 B1 A1"},
    {S(3), 4, 6, 26, kSovereigns, "A1 B0 A0 A0 A0 B0 B0 A0 A0 A0 B0 A0 B0"},
    {S(3), 5, 7, 50, kSovereigns, "A1 B0 B0 A1 B0 B0 B0 A0 B0 A1 B0 B0"},
    {S(3), 5, 7, 26, kSovereigns, "A1 B0 A1 B0 A1 B0 A1 B0"},
    {S(3), 6, 21, 59, kSovereigns, "A0 B0 B0 A0 B0 B0 B0 A1 B0 B0 B0 A0 B0 B1 A0 A1"},
    {S(3), 6, 21, 26, kSovereigns, "A0 B0 A0 B0 B0 A0 A1 B1 A0"},
    {S(3), 7, 32, 53, kSovereigns, "A0 B0 B0 B0 A0 B0 B0 B0 A0 B0"},
    {S(3), 7, 32, 26, kSovereigns, "A0 B0 B0 B0 A0 A0 B0 B0 A0 B0"},
    {S(3), 8, 37, 26, kSovereigns, "A0 B0 A0 B0 A0 B0 A0 B0 A0"},
};

// 0 for an invalid division or one whose country id is out of range, so callers can compare
// countries without further checks.
int CountryOfDivision(int d) {
  if (!IsDivisionId(d)) return 0;
  int c = Divisions[d].Country;
  return IsCountryId(c) ? c : 0;
}

int SovereignOf(int country) { return IsCountryId(country) ? Countries[country].Sovereign : 0; }

// Nonzero when id is a member of either division; an invalid division counts as having no members.
int InEither(int attacker, int defender, int id) {
  return (IsDivisionId(attacker) && IsDivisionMember(attacker, id)) ||
         (IsDivisionId(defender) && IsDivisionMember(defender, id));
}

}  // namespace

int ConfrontationHolds(int k, int attacker, int defender) {
  if (k < 1 || k > kConfrontationCount) return 0;
  const Confrontation& c = kScenes[k];
  int scenario = ScenarioState.ScenarioNumber;
  // Scenarios above 30 are refused because a shift of the int mask by more than that has no bit to
  // test.
  if (scenario < 0 || scenario > 30 || !(c.Scenarios >> scenario & 1)) return 0;
  if (ScenarioState.PlayerCountry != c.Player) return 0;
  int a = FindCharacterByPersonalId(c.A), b = FindCharacterByPersonalId(c.B);
  if (a == 0 || b == 0) return 0;
  int ca = CountryOfDivision(attacker), cd = CountryOfDivision(defender);
  // Computed once for the three conditions that need both speakers present in this battle.
  int both = InEither(attacker, defender, a) && InEither(attacker, defender, b);
  switch (c.Kind) {
    // A must be the sovereign of the attacking division's country and lead that division (member
    // 0), and B the same on the defending side; swapping the sides fails the test.
    case kLeaders:
      return ca > 0 && cd > 0 && SovereignOf(ca) == a && Divisions[attacker].Members[0] == a &&
             SovereignOf(cd) == b && Divisions[defender].Members[0] == b;
    // Only the speakers' own countries are compared, not the divisions'.
    case kPresence:
      return CharacterStates[a].Country != CharacterStates[b].Country && both;
    // An invalid division gives country 0, which differs from any real country.
    case kOpposed:
      return ca != cd && both;
    // A must be the attacking country's sovereign and B the defending one's, both present in the
    // battle, but neither needs to lead a division.
    case kSovereigns:
      return ca > 0 && cd > 0 && ca != cd && SovereignOf(ca) == a && SovereignOf(cd) == b && both;
  }
  return 0;
}

int ConfrontationLineCount(int k) {
  if (k < 1 || k > kConfrontationCount) return 0;
  // Example: "A0 B1 A0 B1" has 11 characters, so (11 + 1) / 3 = 4 lines.
  return static_cast<int>((std::strlen(kScenes[k].Sequence) + 1) / 3);
}

// Reports the lowest set bit of the mask as the scenario; every row 1..15 has at least one bit, so
// the search ends.
int ConfrontationSetting(int k, int* scenario, int* player, int* a, int* b) {
  if (k < 1 || k > kConfrontationCount) return 0;
  const Confrontation& c = kScenes[k];
  *scenario = 0;
  while (!(c.Scenarios >> *scenario & 1)) ++*scenario;
  *player = c.Player;
  *a = c.A;
  *b = c.B;
  return 1;
}

void RunConfrontationScene(int k, int attacker, int defender) {
  // The condition is tested again here, so any k may be passed; a scene that fails leaves its flag
  // untouched.
  if (!ConfrontationHolds(k, attacker, defender)) return;
  const Confrontation& c = kScenes[k];
  int speakers[2] = {FindCharacterByPersonalId(c.A), FindCharacterByPersonalId(c.B)};
  RunSceneFrames(0);
  PlayContextMusic(kConfrontationMusic, 0);
  // One bubble per speaker, A at the upper left and B at the lower right, opened empty; a negative
  // slot skips every line of that speaker.
  int slots[2] = {AddSpeechBubble("", speakers[0], 100, 150, 0, 0),
                  AddSpeechBubble("", speakers[1], 700, 300, 1, 0)};
  int lines = ConfrontationLineCount(k);
  // A set QuitFlag ends the lines early, but the flag below is still set.
  for (int i = 0; i < lines && QuitFlag == 0; i++) {
    // Line i's step starts at character 3 * i, and its text key is confront.k.(i+1), e.g.
    // confront.4.1 for the first line of scene 4.
    const char* step = c.Sequence + 3 * i;
    int who = step[0] == 'A' ? 0 : 1;
    char key[24];
    std::snprintf(key, sizeof key, "confront.%d.%d", k, i + 1);
    if (slots[who] < 0) continue;
    SetSpeechBubble(EventText(key), step[1] - '0', slots[who]);
    ShowSpeechBubbles();
    SpeechBubbles[slots[who]].Front = 0;
  }
  ClearSpeechBubbles(-1);
  RunSceneFrames(0);
  // Set after the lines, even when QuitFlag cut them short, so the scene never plays again.
  EventFlags[400 + k] = 1;
  StoryLog("confront k=%d turn=%d lines=%d", k, ScenarioState.TotalTurn, lines);
  PlayContextMusic(kMusicResume, 0);
}

void MarkConfrontationsPlayed() {
  for (int k = 1; k <= kConfrontationCount; k++) EventFlags[400 + k] = 1;
}

void RunBattleStartDialogue(int attacker, int defender) {
  for (int k = 1; k <= kConfrontationCount; k++) {
    // Scenes are tried in order 1..15, and more than one can play at the same battle start.
    if (EventFlags[400 + k] == 0) RunConfrontationScene(k, attacker, defender);
  }
}
