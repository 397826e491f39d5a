// The screens of the screen bench: the script that brings the program to
// each, and the set-up that takes the title's place for those the title
// cannot reach.
#include "bench/screen_scripts.h"

#include "frame/globals.h"
#include "strategy/diplomacy.h"
#include "title/title_scene.h"
#include "tools/headless/diplomacy_scene.h"
#include "tools/headless/registered.h"
#include "tools/headless/test_scenes.h"

namespace {

// The title menu once the intro has run; the scenario list; the first turn
// of scenario 1, which opens on the world view. Its opening scene is closed
// by Enter held for its 49 frames (from the confirmation on).
constexpr char kTitle[] = "frames 95\n";
constexpr char kScenarioList[] = "frames 95\nclick 400 315\nframes 3\nmove 400 300\n";
#define TO_TURN                                                              \
  "frames 95\nclick 400 315\nframes 3\nclick 340 108\nframes 3\nkey Enter\n" \
  "hold Enter 49\nuntil-scene 2 200\nuntil-scene 1 200\nframes 2\nmove 400 300\n"
// The view keys once the aide's phase notice is closed.
#define VIEWS TO_TURN "key Enter\nframes 2\n"
constexpr char kWorldView[] = VIEWS;
constexpr char kFieldView[] = VIEWS "key Z\nframes 2\n";
constexpr char kDepthView[] = VIEWS "key Z\nframes 2\nkey X\nframes 2\n";
constexpr char kSystemMenu[] = VIEWS "key Z\nframes 2\nkey X\nframes 2\nrclick 400 300\nframes 3\n";
// The system menu over the world view (its phase notice closed), and its
// "戦略" menu: columns 90 apart from x 5, rows 45 apart from y 5; an entry
// answers the pointer over its word, which starts 15 pixels in.
#define SYSTEM TO_TURN "click 400 300\nframes 3\nrclick 400 300\nframes 3\n"
#define STRATEGY SYSTEM "click 25 25\nframes 3\n"
// "戦略", "情報" of the commons, the first row: his detail page.
constexpr char kCharacterDetail[] = TO_TURN
    "click 400 300\nframes 3\nrclick 400 300\nframes 3\nclick 25 25\nframes 3\n"
    "click 120 253\nframes 3\nclick 100 37\nframes 3\nmove 560 300\n";
constexpr char kStrategyMenu[] = STRATEGY "move 120 117\nframes 2\n";
#define INFO SYSTEM "move 30 72\nframes 2\nclick 30 72\nframes 3\n"
constexpr char kInfoMenu[] = INFO;
constexpr char kCountryInfo[] = INFO "move 200 27\nframes 2\nclick 200 27\nframes 3\n";
constexpr char kBaseInfo[] = INFO "move 200 72\nframes 2\nclick 200 72\nframes 3\n";
constexpr char kTechnology[] = STRATEGY "move 30 27\nframes 2\nclick 30 27\nframes 3\n";
constexpr char kMaterials[] = STRATEGY "move 30 117\nframes 2\nclick 30 117\nframes 3\n";
constexpr char kOrganise[] = STRATEGY "move 120 27\nframes 2\nclick 120 27\nframes 3\n";
constexpr char kReorganise[] = STRATEGY "move 120 72\nframes 2\nclick 120 72\nframes 3\n";
constexpr char kCommonList[] =
    STRATEGY "move 120 252\nframes 2\nclick 120 252\nframes 3\nmove 100 57\n";
constexpr char kUniqueList[] =
    STRATEGY "move 210 252\nframes 2\nclick 210 252\nframes 3\nmove 100 57\n";
// ユーリ's page from the uniques' "情報" (the second row), "クラスチェンジ",
// the pointer on the first class.
constexpr char kClassChange[] = STRATEGY
    "click 210 252\nframes 3\nclick 100 57\nframes 3\nclick 680 66\nframes 3\nmove 111 148\n";
constexpr char kTraining[] = STRATEGY "move 210 207\nframes 2\nclick 210 207\nframes 3\n";
constexpr char kDivisionList[] =
    STRATEGY "move 300 117\nframes 2\nclick 300 117\nframes 3\nmove 100 57\n";
constexpr char kDelegation[] = STRATEGY "move 300 162\nframes 2\nclick 300 162\nframes 3\n";
// "師団作成" after "自動", the pointer off its rows.
constexpr char kFormation[] = STRATEGY
    "move 300 27\nframes 2\nclick 300 27\nframes 3\nclick 110 162\nframes 3\nmove 600 400\n";
// "師団確認", its first division: the command menu, the pointer on "変更".
constexpr char kDivisionCommandMenu[] = STRATEGY
    "move 300 117\nframes 2\nclick 300 117\nframes 3\nclick 100 40\nframes 3\nmove 440 42\n";
// "アイテム" and its own menu: columns 95 apart from x 5.
#define ITEMS STRATEGY "move 30 72\nframes 2\nclick 30 72\nframes 3\n"
constexpr char kItemMenu[] = ITEMS "move 125 117\nframes 2\n";
constexpr char kCrafting[] = ITEMS "move 30 27\nframes 2\nclick 30 27\nframes 3\n";
constexpr char kModification[] = ITEMS "move 125 27\nframes 2\nclick 125 27\nframes 3\n";
constexpr char kShopBuy[] = ITEMS "move 125 72\nframes 2\nclick 125 72\nframes 3\n";
constexpr char kShopSell[] = ITEMS "move 125 117\nframes 2\nclick 125 117\nframes 3\n";
constexpr char kStorehouse[] = ITEMS "move 125 162\nframes 2\nclick 125 162\nframes 3\n";
constexpr char kReserveStorage[] = ITEMS "move 220 27\nframes 2\nclick 220 27\nframes 3\n";
// The title's play records, their registered characters, their items; the
// load list.
constexpr char kPlayRecords[] = "frames 95\nclick 400 410\nframes 3\n";
constexpr char kRegisteredCharacters[] =
    "frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\n";
constexpr char kFoundItems[] = "frames 95\nclick 400 410\nframes 3\nclick 360 371\nframes 3\n";
constexpr char kLoadList[] = "frames 95\nclick 400 365\nframes 3\n";
// The quest mode's town (a new quest, "武具店" hovered) and the shop's list
// of weapons to buy with the first one hovered.
#define QUEST_TOWN                                                           \
  "frames 95\nclick 400 315\nframes 3\nclick 340 208\nframes 3\nkey Enter\n" \
  "until-scene 31 400\nframes 40\n"
constexpr char kQuestTown[] = QUEST_TOWN "move 345 395\nframes 2\n";
constexpr char kQuestShopBuy[] =
    QUEST_TOWN "click 345 395\nframes 3\nclick 240 395\nframes 3\nmove 215 25\nframes 2\n";
// The tavern (the hostess's greeting, "キャラ作成" hovered), the character
// editor in create mode ("Hp" hovered) and its face picker (the first face lit).
constexpr char kTavern[] = QUEST_TOWN "click 240 395\nframes 10\nmove 240 445\nframes 2\n";
constexpr char kCharacterEditor[] =
    QUEST_TOWN "click 240 395\nframes 10\nclick 240 445\nframes 5\nmove 30 102\nframes 2\n";
constexpr char kFacePicker[] = QUEST_TOWN
    "click 240 395\nframes 10\nclick 240 445\nframes 5\nclick 255 183\nframes 5\nmove 40 "
    "40\nframes 2\n";
// Scenario 3's choice of a sovereign on the world map.
constexpr char kSovereignChoice[] =
    "frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nmove 400 300\n";
// The gift screen of the diplomacy set-up.
constexpr char kDiplomacy[] = "frames 5\n";
// The drawn battle of the attack set-up: the field command, the attack, the
// manual button, the first exchanges.
constexpr char kDrawnBattle[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "rclick 400 300\nframes 5\n";
// The same battle's close: its last exchanges (the first timed frame is
// about 150 frames before the end), the release of its images and sounds,
// and the map coming back.
constexpr char kDrawnBattleEnd[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "rclick 400 300\nframes 2690\n";
// The same battle's take-down: its last exchanges, the results, the frame
// that releases its images and sounds and brings the map back (about 185
// frames into the timed ones), and the map after it.
constexpr char kDrawnBattleClose[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "rclick 400 300\nframes 2090\n";
// The same battle's first command menu, the pointer on "行動設定".
constexpr char kBattleCommandMenu[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\nframes 160\n"
    "move 670 215\nframes 2\n";
// The same battle from its start: the intro (its first ten frames are the
// warm-up), the loading behind it, the entrances and the first exchanges.
constexpr char kDrawnBattleStart[] =
    "frames 45\nclick 432 304\nframes 3\nclick 464 304\nframes 6\nclick 400 248\n";
// The play records' first registered character (three registered by the
// set-up), the pointer off his panels.
constexpr char kRegisteredCharacterView[] =
    "frames 95\nclick 400 410\nframes 3\nclick 360 331\nframes 3\nclick 60 26\nframes 5\n"
    "move 400 200\nframes 2\n";
// The dungeon set-up's exploration once the entry has faded in.
constexpr char kDungeon[] = "frames 150\nmove 400 300\nframes 2\n";
#undef ITEMS
#undef INFO
#undef STRATEGY
#undef SYSTEM
#undef VIEWS
#undef TO_TURN

// Scenario 3 for country 1 in its strategy phase: the gift screen of the
// diplomacy commands, then the program ends.
void DiplomacySetUp() {
  if (SetUpDiplomacyTestWorld(1)) RunDiplomacyScreen(0);
  QuitFlag = 1;
}

// The headless tool's attack and dungeon set-ups; the program ends when one
// cannot be made.
void AttackSetUp() {
  if (SetUpAttackTestScene() <= 0) QuitFlag = 1;
}
void DungeonSetUp() {
  if (SetUpDungeonTestScene() <= 0) QuitFlag = 1;
}

// Three shipped characters registered on this installation, then the title.
void RegisteredSetUp() {
  RegisterShippedCharacters(3);
  RunTitleScene();
}

}  // namespace

const BenchScreen kBenchScreens[] = {
    {"Title", kTitle, nullptr},
    {"ScenarioList", kScenarioList, nullptr},
    {"WorldView", kWorldView, nullptr},
    {"FieldView", kFieldView, nullptr},
    {"DepthView", kDepthView, nullptr},
    {"SystemMenuOverDepthView", kSystemMenu, nullptr},
    {"CharacterDetail", kCharacterDetail, nullptr},
    {"StrategyMenu", kStrategyMenu, nullptr},
    {"InfoMenu", kInfoMenu, nullptr},
    {"CountryInfo", kCountryInfo, nullptr},
    {"BaseInfo", kBaseInfo, nullptr},
    {"Technology", kTechnology, nullptr},
    {"Materials", kMaterials, nullptr},
    {"Organise", kOrganise, nullptr},
    {"Reorganise", kReorganise, nullptr},
    {"CommonList", kCommonList, nullptr},
    {"UniqueList", kUniqueList, nullptr},
    {"Training", kTraining, nullptr},
    {"DivisionList", kDivisionList, nullptr},
    {"Delegation", kDelegation, nullptr},
    {"ItemMenu", kItemMenu, nullptr},
    {"Crafting", kCrafting, nullptr},
    {"Modification", kModification, nullptr},
    {"ShopBuy", kShopBuy, nullptr},
    {"ShopSell", kShopSell, nullptr},
    {"Storehouse", kStorehouse, nullptr},
    {"ReserveStorage", kReserveStorage, nullptr},
    {"PlayRecords", kPlayRecords, nullptr},
    {"RegisteredCharacters", kRegisteredCharacters, nullptr},
    {"FoundItems", kFoundItems, nullptr},
    {"LoadList", kLoadList, nullptr},
    {"SovereignChoice", kSovereignChoice, nullptr},
    {"QuestTown", kQuestTown, nullptr},
    {"QuestShopBuy", kQuestShopBuy, nullptr},
    {"Tavern", kTavern, nullptr},
    {"CharacterEditor", kCharacterEditor, nullptr},
    {"FacePicker", kFacePicker, nullptr},
    {"Diplomacy", kDiplomacy, DiplomacySetUp},
    {"DrawnBattle", kDrawnBattle, AttackSetUp},
    {"DrawnBattleStart", kDrawnBattleStart, AttackSetUp},
    {"DrawnBattleEnd", kDrawnBattleEnd, AttackSetUp},
    {"DrawnBattleClose", kDrawnBattleClose, AttackSetUp},
    {"BattleCommandMenu", kBattleCommandMenu, AttackSetUp},
    {"Dungeon", kDungeon, DungeonSetUp},
    {"RegisteredCharacterView", kRegisteredCharacterView, RegisteredSetUp},
    {"ClassChange", kClassChange, nullptr},
    // Last: "自動" draws random numbers that the set-ups above would see.
    {"Formation", kFormation, nullptr},
    {"DivisionCommandMenu", kDivisionCommandMenu, nullptr},
};

const int kBenchScreenCount = static_cast<int>(sizeof kBenchScreens / sizeof kBenchScreens[0]);
