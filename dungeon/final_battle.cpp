/*
 * Stages the two scripted fights before the ending. Each event first checks that its object is a
 * kind-3 dungeon object and that an exploring party and a free division exist. It then loads its
 * enemies from the registry as monster-country characters and plays dim-background speech, with
 * lines from the event texts or handed to BattleScriptTextHook when it is set. The enemies are
 * placed in a fresh division and fought through FightDungeonBattle. A win clears the object, and
 * against the demon king it also grants the rewards, sets the defeat flag and switches to the
 * ending scene. The enemy division and characters are removed whatever the result, so a lost fight
 * leaves the event in place for another try.
 */
#include "dungeon/final_battle.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "dungeon/scripted_battles.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/event_texts.h"

namespace {

constexpr int kSoundSceneOpens = 30;
constexpr int kWholeFormMode = 20;  // the battle behaviour of the whole form
constexpr int kUnpersuadable = 4;   // CharacterProfile.Kind
constexpr int kFinalMusic = 3, kGuardianMusic = 2;

// ChooseGuardianScene indexes this table. Entries 0..3 serve scenario 3's countries 1, 3, 5 and 6,
// entry 4 every other country in scenario 3, and entry 5 every other scenario. In the first entry,
// Speakers "0101001" gives seven lines alternating between the two guardians, and ShoutedLast 1
// flags only the seventh.
const GuardianScene kGuardianScenes[] = {
    {"1", {62, 61}, "0101001", 1},      {"3", {63, 64}, "001001", 2},
    {"5", {66, 0}, "0000000", 1},       {"6", {67, 68}, "0100010", 1},
    {"servant3", {71, 0}, "000000", 0}, {"servant", {71, 0}, "000", 0},
};

// Builds the key "<part>.<n>" and looks it up, so part "final.57" with n 2 looks up "final.57.2".
// The parts the callers build fit easily in the 40 bytes.
const char* KeyText(const char* part, int n) {
  char key[40];
  std::snprintf(key, sizeof key, "%s.%d", part, n);
  return EventText(key);
}

// Shown through BattleScriptTextHook when it is set.
bool Hooked(int kind, int speaker, const char* text, int style) {
  // Returning true tells the caller that the line was handed over, so the caller skips its own
  // display.
  if (BattleScriptTextHook == nullptr) return false;
  BattleScriptTextHook(kind, speaker, text, style);
  return true;
}

// A registry character of the monster side in a free slot; 0 when none.
int LoadEnemy(int entry) {
  const int c = FindFreeCharacterSlot();
  if (c == 0) return 0;
  LoadCharacterFromRegistry(entry, c, 0);
  // The country is set at once so that RemoveEnemies deletes the character even when the scene is
  // abandoned before it joins a division, as on the guardians' failure path.
  CharacterStates[c].Country = kMonsterCountry;
  return c;
}

void PlaceInDivision(int c, int division, int slot, int place) {
  // Both directions of the link are kept consistent: the division's slot names the character, and
  // the character records its division, slot and formation place.
  Divisions[division].Members[slot] = c;
  CharacterState& s = CharacterStates[c];
  s.Country = kMonsterCountry;
  s.Division = division;
  s.DivisionSlot = slot;
  s.Position = place;
}

// The enemy division goes and its members with it, but for one the battle
// won over.
void RemoveEnemies(int division, const int* enemies, int count) {
  // A monster division with a leader goes through DisbandDivision, and an empty one is reset to a
  // default Division. Any other id, such as the 0 passed when the guardians never got a division,
  // is left alone.
  if (IsDivisionId(division) && Divisions[division].Country == kMonsterCountry &&
      Divisions[division].Members[0] != 0) {
    DisbandDivision(division);
  } else if (IsDivisionId(division) && Divisions[division].Country == kMonsterCountry) {
    Divisions[division] = Division{};
  }
  // Only characters still of the monster country are deleted, so an enemy that changed sides in
  // the battle is kept. Zero entries are skipped.
  for (int i = 0; i < count; i++) {
    const int c = enemies[i];
    if (c > 0 && CharacterStates[c].Country == kMonsterCountry) DeleteCharacter(c);
  }
}

// One reward into the player's storehouse; a full one is named.
void GiveReward(int country, int item, std::string* log) {
  // A negative result means the storehouse refused the item. The player is told, and the log
  // records the item as "lost<item>", so the log can read for example "244,lost244".
  if (AddItemToStorehouse(country, &ItemNames[item], &ItemTemplates[item]) < 0) {
    char text[128];
    std::snprintf(text, sizeof text, "倉庫がいっぱいで%sを受け取れませんでした。",
                  ItemNames[item].Text);
    ShowNotice(text);
    if (!log->empty()) *log += ',';
    *log += "lost" + std::to_string(item);
    return;
  }
  if (!log->empty()) *log += ',';
  *log += std::to_string(item);
}

// Scenario 3 first gives the player country's treasure, when it has one that nobody owns yet.
// Scenarios 3 to 5 then add FinalRewardCopies copies of item 244, each added on its own, so a full
// storehouse logs each copy it refused.
void GiveFinalRewards(int player, std::string* log) {
  if (!IsCountryId(player)) return;
  const int scenario = ScenarioState.ScenarioNumber;
  if (scenario == 3) {
    const int item = CountryTreasureItem(player);
    if (item > 0 && !IsUniqueItemOwned(item)) GiveReward(player, item, log);
  }
  if (scenario >= 3 && scenario <= 5) {
    const Country& k = Countries[player];
    const int n = FinalRewardCopies(k.Prestige, ScenarioState.HardMode, k.Infamy);
    for (int i = 0; i < n; i++) GiveReward(player, kFinalRewardItem, log);
  }
}

}  // namespace

int DemonKingForm(int revivalTurns) {
  // Below 30 revival turns this returns the weak form's entry, and from 30 on the whole form's.
  return revivalTurns < kWholeFormTurns ? kDemonKingWeak : kDemonKingWhole;
}

int LoadDemonKing(int character, int revivalTurns) {
  const int form = DemonKingForm(revivalTurns);
  LoadCharacterFromRegistry(form, character, 0);
  CharacterProfile& p = CharacterProfiles[character];
  CharacterState& s = CharacterStates[character];
  p.Kind = kUnpersuadable;
  s.Country = kMonsterCountry;
  if (form == kDemonKingWhole) {
    p.OperationMode = kWholeFormMode;
    s.MonsterValues[0] = 232;
    s.MonsterValues[1] = 1000;
    // Growth counts whole tens of turns past 30: turns 30..39 give 0 steps, and 55 gives 2, so
    // +1000 HP and +4 to each base stat. The sums are worked in 64 bits and passed through
    // Clamp32.
    const int64_t steps = (static_cast<int64_t>(revivalTurns) - kWholeFormTurns) / 10;
    p.BaseHp = Clamp32(p.BaseHp + 500 * steps);
    for (int32_t* stat : {&p.BaseStr, &p.BaseVit, &p.BaseDex, &p.BaseAgi, &p.BaseMag, &p.BaseCom})
      *stat = Clamp32(*stat + 2 * steps);
    // Only the whole form is recalculated, because only its base values changed; the weak form is
    // used as loaded.
    RecalculateCharacter(character, 1);
  }
  return form;
}

int FinalRewardCopies(int prestige, int hardMode, int infamy) {
  // Prestige 7500..9999 gives 1 and 10000 or more gives 2. Hard mode adds 1 only from 7500, and
  // infamy of 500 or more takes 1 away. For example, prestige 8000 in hard mode with infamy 600
  // gives 1 + 1 - 1 = 1, while prestige 5000 with infamy 600 gives -1, returned as 0.
  int n = prestige >= 10000 ? 2 : prestige >= 7500 ? 1 : 0;
  if (hardMode == 1 && prestige >= 7500) n++;
  if (infamy >= 500) n--;
  return n > 0 ? n : 0;
}

int CountryTreasureItem(int country) {
  static const int kItems[9] = {0, 11, 115, 113, 111, 112, 114, 116, 117};
  // Any country outside 1..8 gives 0, as does entry 0, so callers read 0 as having no treasure.
  return country >= 1 && country <= 8 ? kItems[country] : 0;
}

const GuardianScene& ChooseGuardianScene(int scenario, int playerCountry) {
  // Only scenario 3 varies by player country. Its countries without a scene of their own share
  // entry 4, and every other scenario uses entry 5.
  if (scenario == 3) {
    switch (playerCountry) {
      case 1:
        return kGuardianScenes[0];
      case 3:
        return kGuardianScenes[1];
      case 5:
        return kGuardianScenes[2];
      case 6:
        return kGuardianScenes[3];
      default:
        return kGuardianScenes[4];
    }
  }
  return kGuardianScenes[5];
}

void RunDemonKingEvent(int object) {
  // Only a kind-3 object inside the table starts the event; anything else returns before any state
  // changes.
  if (object < 0 || object >= kDungeonObjectRows || DungeonObjects[object].Kind != 3) return;
  const int party = ExploringDivision();
  const int player = ScenarioState.PlayerCountry;
  const int king = FindFreeCharacterSlot();
  const int division = FindFreeDivisionSlot();
  // Without a free character or division the demon king waits.
  if (party == 0 || king == 0 || division == 0) return;

  // The background stays dimmed through the three speech lines and is restored before the battle.
  ScenarioState.DimBackground = 1;
  FadeOutMusic(0, 0);
  RunDungeonFrames(1);
  PlaySoundEffect(kSoundSceneOpens, 0, 0);

  const int form = LoadDemonKing(king, ScenarioState.RevivalTurns);

  LoadCharacterFace(king, kEventSpeakerFaceSlot, 0);
  char part[16];
  // Lines come from the keys final.<form>.1..3, so each form has its own speech.
  std::snprintf(part, sizeof part, "final.%d", form);
  for (int n = 1; n <= 3; n++) {
    const char* text = KeyText(part, n);
    if (!Hooked('L', king, text, 0)) ShowSpeechLine(text, king, 0, kEventSpeakerFaceSlot, -1, 330);
    RunDungeonFrames(1);
  }
  ScenarioState.DimBackground = 0;
  if (FaceSlotLoaded[kEventSpeakerFaceSlot]) FreeFaceSlot(kEventSpeakerFaceSlot);

  // The country is set before the king is placed, because RemoveEnemies handles only divisions of
  // the monster country.
  Divisions[division].Country = kMonsterCountry;
  PlaceInDivision(king, division, 0, 1);
  const int result = FightDungeonBattle(party, division, 0, 0, kFinalMusic);
  std::string rewards;
  // A win counts only when the battle returns 1 and the game is not quitting. Otherwise the object
  // stays and nothing is granted.
  const bool won = result == 1 && !QuitFlag;
  if (won) {
    ClearEventObject(object);
    GiveFinalRewards(player, &rewards);
    EventFlags[kFlagDemonKingDefeated] = 1;
    // The scene switches here, but the log and cleanup below still run first.
    SceneId = kSceneEnding;
  }
  StoryLog("final form=%d result=%d rewards=%s", form, result,
           rewards.empty() ? "none" : rewards.c_str());
  // The king is deleted whatever the outcome, so a later attempt loads him anew with the form that
  // the revival counter then gives.
  RemoveEnemies(division, &king, 1);
}

void RunGuardiansEvent(int object) {
  if (object < 0 || object >= kDungeonObjectRows || DungeonObjects[object].Kind != 3) return;
  const int party = ExploringDivision();
  const int division = FindFreeDivisionSlot();
  if (party == 0 || division == 0) return;
  const GuardianScene& scene =
      ChooseGuardianScene(ScenarioState.ScenarioNumber, ScenarioState.PlayerCountry);
  // A second registry entry of 0 means a single guardian.
  const int count = scene.Guardians[1] > 0 ? 2 : 1;
  int guardians[2] = {};
  for (int i = 0; i < count; i++) {
    guardians[i] = LoadEnemy(scene.Guardians[i]);
    if (guardians[i] == 0) {
      // Not every guardian found a slot: nothing happens and the event stays.
      RemoveEnemies(0, guardians, i);
      return;
    }
  }

  ScenarioState.DimBackground = 1;
  FadeOutMusic(0, 0);
  RunDungeonFrames(1);
  PlaySoundEffect(kSoundSceneOpens, 0, 0);
  int slots[2] = {-1, -1};
  // Two guardians get bubbles at fixed positions, in slots 0 and 1 to match the speaker digits. A
  // single guardian gets coordinates -1, -1.
  if (count == 2) {
    slots[0] = AddSpeechBubble("", guardians[0], 100, 150, 0, 0);
    slots[1] = AddSpeechBubble("", guardians[1], 700, 300, 1, 0);
  } else {
    slots[0] = AddSpeechBubble("", guardians[0], -1, -1, 0, 0);
  }
  char part[24];
  std::snprintf(part, sizeof part, "guard.%s", scene.Key);
  const int lines = static_cast<int>(std::char_traits<char>::length(scene.Speakers));
  for (int n = 1; n <= lines; n++) {
    // Each Speakers character is a digit choosing the bubble. A line whose bubble slot is still -1
    // is skipped.
    const int who = scene.Speakers[n - 1] - '0';
    const int slot = slots[who];
    const int flag = n > lines - scene.ShoutedLast ? 1 : 0;
    if (slot < 0) continue;
    const char* text = KeyText(part, n);
    SetSpeechBubble(text, flag, slot);
    if (!Hooked('B', guardians[who], text, flag)) ShowSpeechBubbles();
    SpeechBubbles[slot].Front = 0;
  }
  // All bubbles are cleared once the speech ends, before the background is undimmed.
  ClearSpeechBubbles(-1);
  RunDungeonFrames(1);
  ScenarioState.DimBackground = 0;

  Divisions[division].Country = kMonsterCountry;
  for (int i = 0; i < count; i++) {
    // A lone guardian stands at place 1 in slot 0; a pair stands at places 2 and 3 in slots 0 and
    // 1.
    PlaceInDivision(guardians[i], division, i, count == 1 ? 1 : 2 + i);
  }
  const int result = FightDungeonBattle(party, division, 0, 0, kGuardianMusic);
  // Only a win clears the object; no reward or flag follows the guardians.
  if (result == 1 && !QuitFlag) ClearEventObject(object);
  StoryLog("guardians scene=%s result=%d", scene.Key, result);
  RemoveEnemies(division, guardians, count);
}
