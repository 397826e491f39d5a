/*
 * Starts and runs the quest town and holds the drawing pieces other quest screens share.
 * StartQuestMode sets the guild as the player's country and the scene to the town. It then either
 * loads the quest save or sets up a new quest, and in that case loads the two backdrops.
 * RunQuestTown loops while the scene stays the town: DrawQuestScreenBase yields the division panel
 * hook's hover code, DrawQuestMenu replaces it with a menu code when an active entry is under the
 * pointer, and a left click passes the result to RunTownEntry. Codes that are not menu codes fall
 * through to OpenQuestMemberCard. The backdrop handles and their loaded flags are shared globals
 * that the load and release functions keep in step.
 */
#include "quest/quest_town.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "quest/quest_party.h"
#include "quest/quest_return.h"
#include "quest/quest_saves.h"
#include "quest/quest_shop.h"
#include "quest/quest_tavern.h"
#include "roster/character_detail.h"
#include "roster/roster_rules.h"

// Function pointers set outside this file; every use here checks for null before calling.
QuestHookSet QuestHooks;

// -1 means no handle is held for that backdrop.
int QuestTownBackdrops[2] = {-1, -1};
// Set to 1 once a load has been tried, even a failed one. Because the load skips a slot only when
// the flag is 1 and the handle is valid, a failed load is retried on the next call.
int32_t QuestTownBackdropLoaded[2];

namespace {

constexpr int kGuild = 1;
constexpr int kNewQuestFund = 10000;

// The shop's starting pool: item id and copies, in this order.
struct PoolStock {
  int Item, Copies;
};
// Each row is stored Copies times in table order. That makes 4×10 + 13×2 + 1 = 67 StoreItem calls
// for a new quest.
constexpr PoolStock kStartingPool[] = {
    {10, 10}, {27, 10}, {21, 10}, {19, 10}, {1, 2}, {8, 2}, {16, 2},  {33, 2},  {4, 2},
    {17, 2},  {5, 2},   {2, 2},   {6, 2},   {7, 2}, {3, 2}, {230, 2}, {223, 2}, {245, 1},
};

// Hover codes of the town menu. Any other hover code, such as a member card code from the division
// panel hook, reaches the default branch of RunTownEntry.
enum TownCode {
  kTavern = 1,
  kShop = 2,
  kExplore = 3,
  kParty = 4,
  kChangeParty = 5,
  kSave = 10,
  kLoad = 11,
  kSettings = 12,
  kToTitle = 13,
  kQuit = 14,
};

// Two rows of five boxes at y 375 and 425, stepping 105 from x 190. The boxes are 100 wide, so
// they never overlap and at most one is under the pointer.
constexpr QuestMenuEntry kTownEntries[] = {
    {kTavern, "酒場", 190, 375, "キャラの作成や編集を行います。"},
    {kShop, "武具店", 295, 375, "アイテムの購入や売買を行います。"},
    {kExplore, "探索", 400, 375, "迷宮探索を行います。"},
    {kParty, "パーティ", 505, 375, "パーティーの情報を確認します。"},
    {kChangeParty, "PT変更", 610, 375, "操作するパーティーを変更します。"},
    {kSave, "セーブ", 190, 425, "現在の状態を保存します。"},
    {kLoad, "ロード", 295, 425, "セーブした所から再開します。"},
    {kSettings, "環境設定", 400, 425, "ゲームの様々な設定を変更します。"},
    {kToTitle, "タイトルへ", 505, 425, "タイトル画面へ戻ります。"},
    {kQuit, "ゲーム終了", 610, 425, "ゲームを終了します。"},
};

// Explore and Party are greyed while no party is operated. DrawQuestMenu never reports a grey
// entry as hovered, so clicks on them do nothing.
int TownEntryGreyed(int code) {
  return (code == kExplore || code == kParty) && ScenarioState.OperatedParty == 0;
}

// The base in which the guild's sovereign stands, 0 when none.
int GuildSovereignBase() {
  // The sovereign id and the base are both range-checked, so a missing sovereign or a sovereign
  // outside a base both give 0.
  const int sovereign = Countries[kGuild].Sovereign;
  if (!IsCharacterId(sovereign)) return 0;
  const int base = CharacterStates[sovereign].Base;
  return IsBaseId(base) ? base : 0;
}

// Runs a town entry; 1 when the town must return at once (a load).
int RunTownEntry(int code) {
  const int party = ScenarioState.OperatedParty;
  switch (code) {
    case kShop:
      RunQuestShop();
      return 0;
    case kTavern:
      RunTavern();
      return SceneId != kSceneQuestTown;
    case kExplore:
      // Exploration starts only for a valid division with a leader in member slot 0; otherwise
      // nothing runs and the scene is unchanged.
      if (IsDivisionId(party) && IsCharacterId(Divisions[party].Members[0])) RunExplorationStart();
      return SceneId != kSceneQuestTown;
    case kParty:
      RunPartyCommandMenu(party);
      return 0;
    case kChangeParty:
      ChangeOperatedParty();
      return SceneId != kSceneQuestTown;
    case kSave:
      if (AskYesNo("セーブしますか？")) SaveQuestGame();
      return 0;
    case kLoad:
      if (!AskYesNo("ロードしますか？")) return 0;
      // LoadQuestGame's own result decides whether the town returns.
      return LoadQuestGame();
    case kSettings:
      if (QuestHooks.RunSettingsScreen != nullptr) QuestHooks.RunSettingsScreen();
      return 0;
    case kToTitle:
      if (!AskYesNo("タイトルに戻りますか？")) return 0;
      // Both title and quit return 1 so that RunQuestTown leaves its loop at once instead of
      // waiting for the next frame check.
      SceneId = kSceneReturnToTitle;
      return 1;
    case kQuit:
      if (!AskYesNo("ゲームを終了しますか？")) return 0;
      QuitFlag = 1;
      return 1;
    default:
      // A code outside the menu is treated as a member card code; OpenQuestMemberCard ignores any
      // code that does not map to a member slot.
      OpenQuestMemberCard(code, 0);
      return 0;
  }
}

}  // namespace

// A slot that already holds a valid handle is kept; any other slot is reloaded.
void LoadQuestTownBackdrops() {
  for (int i = 0; i < 2; i++) {
    if (QuestTownBackdropLoaded[i] == 1 && QuestTownBackdrops[i] >= 0) continue;
    char path[32] = "gdata\\bhai00.bmp";
    // Index 11 is the second digit of "bhai00", so i 0 and 1 give bhai00.bmp and bhai01.bmp.
    path[11] = static_cast<char>('0' + i);
    QuestTownBackdrops[i] = LoadImageToHandle(path, 0);
    QuestTownBackdropLoaded[i] = 1;
  }
}

// Deletes only the handles that were loaded, then resets both slots so that the next
// LoadQuestTownBackdrops loads them again.
void ReleaseQuestTownBackdrops() {
  for (int i = 0; i < 2; i++) {
    if (QuestTownBackdropLoaded[i] == 1 && QuestTownBackdrops[i] >= 0)
      DeleteImage(QuestTownBackdrops[i]);
    QuestTownBackdrops[i] = -1;
    QuestTownBackdropLoaded[i] = 0;
  }
}

void SetUpNewQuest() {
  Countries[kGuild].Fund = kNewQuestFund;
  for (const PoolStock& p : kStartingPool) {
    for (int n = 0; n < p.Copies; n++) {
      // StoreItem gets a pointer to this local copy of the name, not to the ItemNames entry, for
      // each stored copy.
      ItemName name = ItemNames[p.Item];
      StoreItem(0, kStoreQuestPool, &name, &ItemTemplates[p.Item]);
    }
  }
}

void StartQuestMode() {
  CurrentCountry = kGuild;
  ScenarioState.PlayerCountry = kGuild;
  ScenarioState.TimeOfDay = 4;
  ScenarioState.TurnPhase = 3;
  ScenarioState.QuestMode = 1;
  ScenarioState.ScenarioNumber = 1;
  SceneId = kSceneQuestTown;
  BackgroundMode = kBackgroundQuestTown;
  MapViewMode = 0;
  const int base = GuildSovereignBase();
  // The map is centred only when the guild's sovereign stands in a valid base.
  if (base > 0) CenterMapOnCell(Bases[base].Cell);

  // A set that cannot be loaded was told of at the title, which set up a
  // new quest instead.
  if (SystemRecord.QuestSaveExists == 1 && IsQuestSaveLoadable() && LoadQuestGame()) return;
  // Reached when there is no save, when it is not loadable, or when LoadQuestGame returned 0. A
  // successful load returns before the backdrops, the music and the transition below.
  SetUpNewQuest();
  for (int i = 0; i < 2; i++) QuestTownBackdropLoaded[i] = 0;  // the title released them
  LoadQuestTownBackdrops();
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
}

void DrawQuestFooter() {
  DrawWindowFrame(0, 544, 800, 56, -1);
  DrawColoredText(15, 561, "The adventure persons of Kessnor", 255, 255, 255, HugeFont);
}

// The coin icon is drawn only when its image handle is valid. An invalid CurrentCountry shows a
// fund of 0.
void GoldWindow(int x, int y) {
  DrawWindowFrame(x, y, 110, 50, 220);
  if (ItemIconImages[15] >= 0)
    DrawImagePart(4, x + 15, y + 15, 0, 0, 20, 20, 255, ItemIconImages[15], 0);
  const int fund = IsCountryId(CurrentCountry) ? Countries[CurrentCountry].Fund : 0;
  DrawColoredNumber(x + 45, y + 18, fund, 255, 255, 255, NormalFont);
}

// Returns the division panel hook's hover code, or 0 when no division is operated or no hook is
// set.
int DrawQuestScreenBase() {
  DrawSceneBackground();
  DrawQuestFooter();
  int hover = 0;
  const int party = ScenarioState.OperatedParty;
  if (IsDivisionId(party) && QuestHooks.DrawDivisionPanel != nullptr)
    hover = QuestHooks.DrawDivisionPanel(party, 0, 0, 0, 0);
  GoldWindow(680, 5);
  return hover;
}

// Later entries overwrite the hover and help of earlier ones. The hover passed in survives only
// when no active entry is under the pointer, which lets a member card hover stand.
int DrawQuestMenu(const QuestMenuEntry* entries, int count, int (*greyed)(int code), int hover) {
  const char* help = nullptr;
  for (int i = 0; i < count; i++) {
    const QuestMenuEntry& e = entries[i];
    const int grey = greyed != nullptr && greyed(e.Code);
    DrawWindowFrame(e.X, e.Y, 100, 45, -1);
    DrawTextItem(e.X + 15, e.Y + 15, e.Label, grey ? 1 : 0);
    const int over = MousePosition[0] >= e.X && MousePosition[0] < e.X + 100 &&
                     MousePosition[1] >= e.Y && MousePosition[1] < e.Y + 45;
    if (over && !grey) {
      hover = e.Code;
      help = e.Help;
    }
  }
  if (help != nullptr) DrawHelpBox(help, 190, 475);
  return hover;
}

void OpenQuestMemberCard(int code, int mode) {
  const int party = ScenarioState.OperatedParty;
  // For example, code 102 gives slot 2. Codes below 100 give a negative slot, and menu codes
  // therefore never open a card.
  const int slot = code - 100;
  if (!IsDivisionId(party) || slot < 0 || slot >= kDivisionMembers) return;
  const int member = Divisions[party].Members[slot];
  if (IsCharacterId(member)) RunCharacterDetailScreen(member, mode);
}

void ShowCommandNotReady() { ShowNotice("このコマンドはまだ使えません"); }

void RunQuestTown() {
  MoveMouse(215, 395);
  // The loop also ends when BeginFrame returns 0 or QuitFlag is set.
  while (SceneId == kSceneQuestTown && QuitFlag == 0 && BeginFrame(0, 5)) {
    int hover = DrawQuestScreenBase();
    hover = DrawQuestMenu(kTownEntries, sizeof kTownEntries / sizeof kTownEntries[0],
                          TownEntryGreyed, hover);
    EndFrame();
    WasMouseClicked(1, kClickOnce);  // a right click does nothing here
    // A left click with nothing hovered, which includes a click on a grey entry, is ignored.
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    // The click point is saved and restored after the entry returns, because entry screens such as
    // the character detail screen move the pointer.
    const int x = MousePosition[0], y = MousePosition[1];
    if (RunTownEntry(hover)) return;
    MoveMouse(x, y);
  }
}

// Backdrop 0 fills the 800×600 screen, and backdrop 1 is drawn at (200, 50) at 400×300 inside a
// frame. Always returns 0.
int DrawQuestTownBackground() {
  DrawBlackScreen();
  DrawImageStretched(0, 0, 0, 255, QuestTownBackdrops[0], 0, 800, 600, 0);
  DrawImageStretched(0, 200, 50, 255, QuestTownBackdrops[1], 0, 400, 300, 0);
  DrawFrameVariant(190, 40, 420, 320, 200, 6);
  return 0;
}
