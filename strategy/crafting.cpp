/*
 * Handles crafting items from recipes. An item is a recipe when its first material is positive. A
 * country can craft it when it meets every required tech level (with at least one requirement
 * nonzero) and holds the materials and the required item. KnownRecipes marks recipes that the
 * player's country has been able to craft. UpdateKnownRecipes sets those marks and announces new
 * ones, and BuildRecipeList lists only marked recipes. RunRecipeList leads to RunCraftCountDialog
 * and then CraftItems, which spends stock, required items and fund and fills storehouse slots. For
 * the player, PlayCraftedItemScene then plays a burst of effect sprites over a frozen screen.
 */
#include "strategy/crafting.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "roster/panels.h"
#include "strategy/screen_kit.h"

// The array is indexed by item id, and an entry is nonzero once the player's country could craft
// that item. Nothing in this file clears it.
int32_t KnownRecipes[kKnownRecipeRows];

namespace {

constexpr int kMaterialIds = 22;

int IsRecipe(int item) { return IsItemId(item) && ItemDefinitions[item].Materials[0] > 0; }

// Materials of the recipe are ids 1..22 or 0 (no material); anything else
// makes the recipe unusable.
int HasValidMaterials(const ItemDefinition& d) {
  // Materials[i] later indexes MaterialStocks Amounts, so this range check keeps those reads in
  // bounds.
  for (int i = 0; i < 3; i++) {
    if (d.Materials[i] < 0 || d.Materials[i] > kMaterialIds || d.MaterialCounts[i] < 0) return 0;
  }
  return d.RequiredItem == 0 || IsItemId(d.RequiredItem);
}

// How many of the item the country's materials, required items and fund pay for.
int64_t CraftableCount(int country, int item) {
  const ItemDefinition& d = ItemDefinitions[item];
  int64_t n = INT32_MAX;
  for (int i = 0; i < 3; i++) {
    if (d.Materials[i] <= 0 || d.MaterialCounts[i] <= 0) continue;
    n = std::min<int64_t>(
        n, std::max(MaterialStocks[country].Amounts[d.Materials[i]], 0) / d.MaterialCounts[i]);
  }
  if (d.RequiredItem > 0)
    n = std::min<int64_t>(n, FindStorehouseItem(country, d.RequiredItem, 999));
  // A cost of 0 or less puts no limit from the fund.
  int64_t cost = GetCraftCost(item);
  if (cost > 0) n = std::min<int64_t>(n, std::max(Countries[country].Fund, 0) / cost);
  return n;
}

constexpr char kRecipeNoticeTail[] = "が製作可能になりました。";

}  // namespace

// A recipe with no tech requirement at all is never craftable. An empty material slot compares
// Amounts[0] against 0. The fund is not checked here, but BuildRecipeList and DrawRecipePanel
// check it.
int CanCraft(int country, int item) {
  if (!IsCountryId(country) || !IsItemId(item)) return 0;
  const ItemDefinition& d = ItemDefinitions[item];
  if (!HasValidMaterials(d)) return 0;
  int any = 0;
  for (int i = 0; i < 5; i++) {
    if (Countries[country].TechLevels[i] < d.RequiredTechLevels[i]) return 0;
    if (d.RequiredTechLevels[i] != 0) any = 1;
  }
  if (!any) return 0;
  for (int i = 0; i < 3; i++) {
    if (MaterialStocks[country].Amounts[d.Materials[i]] <
        (d.Materials[i] > 0 ? d.MaterialCounts[i] : 0))
      return 0;
  }
  if (d.RequiredItem > 0 && FindStorehouseItem(country, d.RequiredItem, 1) < 0) return 0;
  return 1;
}

// A negative price counts as 0. The cost is half the price rounded down (301 gives 150), or the
// full price when Special is 1.
int GetCraftCost(int item) {
  const ItemDefinition& d = ItemDefinitionOf(item);
  int price = std::max(d.Price, 0);
  return d.Special == 1 ? price : price / 2;
}

// Returns the last storehouse slot filled, or -1. The count is cut to the free slots and to
// CraftableCount, so a request of 0 or below, or one that nothing pays for, returns -1. Tech
// levels and KnownRecipes are not checked here.
int CraftItems(int country, int item, int count) {
  if (!IsCountryId(country) || !IsItemId(item) || !HasValidMaterials(ItemDefinitions[item]))
    return -1;
  const ItemDefinition& d = ItemDefinitions[item];
  int64_t n = std::min<int64_t>(count, CountFreeStorehouseSlots(country));
  n = std::min(n, CraftableCount(country, item));
  if (n <= 0) return -1;
  for (int i = 0; i < 3; i++) {
    if (d.Materials[i] > 0)
      MaterialStocks[country].Amounts[d.Materials[i]] -=
          static_cast<int32_t>(d.MaterialCounts[i] * n);
  }
  if (d.RequiredItem > 0) {
    int64_t left = n;
    // The required items are removed from the first n matching slots, in slot order.
    for (int s = 0; s < kStorehouseUsedSlots && left > 0; s++) {
      if (Storehouses[country].Slots[s].ItemId != d.RequiredItem) continue;
      ClearItem(&StorehouseItemNames[country].Names[s], &Storehouses[country].Slots[s]);
      left--;
    }
  }
  Countries[country].Fund -= static_cast<int32_t>(GetCraftCost(item) * n);
  int last = -1;
  for (int64_t i = 0; i < n; i++) {
    int slot = AddItemToStorehouse(country, &ItemNames[item], &ItemTemplates[item]);
    // A failed add gives -1, so last keeps the most recent slot that was filled.
    if (slot >= 0) last = slot;
  }
  if (country == ScenarioState.PlayerCountry && Countries[country].ComActing == 0)
    PlayCraftedItemScene(item);
  return last;
}

void UpdateKnownRecipes(int quiet) {
  int player = ScenarioState.PlayerCountry;
  for (int item = 1; item < kKnownRecipeRows - 2; item++) {
    if (!IsRecipe(item) || CanCraft(player, item) != 1) continue;
    int wasKnown = KnownRecipes[item];
    KnownRecipes[item] = 1;
    // Once a notice returns 1, quiet becomes 1, and later new recipes are marked known with no
    // notice.
    if (wasKnown == 0 && quiet == 0 && ShowRecipeNotice(item) == 1) quiet = 1;
  }
}

void ComposeRecipeNoticeText(int item, char* dst, int dstSize) {
  // The name goes into a zero-filled buffer one byte longer than the field, so it is terminated
  // even when it fills ItemName.
  char name[sizeof(ItemName) + 1] = {};
  std::memcpy(name, ItemNames[IsItemId(item) ? item : 0].Text, sizeof(ItemName));
  JoinTextBounded(dst, dstSize, kJoinWorkSmall, name, kRecipeNoticeTail);
}

int ShowRecipeNotice(int item) {
  // Nothing is shown and 0 is returned while quitting or for an invalid id.
  if (QuitFlag != 0 || !IsItemId(item)) return 0;
  char text[kJoinWorkSmall];
  ComposeRecipeNoticeText(item, text, sizeof text);
  // The draw callback receives the item id passed as the last argument.
  return RunSlideInNotice(
      -370, 215, 215, 340, text,
      [](int id, int x, int y) { DrawItemPanel(ItemNames[id].Text, &ItemTemplates[id], x, y); },
      item);
}

void BuildRecipeList(int country, ListEntry* list, ListState* state, int category) {
  // The list is cleared and filled to at most capacity - 1 entries, so a zero entry always ends
  // it; RunRecipeList stops on that entry.
  std::memset(list, 0, sizeof(ListEntry) * kItemListCapacity);
  int n = 0;
  int64_t fund = IsCountryId(country) ? Countries[country].Fund : 0;
  for (int item = 1; item < kKnownRecipeRows - 2 && n < kItemListCapacity - 1; item++) {
    if (!IsRecipe(item) || KnownRecipes[item] == 0 ||
        !IsItemTypeInList(ItemDefinitions[item].Type, category))
      continue;
    list[n][0] = item;
    // State 2 marks a recipe that cannot be crafted or whose cost exceeds the fund. Only state-0
    // entries open the count dialog.
    list[n][1] = CanCraft(country, item) == 0 || fund < GetCraftCost(item) ? 2 : 0;
    n++;
  }
  // The last page is recomputed and the current page pulled down to it when the list has shrunk.
  state->Words[1] = n > 0 ? (n - 1) / kRecipesPerPage : 0;
  if (state->Words[0] > state->Words[1]) state->Words[0] = state->Words[1];
  SortItemList(list, 2);
  SortItemList(list, 3);
}

// Draws what count units need against what the country has. Short values are drawn in (255, 155,
// 155), and the return is nonzero if any material, the required item, the cost or a tech level
// falls short. Needs are computed in 64 bits and clamped to 32 bits only for display.
int DrawRecipePanel(int item, int x, int y, int count) {
  const int country = IsCountryId(CurrentCountry) ? CurrentCountry : 0;
  const ItemDefinition& d = ItemDefinitionOf(item);
  int shortAny = 0;
  auto part = [&](int px, int py, int value, int isShort) {
    if (isShort) {
      DrawColoredNumber(px, py, value, 255, 155, 155, NormalFont);
    } else {
      DrawNumberItem(px, py, value, -1);
    }
  };
  DrawWindowFrame(x, y, 275, 185, -1);
  DrawItemKindIcon(18, x + 15, y + 12);
  for (int i = 0; i < 3; i++) {
    int row = y + 35 + 15 * i;
    // A material id out of range shows as the placeholder and reads stock slot 0. For example, 4
    // per unit times a count of 3 needs 12, so a stock of 10 is short.
    int m = d.Materials[i] >= 0 && d.Materials[i] <= kMaterialIds ? d.Materials[i] : 0;
    int64_t need = m > 0 ? static_cast<int64_t>(d.MaterialCounts[i]) * count : 0;
    int stock = MaterialStocks[country].Amounts[m];
    int isShort = stock < need;
    shortAny |= isShort;
    DrawColoredText(x + 20, row, m > 0 ? MaterialNames[m].Text : "－－－－－", 255,
                    isShort ? 155 : 255, isShort ? 155 : 255, NormalFont);
    DrawTextItem(x + 190, row, "×", -1);
    part(x + 205, row, Clamp32(need), isShort);
    DrawTextItem(x + 225, row, "(", -1);
    part(x + 235, row, stock, isShort);
    DrawTextItem(x + 255, row, ")", -1);
  }
  DrawTextItem(x + 15, y + 85, "Item", -1);
  int required = IsItemId(d.RequiredItem) ? d.RequiredItem : 0;
  int held = required > 0 ? FindStorehouseItem(country, required, 999) : 0;
  // The required item is short when fewer are held than the count being made.
  int itemShort = required > 0 && held < count;
  shortAny |= itemShort;
  DrawColoredText(x + 20, y + 105, ItemNames[required].Text, 255, itemShort ? 155 : 255,
                  itemShort ? 155 : 255, NormalFont);
  DrawTextItem(x + 190, y + 105, "×", -1);
  part(x + 205, y + 105, required > 0 ? count : 0, itemShort);
  DrawTextItem(x + 225, y + 105, "(", -1);
  part(x + 235, y + 105, std::max(held, 0), itemShort);
  DrawTextItem(x + 255, y + 105, ")", -1);
  DrawTextItem(x + 15, y + 125, "Cost", -1);
  int64_t cost = static_cast<int64_t>(GetCraftCost(item)) * count;
  int costShort = Countries[country].Fund < cost;
  shortAny |= costShort;
  part(x + 155, y + 125, Clamp32(cost), costShort);
  DrawTextItem(x + 200, y + 125, "(", -1);
  part(x + 210, y + 125, Countries[country].Fund, costShort);
  DrawTextItem(x + 255, y + 125, ")", -1);
  for (int i = 0; i < 5; i++) {
    int techShort = Countries[country].TechLevels[i] < d.RequiredTechLevels[i];
    shortAny |= techShort;
    DrawItemKindIcon(i + 1, x + 15 + 50 * i, y + 150);
    part(x + 40 + 50 * i, y + 153, d.RequiredTechLevels[i], techShort);
  }
  return shortAny;
}

// The count stays between 1 and the free storehouse slots (at least 1) every frame. Confirming is
// disabled while the recipe panel reports a shortage or no slot is free.
void RunCraftCountDialog(int item) {
  if (!IsCountryId(CurrentCountry) || !IsItemId(item)) return;
  int free = CountFreeStorehouseSlots(CurrentCountry);
  MoveMouse(480, 292);
  int n = 1;
  while (BeginFrame(0, 5)) {
    n = std::clamp(n, 1, std::max(free, 1));
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawItemPanel(ItemNames[item].Text, &ItemTemplates[item], 215, 160);
    int isShort = DrawRecipePanel(item, 215, 285, n) || free < 1;
    DrawWindowFrame(490, 285, 105, 65, -1);
    int hovered = 0;
    DrawTextItem(505, 300, "作成数", -1);
    if (DrawNumberItem(555, 300, n, 0)) hovered = 1;
    if (DrawTextItem(505, 320, "決定", isShort ? 1 : 0) && !isShort) hovered = 2;
    if (hovered == 1) DrawHelpBox("作成する数を設定します。", 490, 350);
    if (hovered == 2) DrawHelpBox("アイテムを作成します。", 490, 350);
    EndFrame();
    int click = ReadMenuClick(hovered != 0);
    // A negative click closes the dialog without crafting, and 0 means nothing was chosen this
    // frame.
    if (click < 0) return;
    if (click == 0) continue;
    if (hovered == 1) {
      int backX = MousePosition[0], backY = MousePosition[1];
      // The typed number is clamped to the same range, and the cursor is put back where it was
      // before the input.
      n = std::clamp(InputNumber(0, std::max(free, 1)), 1, std::max(free, 1));
      MoveMouse(backX, backY);
    } else {
      CraftItems(CurrentCountry, item, n);
      return;
    }
    if (QuitFlag != 0) return;
  }
}

namespace {

constexpr int kBurstX = 386 - 20;  // a sprite's 40 x 40 cell centred on the item
constexpr int kBurstY = 286 - 20;

// A generic sprite at the burst's centre, starting after delay frames.
int StartBurstSprite(int scale, int delay, int duration, int sound) {
  // When no effect slot is free, kNoEffect is returned and DressBurstSprite ignores it.
  int index = AllocateEffect(0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.Id = 1;
  e.X = kBurstX;
  e.Y = kBurstY;
  e.Timer = -delay;
  e.Duration = duration;
  e.ScaleX = e.ScaleY = scale;
  e.StartSound = sound;
  return index;
}

// Layer 4, additive, the image and both alphas.
void DressBurstSprite(int index, int image, int alpha) {
  if (index == kNoEffect) return;
  Effect& e = Effects[index];
  e.Layer = 4;
  e.Image = image;
  e.Blend = 5;
  e.Alpha = e.Param2 = alpha;
}

// The flashes, the sparks running into the item and the rays around it.
void StartCraftedItemBurst() {
  // Two flashes come first: image 0 at scale 20 after 14 frames with sound 4, and image 1 at scale
  // 100 after 10 frames.
  DressBurstSprite(StartBurstSprite(20, 14, 10, 4), 0, 220);
  DressBurstSprite(StartBurstSprite(100, 10, 12, 0), 1, 220);
  for (int n = 0; n < 30; n++) {
    // The first of the 30 sparks starts at once and carries sound 5. The others start 0..5 frames
    // late.
    int delay = n == 0 ? 0 : StdRand() % 6;
    int spark = SpawnDirectedSprite(1, 20, kBurstX, kBurstY, -delay, 10, 10 + StdRand() % 11, -1);
    DressBurstSprite(spark, 2, 220);
    if (spark != kNoEffect && n == 0) Effects[spark].StartSound = 5;
  }
  for (int n = 0; n < 12; n++) {
    int ray = StartBurstSprite(100 + StdRand() % 31, 10 + StdRand() % 4, 8, 0);
    DressBurstSprite(ray, 3 + StdRand() % 5, 220);
    // The 12 rays are spaced 30 degrees apart with -10..+10 degrees of jitter. Adding 360 before %
    // 360 keeps the angle within 0..359.
    if (ray != kNoEffect) Effects[ray].Angle = (30 * n + StdRand() % 21 - 10 + 360) % 360;
  }
}

}  // namespace

// Runs for at most 30 frames over a frozen copy of the screen, and a click or Enter ends it early.
void PlayCraftedItemScene(int item) {
  if (QuitFlag != 0) return;
  PlaySoundEffect(4, 0, Settings.SoundOff);
  int image = CreateFrozenScreen();
  int icon = ItemDefinitionOf(item).Icon;
  StartCraftedItemBurst();
  for (int frame = 0; frame < 30 && BeginFrame(0, 5); frame++) {
    if (image >= 0) DrawFrozenScreen(image);
    DrawBlendedBox(0, 0, 800, 600, 0xFFFFFF, 0, 3, 50);
    // From frame 10 the icon fades in: alpha is 30 at frame 10 and rises 30 per frame, reaching
    // the 255 cap at frame 18. A second copy one pixel lower-right is drawn first.
    if (frame >= 10 && icon > 0 && icon < 250 && WeaponImages[icon] >= 0) {
      int alpha = std::min(30 * (frame - 10) + 30, 255);
      int w = 32, h = 32;
      GetImageSize(WeaponImages[icon], &w, &h);
      DrawImageRotated(6, 386 - w / 2 + 1, 286 - h / 2 + 1, alpha, WeaponImages[icon], 0, 0.0, 2.0);
      DrawImageRotated(4, 386 - w / 2, 286 - h / 2, alpha, WeaponImages[icon], 0, 0.0, 2.0);
    }
    RunEffectLayer(4);
    EndFrame();
    if (WasMouseClicked(0, 1) || WasMouseClicked(1, 1) || WasKeyPressed(kSlotEnter, 0)) break;
  }
  if (image >= 0) DeleteImage(image);
  // Every effect whose Id is 1 is reset, which ends the burst sprites started above.
  for (Effect& e : Effects) {
    if (e.Id == 1) e = Effect{};
  }
}

void RunRecipeList(int category) {
  if (!IsCountryId(CurrentCountry)) return;
  // A full storehouse stops the screen before any list is built.
  if (CountFreeStorehouseSlots(CurrentCountry) == 0) {
    PlaySoundEffect(0, 0, Settings.SoundOff);
    ShowNotice("これ以上アイテムを所持できません。");
    return;
  }
  static ListEntry list[kItemListCapacity];
  ListState state = {};
  MoveMouse(25, 25);
  // Known recipes are refreshed first, so newly craftable recipes are announced and appear in the
  // list.
  UpdateKnownRecipes(0);
  BuildRecipeList(CurrentCountry, list, &state, category);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 390, 5);
    DrawWindowFrame(5, 5, 380, 520, -1);
    int hovered = -1, control = 0;
    int page = state.Words[0], last = state.Words[1];
    for (int i = 0; i < kRecipesPerPage; i++) {
      int index = page * kRecipesPerPage + i;
      if (index >= kItemListCapacity || list[index][0] == 0) break;
      // Each page has two columns of 23 rows. For example, i 25 lands at x 195, y 60.
      int x = 20 + 175 * (i / 23), y = 20 + 20 * (i % 23);
      if (DrawItemListEntry(list[index][0], ItemNames[list[index][0]].Text, list[index][1], x, y,
                            140))
        hovered = index;
    }
    control = DrawPageControls(25, 490, 105, 490, last);
    char pageText[16];
    // The page label reads "-N-", with N starting at 1.
    JoinTextNumber(pageText, "-", page + 1);
    JoinText(pageText, pageText, "-");
    DrawTextItem(340, 490, pageText, -1);
    if (hovered >= 0) {
      int item = list[hovered][0];
      DrawItemPanel(ItemNames[item].Text, &ItemTemplates[item], 390, 180);
      DrawRecipePanel(item, 390, 305, 1);
    }
    EndFrame();
    int click = ReadListClick(state.Words, hovered >= 0, control);
    if (click < 0) return;
    // Entries marked 2 (not craftable or too costly) are ignored.
    if (click == 0 || list[hovered][1] != 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    RunCraftCountDialog(list[hovered][0]);
    // The list is rebuilt after each dialog, and the screen closes once the storehouse is full.
    BuildRecipeList(CurrentCountry, list, &state, category);
    if (CountFreeStorehouseSlots(CurrentCountry) == 0) return;
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}
