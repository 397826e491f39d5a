/*
 * Runs the quest town's tavern, where created characters (profile kinds 1 and 2) are made, edited,
 * registered, inspected and moved into and out of parties. Each frame, RunTavern draws the
 * hostess's portrait and a menu of up to ten entries, then passes a click to RunTavernEntry, which
 * opens the editor, a character list or the party commands. The lists are built by
 * BuildCreatedCharacterList and BuildPartyMemberList, shown sorted, and loop until the player
 * leaves. Party changes update both the character's state and the division's member array, then
 * recount the country's resources and reload the party's faces.
 */
#include "quest/quest_tavern.h"

#include <cstdio>
#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/character_editor.h"
#include "quest/quest_hooks.h"
#include "quest/quest_party.h"
#include "quest/quest_town.h"
#include "roster/character_detail.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/registration.h"

namespace {

// Written into a list entry's second word to show that character grey.
constexpr int kGreyed = 1;
constexpr int kListView = 1;  // class, level, Hp, Ap, the six stats, Life and cost

int IsCreatedKind(int character) {
  const int kind = CharacterProfiles[character].Kind;
  return kind == 1 || kind == 2;
}

void ClearList(ListEntry* list) {
  std::memset(list, 0, sizeof(ListEntry) * kCharacterListCapacity);
}

// Shows the list sorted, from the pointer at (10, 30); the chosen character,
// or 0 or less when the player left.
int ShowList(ListEntry* list, ListState* view) {
  MoveMouse(10, 30);
  // The view's fourth word selects the list's columns and is set again on every show.
  view->Words[3] = kListView;
  SortCharacterList(list, view);
  return RunCharacterListScreen(list, view);
}

void ReloadPartyFaces(int party) {
  if (QuestHooks.LoadDivisionFaces != nullptr) QuestHooks.LoadDivisionFaces(party);
}

}  // namespace

int IsCreatedCharacterInPlay(int character) {
  return IsCharacterId(character) && CharacterStates[character].Status > 0 &&
         IsCreatedKind(character);
}

// Counts by PersonalId rather than by status, so a character with a personal id counts toward
// kCreationCap whatever its status.
int CountCreatedCharacters() {
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId; c++)
    n += CharacterProfiles[c].PersonalId > 0 && IsCreatedKind(c);
  return n;
}

void BuildCreatedCharacterList(ListEntry* list, int mode) {
  ClearList(list);
  int n = 0;
  // At most capacity - 1 entries are filled, so the zeroed last entry always stays zero.
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    if (!IsCreatedCharacterInPlay(c)) continue;
    list[n][0] = c;
    // In register mode, a character already found in the registry is listed grey.
    if (mode == kCreatedListRegister && FindRegistryEntry(c) > 0) list[n][1] = kGreyed;
    n++;
  }
}

void BuildPartyMemberList(int party, int mode, ListEntry* list) {
  ClearList(list);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    if (!IsCreatedCharacterInPlay(c)) continue;
    const int division = CharacterStates[c].Division;
    // Remove mode lists only members of the given party, and none when party is 0 or less. Add
    // mode lists every created character in play, grey when already in any division.
    if (mode == kPartyMemberRemove && (division != party || party <= 0)) continue;
    list[n][0] = c;
    if (mode == kPartyMemberAdd && division > 0) list[n][1] = kGreyed;
    n++;
  }
}

int PlaceCreatedCharacter(int workSlot) {
  if (!IsCharacterId(workSlot)) return 0;
  const int id = FindFreeCharacterSlot();
  // Returns 0 when no free id is found or the free id is the work slot itself. Otherwise the copy
  // becomes a guild character in the quest town, outside any party, and its id is returned.
  if (!IsCharacterId(id) || id == workSlot) return 0;
  CopyCharacter(id, workSlot);
  CharacterState& s = CharacterStates[id];
  s.Status = 1;
  s.Country = kQuestGuild;
  s.Cell = kQuestTownCell;
  s.Base = kQuestTownBase;
  s.Life = kCreatedCharacterLife;
  s.Division = 0;
  s.DivisionSlot = 0;
  s.Position = 0;
  RecountCountryResources(1);
  return id;
}

int AddPartyMember(int party, int character) {
  if (!IsDivisionId(party) || !IsCharacterId(character)) return 0;
  Division& d = Divisions[party];
  int slot = -1;
  // Takes the first empty slot among the party's kQuestPartySize members; a full party returns 0
  // with nothing changed.
  for (int j = 0; j < kQuestPartySize && slot < 0; j++)
    if (d.Members[j] == 0) slot = j;
  if (slot < 0) return 0;
  CharacterState& s = CharacterStates[character];
  s.Division = party;
  s.DivisionSlot = slot;
  s.Position = 0;
  d.Members[slot] = character;
  // Position is zeroed before AssignMemberPosition chooses the new one.
  AssignMemberPosition(party, character);
  RecountCountryResources(1);
  ReloadPartyFaces(party);
  return 1;
}

int RemovePartyMember(int party, int character) {
  if (!IsDivisionId(party) || !IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  const int slot = s.DivisionSlot;
  // Slot 0 is never removed here, and a character state that does not match the division's member
  // array is refused.
  if (s.Division != party || slot <= 0 || slot >= kDivisionMembers ||
      Divisions[party].Members[slot] != character)
    return 0;
  s.Division = 0;
  s.DivisionSlot = 0;
  s.Position = 0;
  Divisions[party].Members[slot] = 0;
  ResetDivisionPositions(party);
  RecountCountryResources(1);
  ReloadPartyFaces(party);
  return 1;
}

int AddOrRemovePartyMember(int party, int mode) {
  static ListEntry list[kCharacterListCapacity];
  ListState view{};
  for (;;) {
    BuildPartyMemberList(party, mode, list);
    const int c = ShowList(list, &view);
    if (c < 1 || !IsCharacterId(c)) return 0;
    if (mode == kPartyMemberAdd) return AddPartyMember(party, c) ? c : 0;
    // A chosen member in slot 0 cannot be removed alone, so the player is asked whether to disband
    // the whole party.
    if (CharacterStates[c].DivisionSlot > 0) return RemovePartyMember(party, c) ? c : 0;
    const int x = MousePosition[0], y = MousePosition[1];
    if (AskYesNo("パーティ解散になりますがよろしいですか？")) {
      DisbandParty(party);
      ReloadPartyFaces(party);
      return c;
    }
    MoveMouse(x, y);
    // After a no, the pointer goes back and the list reopens after 30 ms, unless the game is
    // quitting.
    Sleep(30);
    if (QuitFlag != 0) return 0;
  }
}

int RunCreatedCharacterList(int mode) {
  static ListEntry list[kCharacterListCapacity];
  ListState view{};
  for (;;) {
    BuildCreatedCharacterList(list, mode);
    const int c = ShowList(list, &view);
    // A leave value below 1 is passed back unchanged; a value of 1 or more that is not a character
    // id returns 0.
    if (c < 1 || !IsCharacterId(c)) return c < 1 ? c : 0;
    const int x = MousePosition[0], y = MousePosition[1];
    switch (mode) {
      case kCreatedListEdit:
        RunCharacterEditor(c, kEditorEdit);
        break;
      case kCreatedListRegister:
        // A successful registry choice turns the character into kind 2 and recounts resources. The
        // character is then listed grey in register mode.
        if (ChooseRegistrySlot(c, 1) == 1) {
          CharacterProfiles[c].Kind = 2;
          RecountCountryResources(1);
        }
        break;
      default:
        RunCharacterDetailScreen(c, 1);
        break;
    }
    MoveMouse(x, y);
    if (QuitFlag != 0) return 0;
    Sleep(30);
  }
}

namespace {

// Codes 1..5 are the bottom row and 10..14 the top row; any other hover value opens a member card.
enum TavernCode {
  kTavernCreate = 1,
  kTavernEdit = 2,
  kTavernRegister = 3,
  kTavernInspect = 4,
  kTavernParty = 5,
  kTavernTalk = 10,
  kTavernForm = 11,
  kTavernAdd = 12,
  kTavernRemove = 13,
  kTavernChangeParty = 14,
};

constexpr int kHostessLineBytes = 128;

const char kGreeting[] = "いらっしゃ～い！@n今日は何の用かしら？";
const char kGoodLuck[] = "新しいパーティね。@n気をつけていってらっしゃい！";
const char kSeeOff[] = "さん、@nいってらっしゃ～い！";
const char kRest[] = "さん、@nしばらくここで@nゆっくり休んでいってね。";

// The two lines of each talk topic, in the menu's order.
const char* const kTalkTopics[4] = {"迷宮について", "伝説の城について", "沈んだ王国について",
                                    "あなたについて"};
const char* const kTalkLines[4][2] = {
    {"街の外れの迷宮は地下２０階まで続いているそうよ。",
     "深く潜るほど魔物も強くなるわ。@n無理はしないでね。"},
    {"迷宮の一番奥には伝説の城が眠っているって噂よ。", "城の主を倒した者はまだいないんですって。"},
    {"この街の下には、昔海に沈んだ王国があったそうよ。",
     "迷宮の宝物は、その王国の名残なのかもね。"},
    {"あたし？@nこの酒場を切り盛りしてもう十年になるわ。",
     "冒険者の話を聞くのが何よりの楽しみなの。"},
};

struct TavernState {
  char Line[kHostessLineBytes];
  int PopStep;  // 0..3, started again by each new line
  // Number of created characters, counted on entry and after each creation and compared with
  // kCreationCap.
  int CapCount;
  char TalkHelp[96];
};

void SetHostessLine(TavernState& t, const char* name, const char* line) {
  // snprintf cuts the text at 127 bytes; an empty name gives the bare line.
  std::snprintf(t.Line, sizeof t.Line, "%s%s", name, line);
  t.PopStep = 0;
}

const char* NameOf(int character) {
  return IsCharacterId(character) ? CharacterNames[character].Text : "";
}

// Returns 1 only when all kQuestPartySize member slots are taken. TavernEntryGreyed calls it only
// after checking the party id.
int PartyFull(int party) {
  for (int j = 0; j < kQuestPartySize; j++)
    if (Divisions[party].Members[j] == 0) return 0;
  return 1;
}

int TavernEntryGreyed(const TavernState& t, int code) {
  const int party = ScenarioState.OperatedParty;
  const int hasParty = IsDivisionId(party);
  switch (code) {
    case kTavernAdd:
      return !hasParty || PartyFull(party);
    case kTavernRemove:
      // Remove is grey when the party has no first member.
      return !hasParty || Divisions[party].Members[0] == 0;
    case kTavernParty:
      return !hasParty;
    case kTavernCreate:
      return t.CapCount >= kCreationCap;
    default:
      return 0;
  }
}

// DrawQuestMenu's grey callback receives only the code, so the tavern state reaches it through
// this pointer, which is set just before each draw.
const TavernState* GreyState = nullptr;
int GreyedForMenu(int code) { return TavernEntryGreyed(*GreyState, code); }

// The ten entries in their places; "キャラ登録" is left out while locked.
int BuildTavernEntries(const TavernState& t, QuestMenuEntry* out) {
  static const QuestMenuEntry kTop[] = {
      {kTavernTalk, "話を聞く", 0, 375, nullptr},
      {kTavernForm, "結成", 0, 375, "パーティを作成します。"},
      {kTavernAdd, "加える", 0, 375, "作成したキャラをパーティに加えます。"},
      {kTavernRemove, "外す", 0, 375, "パーティからキャラを外します。"},
      {kTavernChangeParty, "PT変更", 0, 375, "操作するパーティーを変更します。"},
  };
  static const QuestMenuEntry kBottom[] = {
      {kTavernCreate, "キャラ作成", 0, 425, "キャラの作成を行います。"},
      {kTavernEdit, "キャラ編集", 0, 425, "作成済みのキャラ編集を行います。"},
      {kTavernRegister, "キャラ登録", 0, 425, "作成したキャラを登録します。"},
      {kTavernInspect, "キャラ確認", 0, 425, "作成したキャラを確認します。"},
      {kTavernParty, "パーティ", 0, 425, "パーティの情報を確認します。"},
  };
  int n = 0;
  // Top-row entries sit 105 pixels apart from x = 190. The talk entry's help points into
  // t.TalkHelp, so t must outlive the entries.
  for (int i = 0; i < 5; i++) {
    out[n] = kTop[i];
    out[n].X = 190 + 105 * i;
    if (out[n].Code == kTavernTalk) out[n].Help = t.TalkHelp;
    n++;
  }
  int place = 0;
  for (const QuestMenuEntry& e : kBottom) {
    // While EventFlags[7] is 0, the register entry is left out and the later entries close the
    // gap: inspect moves from 505 to 400, party from 610 to 505, and 9 entries are returned
    // instead of 10.
    if (e.Code == kTavernRegister && EventFlags[7] == 0) continue;
    out[n] = e;
    out[n].X = 190 + 105 * place++;
    n++;
  }
  return n;
}

void TalkWithHostess() {
  const int topic = RunPopupMenuEntries(kTalkTopics, 4);
  if (topic < 1 || topic > 4) return;
  for (const char* line : kTalkLines[topic - 1]) {
    // Where the shopkeeper's talk stands: the widest line's panel stays on
    // the screen.
    ShowSpeechLine(line, kHostess, 0, kHostessFaceSlot, 200, 150);
    // A quit between the two lines skips the second line.
    if (QuitFlag != 0) return;
  }
}

void RunTavernEntry(TavernState& t, int code) {
  const int party = ScenarioState.OperatedParty;
  switch (code) {
    case kTavernTalk:
      TalkWithHostess();
      break;
    case kTavernForm:
      // Only a formation that returns 1 changes the hostess's line.
      if (RunPartyFormation() == 1) SetHostessLine(t, "", kGoodLuck);
      break;
    case kTavernAdd: {
      const int c = AddOrRemovePartyMember(party, kPartyMemberAdd);
      if (c > 0) SetHostessLine(t, NameOf(c), kSeeOff);
      break;
    }
    case kTavernRemove: {
      const int c = AddOrRemovePartyMember(party, kPartyMemberRemove);
      if (c > 0) SetHostessLine(t, NameOf(c), kRest);
      break;
    }
    case kTavernChangeParty:
      ChangeOperatedParty();
      break;
    case kTavernCreate:
      RunCharacterEditor(kEditorWorkSlot, kEditorCreate);
      // The cap count is refreshed after the editor, whether or not a character was made.
      t.CapCount = CountCreatedCharacters();
      break;
    case kTavernEdit:
      RunCreatedCharacterList(kCreatedListEdit);
      break;
    case kTavernRegister:
      RunCreatedCharacterList(kCreatedListRegister);
      break;
    case kTavernInspect:
      RunCreatedCharacterList(kCreatedListInspect);
      break;
    case kTavernParty:
      RunPartyCommandMenu(party);
      break;
    default:
      OpenQuestMemberCard(code, 1);
      break;
  }
}

}  // namespace

void RunTavern() {
  // Kept in static storage and cleared at each visit; the entries' help pointer refers into it.
  static TavernState t;
  t = TavernState{};
  MoveMouse(215, 395);
  t.CapCount = CountCreatedCharacters();
  LoadCharacterFace(kHostess, kHostessFaceSlot, 0);
  std::snprintf(t.TalkHelp, sizeof t.TalkHelp, "%sと話をします。", NameOf(kHostess));
  SetHostessLine(t, "", kGreeting);
  // The registration notice shows only once: flag 1 becomes 2. Any nonzero flag keeps the register
  // entry in the menu.
  if (EventFlags[7] == 1) {
    ShowSceneNotice(
        "作成したキャラを登録可能になりました。@n登録すれば他のシナリオでも使用可能になります。");
    EventFlags[7] = 2;
  }
  QuestMenuEntry entries[10];
  while (SceneId == kSceneQuestTown && QuitFlag == 0 && BeginFrame(0, 5)) {
    int hover = DrawQuestScreenBase();
    DrawPortraitMessage(t.Line, kHostess, 200, 150, 0, t.PopStep);
    if (t.PopStep < 3) t.PopStep++;
    // Entries are rebuilt every frame, so the register entry follows the flag as soon as it
    // changes.
    const int count = BuildTavernEntries(t, entries);
    GreyState = &t;
    hover = DrawQuestMenu(entries, count, GreyedForMenu, hover);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      break;
    }
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    RunTavernEntry(t, hover);
    MoveMouse(x, y);
  }
  FreeFaceSlot(kHostessFaceSlot);
}
