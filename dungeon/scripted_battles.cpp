/*
 * Holds one script row per event code and plays it for a dungeon event object. RunBattleScript
 * finds the row of a Kind 3 object's content. It plays the scene by walking the row's step string,
 * fights the row's group in the work encounter, and on a survived battle clears the object and
 * grants the reward. Notices and lines come from event texts keyed by "battle.<code>.<part>";
 * while the hook is set they go to it instead of the screen. Each scene creates its speaker
 * characters and deletes them before it returns.
 */
#include "dungeon/scripted_battles.h"

#include <cstdint>
#include <cstdio>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/event_texts.h"

void (*BattleScriptTextHook)(int kind, int speaker, const char* text, int style) = nullptr;

namespace {

// Speakers and bubble characters are created in this country and deleted when their scene ends.
constexpr int kSpeakerCountry = 199;
constexpr int kSoundSceneOpens = 30, kSoundItemFound = 31;
constexpr int kSentrySound = 127, kGuardianSound = 128;
constexpr int kFlagGuardedHall = 7;
constexpr int kVampire = 570, kGirl = 571;

// Columns: code, opening, speaker template, scene steps, encounter group, music, reward.
// FindBattleScript returns the first row with a code. Row 43 names the vampire, but RunScene
// creates no speaker for it, because its B step creates both characters itself.
const BattleScript kScripts[] = {
    {1, kOpeningStop, 0, "TTT", 1000, 2, kRewardPrestige},
    {2, kOpeningStop, 506, "TTTTTLTLT", 1001, 2, kRewardPrestige},
    {4, kOpeningSilence, 510, "TTTLLC", 1002, 2, kRewardClosing},
    {5, kOpeningSilence, 513, "TTlLTl", 1003, 2, kRewardPrestige},
    {6, kOpeningStop, 0, "TTTT", 1006, 2, kRewardPrestige},
    {10, kOpeningNone, 0, "", 1007, 2, kRewardNone},
    {11, kOpeningNone, 0, "", 1008, 2, kRewardNone},
    {12, kOpeningSilence, 533, "TLL", 1010, 2, kRewardPrestige},
    {13, kOpeningSilence, 0, "TTTT", 1011, 2, kRewardPrestige},
    {14, kOpeningSilence, 539, "TLLL", 1012, 2, kRewardPrestige},
    {19, kOpeningSilence, 542, "TLTL", 1013, 2, kRewardPrestige},
    {20, kOpeningNone, 0, "", 1014, 1, kRewardFirstKey},
    {21, kOpeningNone, 0, "", 1015, 1, kRewardSecondKey},
    {23, kOpeningSilence, 547, "SLLLL", 1017, 2, kRewardPrestige},
    {24, kOpeningSilence, 506, "SLLL", 1018, 2, kRewardPrestige},
    {25, kOpeningSilence, 552, "LSSSl", 1019, 2, kRewardPrestige},
    {26, kOpeningSilence, 556, "L", 1021, 2, kRewardNone},
    {27, kOpeningSilence, 554, "LLL", 1020, 2, kRewardPrestige},
    {28, kOpeningSilence, 559, "SLLLC", 1022, 2, kRewardPrestige},
    {35, kOpeningNone, 0, "", 1024, 2, kRewardGuardedHall},
    {36, kOpeningNone, 0, "", 1025, 2, kRewardNone},
    {37, kOpeningNone, 0, "", 1006, 2, kRewardNone},
    {38, kOpeningNone, 0, "", 1011, 2, kRewardNone},
    {39, kOpeningNone, 0, "", 1017, 2, kRewardNone},
    {40, kOpeningNone, 0, "", 1007, 2, kRewardNone},
    {41, kOpeningSilence, kGirl, "SLSLC", 1026, 2, kRewardClosing},
    {42, kOpeningSilence, kVampire, "SLSL", 1026, 2, kRewardClosing},
    {43, kOpeningSilence, kVampire, "B", 1027, 2, kRewardPrestige},
    {44, kOpeningNone, 0, "", 1024, 2, kRewardNone},
    {45, kOpeningNone, 0, "", 1007, 2, kRewardNone},
    {46, kOpeningNone, 0, "", 1008, 2, kRewardNone},
    {47, kOpeningNone, 0, "", 1028, 2, kRewardNone},
    {48, kOpeningSilence, 576, "LTLLL", 1029, 2, kRewardClosing},
};

const char* Text(int code, const char* part) {
  char key[48];
  // Keys look like battle.12.2; snprintf cuts any key longer than 47 characters.
  std::snprintf(key, sizeof key, "battle.%d.%s", code, part);
  return EventText(key);
}
const char* StepText(int code, int n) {
  char part[16];
  std::snprintf(part, sizeof part, "%d", n);
  return Text(code, part);
}

// One frame of the dungeon view after each notice or line.
void Pause() { RunDungeonFrames(1); }

// Shown through BattleScriptTextHook when it is set.
bool Hooked(int kind, int speaker, const char* text, int style) {
  if (BattleScriptTextHook == nullptr) return false;
  BattleScriptTextHook(kind, speaker, text, style);
  return true;
}

// The speaker of a scene: a character of country 199 in face slot 60 over
// the dimmed view. A speaker who cannot be created says nothing.
struct Speaker {
  int character = 0;
  void Create(int templateId) {
    // A template of 0 or a failed creation leaves character 0, and Say then does nothing, so rows
    // that are narration only need no checks.
    character = templateId > 0 ? CreateCharacterFromTemplate(templateId, kSpeakerCountry) : 0;
    if (character != 0) LoadCharacterFace(character, kEventSpeakerFaceSlot, 0);
  }
  void Say(const char* text, int style) const {
    if (character == 0) return;
    if (!Hooked('L', character, text, style))
      ShowSpeechLine(text, character, style, kEventSpeakerFaceSlot, -1, 330);
    Pause();
  }
  // This is kept apart from Delete because event 4's closing frees the face before its notices and
  // deletes the character later.
  void FreeFace() const {
    if (FaceSlotLoaded[kEventSpeakerFaceSlot]) FreeFaceSlot(kEventSpeakerFaceSlot);
  }
  void Delete() {
    if (character != 0) DeleteCharacter(character);
    character = 0;
  }
};

void ShowText(const char* text) {
  if (!Hooked('T', 0, text, 0)) ShowTextNotice(text);
  Pause();
}
void ShowScene(const char* text) {
  if (!Hooked('S', 0, text, 0)) ShowSceneNotice(text);
  Pause();
}

// The four lines of event 43 in two bubbles, the vampire first.
void RunTwoBubbles(int code) {
  Speaker vampire, girl;
  vampire.character = CreateCharacterFromTemplate(kVampire, kSpeakerCountry);
  girl.character = CreateCharacterFromTemplate(kGirl, kSpeakerCountry);
  const int slots[2] = {
      vampire.character != 0 ? AddSpeechBubble("", vampire.character, 100, 150, 0, 0) : -1,
      girl.character != 0 ? AddSpeechBubble("", girl.character, 700, 300, 1, 0) : -1};
  // Lines alternate: 1 and 3 go to the vampire's bubble, 2 and 4 to the girl's. A bubble that
  // could not be added skips its lines.
  for (int n = 1; n <= 4; n++) {
    const int slot = slots[(n - 1) % 2];
    if (slot < 0) continue;
    SetSpeechBubble(StepText(code, n), 0, slot);
    if (!Hooked('B', SpeechBubbles[slot].Speaker, StepText(code, n), 0)) ShowSpeechBubbles();
    SpeechBubbles[slot].Front = 0;
  }
  ClearSpeechBubbles(-1);
  Pause();
  ScenarioState.DimBackground = 0;
  Sleep(100);
  vampire.Delete();
  girl.Delete();
}

// The scene before the battle; 0 when the player refused and was pushed back.
int RunScene(const BattleScript& s) {
  const int code = s.Code;
  // A stop opening passes 0, the others 1.
  FadeOutMusic(0, s.Opening == kOpeningStop ? 0 : 1);
  Speaker speaker;
  if (code != 43) speaker.Create(s.Speaker);
  ScenarioState.DimBackground = 1;
  // Events 26 and 27 open with two loaded sounds instead of the usual cue and unload them after
  // the scene.
  const bool machine = code == 26 || code == 27;
  if (machine) {
    LoadSoundEffect(kSentrySound);
    LoadSoundEffect(kGuardianSound);
    PlaySoundEffect(kSentrySound, 0, 0);
    PlaySoundEffect(kGuardianSound, 0, 0);
  } else {
    PlaySoundEffect(kSoundSceneOpens, 0, 0);
  }
  // n counts only text and line steps, so B and C take no number. Code 4's TTTLLC reads battle.4.1
  // to battle.4.5, then asks. go 0 skips the remaining steps.
  int n = 0, go = 1;
  for (const char* step = s.Scene; *step != 0 && go; step++) {
    switch (*step) {
      case 'T':
        ShowText(StepText(code, ++n));
        break;
      case 'S':
        ShowScene(StepText(code, ++n));
        break;
      case 'L':
      case 'l':
        speaker.Say(StepText(code, ++n), *step == 'l' ? 1 : 0);
        break;
      case 'B':
        RunTwoBubbles(code);
        break;
      case 'C':
        // Event 4 goes on for answers 1 and 3; otherwise it ends the scene after the leave line.
        // Event 28 goes on whatever the answer. Other events go on only for answer 1 and otherwise
        // end without a line.
        if (code == 4) {
          const int c = AskChoice("0", "そうだ！", "滅相もありませぬ！", "宝をよこせ");
          if (c == 1 || c == 3) {
            speaker.Say(Text(code, c == 1 ? "yes" : "treasure"), 1);
          } else {
            speaker.Say(Text(code, "leave"), 0);
            go = 0;
          }
        } else if (code == 28) {
          const int c = AskChoice("0", "思う。", "微塵も。", "0");
          speaker.Say(Text(code, c == 1 ? "yes" : "no"), 1);
        } else {
          const int c = AskChoice("0", "帰らない。", "帰る。", "0");
          if (c == 1) {
            speaker.Say(Text(code, "stay"), 0);
          } else {
            go = 0;
          }
        }
        break;
      default:
        break;
    }
  }
  // The short wait comes only when the scene ran to its end.
  if (go && (machine || code == 28 || code == 41 || code == 42 || code == 48)) Sleep(100);
  // Cleanup runs on both outcomes, so a refusal leaves no speaker, face or dimming behind.
  speaker.Delete();
  speaker.FreeFace();
  ScenarioState.DimBackground = 0;
  if (machine) {
    UnloadSoundEffect(kSentrySound);
    UnloadSoundEffect(kGuardianSound);
  }
  if (go) return 1;
  // On a refusal the music returns, the party is pushed back and there is no battle.
  FadeInMusic(0);
  PushPartyBack();
  return 0;
}

// Events 4, 41, 42 and 48 after a survived battle.
void RunClosingScene(const BattleScript& s) {
  const int code = s.Code;
  FadeOutMusic(0, 1);
  Speaker speaker;
  speaker.Create(s.Speaker);
  ScenarioState.DimBackground = 1;
  // Event 48 speaks its first closing line in the second style and shows no third scene notice.
  speaker.Say(Text(code, "close.1"), code == 48 ? 1 : 0);
  speaker.Say(Text(code, "close.2"), 0);
  // Event 4 frees the face before its notices and sets the old castle key flag.
  if (code == 4) {
    speaker.FreeFace();
    ShowText(Text(code, "close.3"));
    RunDungeonFrames(5);
    ShowText(Text(code, "close.4"));
    PlaySoundEffect(kSoundItemFound, 0, 0);
    ShowText("古城の鍵を手に入れた。");
    EventFlags[kFlagOldCastleKey] = 1;
    ScenarioState.DimBackground = 0;
    speaker.Delete();
  } else {
    if (code != 48) ShowScene(Text(code, "close.3"));
    ScenarioState.DimBackground = 0;
    speaker.Delete();
    speaker.FreeFace();
  }
  FadeInMusic(0);
}

void GiveKey(const BattleScript& s, int flag) {
  ShowText(Text(s.Code, "key"));
  PlaySoundEffect(kSoundItemFound, 0, 0);
  ShowText("城の鍵を手に入れた。");
  EventFlags[flag] = 1;
}

}  // namespace

const BattleScript* FindBattleScript(int code) {
  for (const BattleScript& s : kScripts) {
    if (s.Code == code) return &s;
  }
  return nullptr;
}

const BattleScript* BattleScripts(int* count) {
  *count = static_cast<int>(sizeof kScripts / sizeof kScripts[0]);
  return kScripts;
}

void RunBattleScript(int object) {
  // Only in-range objects of Kind 3 run; an unknown content code or no exploring division does
  // nothing.
  if (object < 0 || object >= kDungeonObjectRows || DungeonObjects[object].Kind != 3) return;
  const BattleScript* s = FindBattleScript(DungeonObjects[object].Content);
  const int party = ExploringDivision();
  if (s == nullptr || party == 0) return;
  // The country is read before the battle, and the prestige goes to it.
  const int country = Divisions[party].Country;
  // A row with an empty scene goes straight to battle; a refused scene returns and keeps the
  // object.
  if (s->Scene[0] != 0 && !RunScene(*s)) return;
  int32_t* w = DungeonEncounters[kWorkEncounter].Words;
  // The work encounter gets the row's group with awareness 0, and is cleared after the fight
  // whatever its outcome.
  w[kEncounterGroup] = s->Group;
  w[kEncounterAwareness] = 0;
  // A battle that could not be fought keeps the object and gives nothing.
  const int fought = RunDungeonEncounter(kWorkEncounter, 1, s->Music);
  ClearEncounter(kWorkEncounter);
  // A battle cut short by the window closing counts as not fought.
  if (!fought || QuitFlag) return;
  // A division whose Status fell below 1 gets nothing, and the object stays.
  if (Divisions[party].Status < 1) return;
  ClearEventObject(object);
  switch (s->Reward) {
    case kRewardPrestige:
      if (IsCountryId(country)) {
        // The sum is formed in 64 bits before Clamp32, so adding 100 cannot wrap during the
        // addition.
        Countries[country].Prestige =
            Clamp32(static_cast<int64_t>(Countries[country].Prestige) + 100);
        ClampCountryValues(country);
      }
      break;
    case kRewardClosing:
      RunClosingScene(*s);
      break;
    case kRewardFirstKey:
      GiveKey(*s, kFlagFirstCastleKey);
      break;
    case kRewardSecondKey:
      GiveKey(*s, kFlagSecondCastleKey);
      break;
    case kRewardGuardedHall:
      EventFlags[kFlagGuardedHall] = 1;
      break;
    default:
      break;
  }
}
