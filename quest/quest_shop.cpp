/*
 * Runs the quest town's shop: a menu screen with the shopkeeper's portrait, lists for buying from
 * the pool (QuestShopItems) or selling from the guild's storehouse, and talk and party commands.
 * Each visit first restocks the pool. A list screen builds its entries, draws them 57 to a page
 * and rebuilds them after every click on an item, so a traded slot drops out at once. Prices come
 * from the item definitions; a sale pays half and puts the item back into the pool. The guild is
 * ScenarioState.PlayerCountry, whose storehouse receives purchases.
 */
#include "quest/quest_shop.h"

#include <cstdint>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/item_record.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "quest/quest_hooks.h"
#include "quest/quest_party.h"
#include "quest/quest_town.h"
#include "roster/character_detail.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "roster/roster_rules.h"

namespace {

// Character id 1 speaks for the shop. Its face goes into face slot 40 for the visit and is freed
// on leaving.
constexpr int kShopkeeper = 1;
constexpr int kShopkeeperFaceSlot = 40;

// Restock targets and the identical copies kept, in the restock's order.
struct RestockRule {
  // Item is the item id. Target is the least number of copies RestockQuestShop keeps in the pool.
  // Kept is how many identical copies survive its trim.
  int Item, Target, Kept;
};
constexpr RestockRule kRestock[] = {
    {10, 5, 10}, {27, 5, 10}, {21, 3, 3}, {107, 3, 3}, {19, 3, 3}, {20, 3, 3}, {230, 1, 3},
};
constexpr int kDefaultKept = 3;

// Linear search of kRestock: item 10 keeps 10 copies, item 230 keeps 3, and an unlisted item keeps
// kDefaultKept.
int KeptCopies(int item) {
  for (const RestockRule& r : kRestock) {
    if (r.Item == item) return r.Kept;
  }
  return kDefaultKept;
}

Storehouse& GuildStorehouse() { return Storehouses[ScenarioState.PlayerCountry]; }
StorehouseItemNameSet& GuildStorehouseNames() {
  return StorehouseItemNames[ScenarioState.PlayerCountry];
}

// Returns 0 for an invalid player country, which greys every item priced above 0 in the buy lists.
int GuildFund() {
  const int guild = ScenarioState.PlayerCountry;
  return IsCountryId(guild) ? Countries[guild].Fund : 0;
}

// Codes 1..5 choose a list. RunQuestShop passes code - 1, so kSell becomes list 4,
// kQuestShopSellList.
enum ShopCode {
  kWeapons = 1,
  kArmour = 2,
  kAccessories = 3,
  kOthers = 4,
  kSell = 5,
  kModify = 10,
  kTalk = 11,
  kParty = 12,
  kChangeParty = 13,
};

int ShopEntryGreyed(int code) { return code == kParty && ScenarioState.OperatedParty == 0; }

const char* const kGreeting =
    "いらっしゃい。@nケスノールの武具店へようこそ。@n今日は何にするかね？";
const char* const kThanks = "毎度あり！@nまた寄っておくれよ。";

void Talk() {
  const int topic =
      RunPopupMenu("迷宮について", "伝説の城について", "沈んだ王国について", "店主について");
  static const char* const kLines[4][2] = {
      {"町外れの洞窟は地下二十階まで続いているそうだ。",
       "深く潜るほど魔物も手強くなる。@n準備を怠らないことだね。"},
      {"迷宮の底には伝説の城が眠っていると言われている。@n見た者は誰も帰ってこないがね。", nullptr},
      {"この辺りには昔、海に沈んだ王国があったそうだ。",
       "洞窟で見つかる古い品は、@nその王国のものだという話だよ。"},
      {"わしは若い頃、冒険者をしていてね。",
       "今は見ての通り、@n冒険者たちの装備を整えるのが仕事さ。"},
  };
  // A menu answer outside 1..4 ends the talk. A null second line is skipped, and a quit stops the
  // remaining lines.
  if (topic < 1 || topic > 4) return;
  for (const char* line : kLines[topic - 1]) {
    if (line != nullptr && QuitFlag == 0)
      ShowSpeechLine(line, kShopkeeper, 0, kShopkeeperFaceSlot, 200, 150);
  }
}

// Draws one page of the list; the index of the entry under the pointer, else -1.
int DrawShopPage(const QuestShopEntry* entries, const QuestShopView& view, int list) {
  DrawWindowFrame(190, 5, 600, 405, -1);
  int hovered = -1;
  // Entries are packed from index 0, so the first entry that is not Present ends the page.
  for (int i = 0; i < kQuestShopPageEntries; i++) {
    const int n = view.Page * kQuestShopPageEntries + i;
    if (n >= kQuestShopEntries || entries[n].Present != 1) break;
    const QuestShopEntry& e = entries[n];
    const ItemRecord* item;
    const ItemName* name;
    if (list == kQuestShopSellList) {
      item = &GuildStorehouse().Slots[e.Slot];
      name = &GuildStorehouseNames().Names[e.Slot];
    } else {
      item = &QuestShopItems[e.Slot];
      name = &QuestShopItemNames[e.Slot];
    }
    if (item->ItemId == 0) continue;  // bought or sold this visit
    // Each column has nineteen rows and columns are 190 pixels apart. For example, i = 20 gives
    // column 1, row 1, so x = 380 and y = 25.
    const int x = 190 + 190 * (i / 19), y = 5 + 20 * (i % 19);
    char text[sizeof(ItemName) + 1] = {};
    std::memcpy(text, name->Text, sizeof(ItemName));
    // Only an affordable entry can be hovered, so a click on a grey one does nothing.
    if (DrawTextItem(x + 20, y + 15, text, e.Unaffordable ? 1 : 0) && !e.Unaffordable) hovered = n;
    // The sale list shows what the shop pays (half the price); the buy lists show the full price.
    const int price =
        list == kQuestShopSellList ? QuestSalePrice(e.ItemId) : ItemDefinitionOf(e.ItemId).Price;
    DrawColoredNumber(x + 155, y + 15, price, 255, 255, 255, NormalFont);
    // The panel also for a grey entry: its values are what is for sale.
    if (MousePosition[0] >= x + 20 && MousePosition[0] < x + 190 && MousePosition[1] >= y + 15 &&
        MousePosition[1] < y + 35)
      DrawItemPanel(name->Text, item, 420, 415);
  }
  return hovered;
}

// The page controls; -1 or 1 for the hovered one, else 0.
int DrawPageButtons(int lastPage) {
  // With a single page, both controls are grey and never report a hover.
  const int grey = lastPage <= 0 ? 1 : 0;
  int over = 0;
  DrawWindowFrame(190, 415, 90, 45, -1);
  if (DrawTextItem(205, 430, "前項(←)", grey) && !grey) over = -1;
  DrawWindowFrame(285, 415, 90, 45, -1);
  if (DrawTextItem(300, 430, "次項(→)", grey) && !grey) over = 1;
  return over;
}

}  // namespace

int QuestSalePrice(int item) { return ItemDefinitionOf(item).Price / 2; }

void RestockQuestShop() {
  int counts[sizeof kRestock / sizeof kRestock[0]] = {};
  // The first pass counts the copies of each restock item already in the pool, matching by id
  // only.
  for (int s = 0; s < kQuestShopSlots; s++) {
    for (size_t r = 0; r < sizeof kRestock / sizeof kRestock[0]; r++) {
      if (QuestShopItems[s].ItemId == kRestock[r].Item) counts[r]++;
    }
  }
  // Up to ten rounds, each adding at most one copy of every item still below its target. For
  // example, item 21 with 1 copy gains 2 and reaches 3. An item the pool cannot take is skipped
  // for that round.
  for (int round = 0; round < 10; round++) {
    for (size_t r = 0; r < sizeof kRestock / sizeof kRestock[0]; r++) {
      const int item = kRestock[r].Item;
      if (counts[r] >= kRestock[r].Target || !IsItemId(item)) continue;
      ItemName name = ItemNames[item];
      if (StoreItem(0, kStoreQuestPool, &name, &ItemTemplates[item]) == kStoreFull) continue;
      counts[r]++;
    }
  }
  // Surplus copies are trimmed here. For each filled slot d, later slots with the same id and the
  // same first kItemRecordCopiedBytes bytes count with it, and each one past the kept number is
  // cleared. Twelve identical copies of item 10 (kept 10) lose the last two; a copy that differs
  // in those bytes is not counted.
  for (int d = 0; d < kQuestShopSlots; d++) {
    const int item = QuestShopItems[d].ItemId;
    if (item == 0) continue;
    const int kept = KeptCopies(item);
    int count = 1;
    for (int g = d + 1; g < kQuestShopSlots; g++) {
      if (QuestShopItems[g].ItemId != item) continue;
      if (std::memcmp(&QuestShopItems[g], &QuestShopItems[d], kItemRecordCopiedBytes) != 0)
        continue;
      if (++count > kept) ClearItem(&QuestShopItemNames[g], &QuestShopItems[g]);
    }
  }
}

void BuildQuestShopList(QuestShopEntry* entries, QuestShopView* view, int list) {
  // The whole table is zeroed, so Present = 0 marks the end of the list for DrawShopPage.
  std::memset(entries, 0, sizeof(QuestShopEntry) * kQuestShopEntries);
  int n = 0;
  if (list == kQuestShopSellList) {
    // The sale list takes every filled storehouse slot in slot order, and none of them is grey.
    for (int s = 0; s < StorehouseSlotLimit() && n < kQuestShopEntries; s++) {
      const int item = GuildStorehouse().Slots[s].ItemId;
      if (item == 0) continue;
      entries[n++] = QuestShopEntry{item, 0, s, 1, {}};
    }
  } else {
    // Ordered by item id, then by pool slot: the pool's slots bucketed by id.
    static int32_t first[kItemRows + 1];
    static int32_t bySlot[kQuestShopSlots];
    // A counting sort. first[id + 1] counts each id's slots; the prefix sum then makes first[id]
    // the start of that id's bucket in bySlot. Pool slots 0, 1, 2 holding items 5, 3, 5 give
    // first[3..6] = 0, 1, 1, 3 and bySlot = 1, 0, 2.
    std::memset(first, 0, sizeof first);
    for (int s = 0; s < kQuestShopSlots; s++) {
      const int item = QuestShopItems[s].ItemId;
      if (IsItemId(item)) first[item + 1]++;
    }
    for (int i = 1; i <= kItemRows; i++) first[i] += first[i - 1];
    int32_t next[kItemRows];
    // next is a moving copy of the starts, so each slot lands after the earlier slots of the same
    // id.
    std::memcpy(next, first, sizeof next);
    for (int s = 0; s < kQuestShopSlots; s++) {
      const int item = QuestShopItems[s].ItemId;
      if (IsItemId(item)) bySlot[next[item]++] = s;
    }
    const int fund = GuildFund();
    // Ids are walked upward from 1 and stop at 500 or at the first invalid id. Empty buckets and
    // items whose type is not in this list are skipped. An entry is grey when the fund is below
    // the item's price.
    for (int item = 1; item < 500 && IsItemId(item); item++) {
      if (first[item] == first[item + 1] || !IsItemTypeInList(ItemDefinitionOf(item).Type, list))
        continue;
      const int price = ItemDefinitionOf(item).Price;
      for (int k = first[item]; k < first[item + 1] && n < kQuestShopEntries; k++)
        entries[n++] = QuestShopEntry{item, fund < price ? 1 : 0, bySlot[k], 1, {}};
    }
  }
  // For example, 58 entries give LastPage 1. The current page is clamped into 0..LastPage, so a
  // rebuild after a trade keeps the page unless that page no longer exists.
  view->LastPage = n > 0 ? (n - 1) / kQuestShopPageEntries : 0;
  if (view->Page > view->LastPage) view->Page = view->LastPage;
  if (view->Page < 0) view->Page = 0;
}

int BuyQuestShopItem(const QuestShopEntry& entry) {
  const int guild = ScenarioState.PlayerCountry;
  // Returns 0 with nothing changed for a bad guild or slot, an emptied slot, a short fund, a full
  // storehouse or a failed store.
  if (!IsCountryId(guild) || entry.Slot < 0 || entry.Slot >= kQuestShopSlots) return 0;
  ItemRecord& item = QuestShopItems[entry.Slot];
  if (item.ItemId == 0) return 0;
  const int price = ItemDefinitionOf(item.ItemId).Price;
  if (Countries[guild].Fund < price || CountFreeStorehouseSlots(guild) <= 0) return 0;
  // The name is copied before the store because the pool's entry is cleared right after it. The
  // price is then taken from CurrentCountry's fund.
  ItemName name = QuestShopItemNames[entry.Slot];
  if (StoreItem(guild, kStoreStorehouse, &name, &item) == kStoreFull) return 0;
  ClearItem(&QuestShopItemNames[entry.Slot], &item);
  Countries[CurrentCountry].Fund -= price;
  return 1;
}

int SellQuestShopItem(const QuestShopEntry& entry) {
  const int guild = ScenarioState.PlayerCountry;
  if (!IsCountryId(guild) || entry.Slot < 0 || entry.Slot >= StorehouseSlotLimit()) return 0;
  ItemRecord& item = Storehouses[guild].Slots[entry.Slot];
  if (item.ItemId == 0) return 0;
  const int price = QuestSalePrice(item.ItemId);
  ItemName name = StorehouseItemNames[guild].Names[entry.Slot];
  StoreItem(0, kStoreQuestPool, &name, &item);  // with the pool full the item is gone
  ClearItem(&StorehouseItemNames[guild].Names[entry.Slot], &item);
  int32_t& fund = Countries[guild].Fund;
  // The cap is checked before adding, so the sum cannot overflow. A fund of 9999990 selling a
  // 100-price item (paying 50) ends at 9999999; a fund already at kMaxFund is left unchanged.
  if (fund < kMaxFund) fund = fund > kMaxFund - price ? kMaxFund : fund + price;
  return 1;
}

int RunQuestShopList(int list) {
  if (list < 0 || list >= kQuestShopLists) return 0;
  const int guild = ScenarioState.PlayerCountry;
  // Buy lists refuse to open when the storehouse is full; the sale list always opens.
  if (list != kQuestShopSellList && CountFreeStorehouseSlots(guild) <= 0) {
    PlaySoundEffect(0, 0, Settings.SoundOff);
    ShowNotice("これ以上アイテムを所持できません。");
    return 0;
  }
  static QuestShopEntry entries[kQuestShopEntries];
  QuestShopView view{};
  MoveMouse(215, 395);
  BuildQuestShopList(entries, &view, list);
  int traded = 0;
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawQuestFooter();
    int card = 0;
    if (IsDivisionId(ScenarioState.OperatedParty) && QuestHooks.DrawDivisionPanel != nullptr)
      card = QuestHooks.DrawDivisionPanel(ScenarioState.OperatedParty, 0, 0, 0, 0);
    const int hovered = DrawShopPage(entries, view, list);
    const int control = DrawPageButtons(view.LastPage);
    GoldWindow(190, 465);
    EndFrame();
    // A right click leaves at once and reports whether anything was traded.
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      return traded;
    }
    int step = WasKeyPressed(kSlotLeft, kClickOnce)    ? -1
               : WasKeyPressed(kSlotRight, kClickOnce) ? 1
                                                       : 0;
    if (step != 0) PlaySoundEffect(1, 0, Settings.SoundOff);
    // A left click goes to a page control first, then to a hovered item, then to a division panel
    // value of 100 or more, which opens a member card.
    if (WasMouseClicked(0, kClickOnce)) {
      if (control != 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        step = control;
      } else if (hovered >= 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        PlaySoundEffect(7, 0, Settings.SoundOff);
        const int done = list == kQuestShopSellList ? SellQuestShopItem(entries[hovered])
                                                    : BuyQuestShopItem(entries[hovered]);
        if (done) traded = 1;
        // A purchase that fills the storehouse ends the list with 1. Otherwise the list is rebuilt
        // after every item click, even a failed one, so greying and emptied slots follow the new
        // fund, pool and storehouse.
        if (done && list != kQuestShopSellList && CountFreeStorehouseSlots(guild) <= 0) return 1;
        BuildQuestShopList(entries, &view, list);
      } else if (card >= 100) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        const int x = MousePosition[0], y = MousePosition[1];
        OpenQuestMemberCard(card, 0);
        MoveMouse(x, y);
      }
    }
    // Key steps and control clicks share this path and are applied after the frame's clicks.
    if (step < 0) view.Page = DecrementWrapped(view.Page, view.LastPage);
    if (step > 0) view.Page = IncrementWrapped(view.Page, view.LastPage);
  }
  return traded;
}

void RunQuestShop() {
  // The pool is restocked on every entry to the shop, before any list is built.
  RestockQuestShop();
  const char* line = kGreeting;
  int popStep = 0;
  MoveMouse(215, 395);
  LoadCharacterFace(kShopkeeper, kShopkeeperFaceSlot, 0);
  char talkHelp[132];
  // The name is copied into a zeroed buffer one byte longer than the field, so the text always
  // ends with a terminator, even when the name fills the field.
  char keeper[sizeof(CharacterName) + 1] = {};
  std::memcpy(keeper, CharacterNames[kShopkeeper].Text, sizeof(CharacterName));
  JoinText(talkHelp, keeper, "と話をします。");
  const QuestMenuEntry entries[] = {
      {kWeapons, "武器購入", 190, 375, "武器を購入します。"},
      {kArmour, "防具購入", 295, 375, "防具を購入します。"},
      {kAccessories, "装飾購入", 400, 375, "装飾を購入します。"},
      {kOthers, "他購入", 505, 375, "消耗品等を購入します。"},
      {kSell, "売却", 610, 375, "アイテムを売却します。"},
      {kModify, "強化", 190, 425, "武器や防具を強化します。"},
      {kTalk, "話を聞く", 295, 425, talkHelp},
      {kParty, "パーティ", 400, 425, "パーティの情報を確認します。"},
      {kChangeParty, "PT変更", 505, 425, "操作するパーティーを変更します。"},
  };
  while (SceneId == kSceneQuestTown && QuitFlag == 0 && BeginFrame(0, 5)) {
    int hover = DrawQuestScreenBase();
    // popStep rises to 3 over the first frames of each line and is reset to 0 when the thanks line
    // replaces the greeting.
    DrawPortraitMessage(line, kShopkeeper, 200, 150, 0, popStep);
    if (popStep < 3) popStep++;
    hover = DrawQuestMenu(entries, sizeof entries / sizeof entries[0], ShopEntryGreyed, hover);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      break;
    }
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    // Codes 1..5 open list code - 1. The thanks line appears only when something was traded.
    if (hover >= kWeapons && hover <= kSell) {
      if (RunQuestShopList(hover - 1) == 1) {
        line = kThanks;
        popStep = 0;
      }
    } else if (hover == kModify) {
      if (QuestHooks.RunModification != nullptr) QuestHooks.RunModification();
    } else if (hover == kTalk) {
      Talk();
    } else if (hover == kParty) {
      RunPartyCommandMenu(ScenarioState.OperatedParty);
    } else if (hover == kChangeParty) {
      ChangeOperatedParty();
      if (SceneId != kSceneQuestTown) break;  // the party went into the dungeon
    } else {
      // Any other nonzero hover value opens the member card for that value.
      OpenQuestMemberCard(hover, 1);
    }
    MoveMouse(x, y);
  }
  // The face slot is freed on every way out of the loop.
  FreeFaceSlot(kShopkeeperFaceSlot);
}
