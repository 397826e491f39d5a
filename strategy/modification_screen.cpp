// The player's modification screen: pick an item where it lies, an option,
// then apply it as often as money, material and caps allow.
#include "strategy/modification_screen.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_town.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "strategy/modification.h"
#include "strategy/screen_kit.h"
#include "strategy/strategy_menu.h"

namespace {

// The kinds offered for option 5; kinds 3, 8 and 10, whose material is 1, are left out because
// ApplyModification refuses them.
const int kOfferedKinds[] = {1, 2, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17};

// Copies the fixed-size name into a buffer one byte longer, so the text is terminated even when
// the name fills every byte.
void TerminatedName(const ItemName& name, char (&out)[sizeof(ItemName) + 1]) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, name.Text, sizeof(ItemName));
}

// The item list of the modifiable items (types 1 to 11) among count slots
// of one store; the chosen slot, or -1.
int PickSlot(int source, int owner, const ItemRecord* items, int count) {
  // The entry buffer is static and is cleared on each call.
  static ListEntry entries[kItemListCapacity];
  std::memset(entries, 0, sizeof entries);
  int n = 0;
  // Stops one short of capacity, so at least the last entry stays zeroed.
  for (int s = 0; s < count && n < kItemListCapacity - 1; s++) {
    int type = ItemDefinitionOf(items[s].ItemId).Type;
    // Skips empty slots and types outside 1..11, the weapons and armour the modification rules
    // handle.
    if (items[s].ItemId <= 0 || type < 1 || type > 11) continue;
    // The entry receives the store slot index s, not the list row.
    SetItemListEntry(entries[n++], items[s].ItemId, 0, source, s, owner);
  }
  return PickItemListSlot(entries, 45, 45);
}

int ChooseCharacterToModify() {
  static ListEntry rows[kCharacterListCapacity];
  ListState state = {};
  BuildCharacterActionList(rows, &state, 10, 0);
  state.Words[2] = 29;
  SortCharacterList(rows, &state);
  return RunCharacterListScreen(rows, &state);
}

// The division list of CurrentCountry's divisions with a leader standing
// by; the chosen division, or 0.
int ChooseDivisionToModify() {
  static ListEntry rows[kDivisionListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  // Stops one short of capacity, as PickSlot does.
  for (int d = 1; d <= kMaxDivisionId && n < kDivisionListCapacity - 1; d++) {
    const Division& v = Divisions[d];
    if (v.Country != CurrentCountry || v.Status != 1 || !IsCharacterId(v.Members[0])) continue;
    rows[n++][0] = d;
  }
  ListState state{};
  int chosen = RunDivisionListScreen(rows, &state);
  // Any non-positive answer becomes 0.
  return chosen > 0 ? chosen : 0;
}

// Picks an item of the kind (holder 0: chosen first, and chosen again when
// the item list is cancelled); 1 when w holds it.
int PickItem(ModificationPick* w, int kind, int holder) {
  // A holder is asked for only when none was given, and never for the storehouse, which always
  // belongs to CurrentCountry.
  const int chooseHolder = holder <= 0 && kind != kModifyStorehouse;
  int slot = -1;
  // Loops until a slot is chosen; when the holder was asked for, cancelling the item list returns
  // to the holder list instead of leaving.
  while (slot < 0) {
    if (kind == kModifyEquipment) {
      if (chooseHolder) holder = ChooseCharacterToModify();
      // Any answer that is not a character id ends the pick with 0 and leaves w untouched.
      if (!IsCharacterId(holder)) return 0;
      slot = PickSlot(kItemSourceEquipment, holder, CharacterEquipmentSets[holder].Slots, 4);
    } else if (kind == kModifyStorehouse) {
      holder = CurrentCountry;
      // Compacting comes first, so the listed slot indices match the storehouse as it is then laid
      // out.
      CompactStorehouse(holder);
      slot =
          PickSlot(kItemSourceStorehouse, holder, Storehouses[holder].Slots, kStorehouseUsedSlots);
    } else {
      if (chooseHolder) holder = ChooseDivisionToModify();
      if (!IsDivisionId(holder)) return 0;
      slot = PickSlot(kItemSourceDivision, holder, DivisionItemSets[holder].Slots,
                      kDivisionUsedItemSlots);
    }
    // With a fixed holder, or with the quit flag at 1, a cancelled item list ends the pick.
    if (slot < 0 && (!chooseHolder || QuitFlag == 1)) return 0;
  }
  // The item and name arrays are taken from the same source as the list, and slot indexes both.
  const ItemRecord* items = kind == kModifyEquipment    ? CharacterEquipmentSets[holder].Slots
                            : kind == kModifyStorehouse ? Storehouses[holder].Slots
                                                        : DivisionItemSets[holder].Slots;
  const ItemName* names = kind == kModifyEquipment    ? CharacterEquipmentNameSets[holder].Names
                          : kind == kModifyStorehouse ? StorehouseItemNames[holder].Names
                                                      : DivisionItemNameSets[holder].Names;
  w->Item = ItemRecord{};
  // The working item is zeroed, then receives only the leading bytes of the stored record, the
  // same span that ApplyModification's reset writes.
  std::memcpy(&w->Item, &items[slot], kItemRecordCopiedBytes);
  w->Name = names[slot];
  // The chosen extra-effect kind restarts at 0 with each new pick.
  w->Source = ModificationSource{holder, slot, 0};
  w->Kind = kind;
  return 1;
}

// The option menu; option 1 asks the name, option 5 the kind. The option, 0 for none.
int ChooseOption(ModificationPick* w) {
  char names[kModificationOptionCount][kModificationNameBytes];
  int32_t flags[kModificationOptionCount];
  BuildModificationOptions(names, flags, &w->Item, w->Kind);
  const char* entries[19];
  // Options 1..19 fill entries 0..18, so a menu answer n maps straight back to option n, and
  // absent options appear as "0".
  for (int n = 1; n < kModificationOptionCount; n++) entries[n - 1] = names[n];
  int option = RunPopupMenuEntries(entries, 19);
  // An answer outside the menu, or one for an option not offered, yields 0.
  if (option < 1 || option > 19 || flags[option] != 1) return 0;
  if (option == 1) {
    // The name is edited in a terminated copy, then at most sizeof(ItemName) bytes go back into
    // the zeroed name.
    char text[sizeof(ItemName) + 1] = {};
    std::memcpy(text, w->Name.Text, sizeof(ItemName));
    InputText(text, 20);
    std::memset(w->Name.Text, 0, sizeof(ItemName));
    std::memcpy(w->Name.Text, text, sizeof(ItemName));
  } else if (option == 5) {
    const int count = sizeof kOfferedKinds / sizeof kOfferedKinds[0];
    // Each label is one byte longer than the kind name, so it stays terminated.
    char labels[count][sizeof(NameText) + 1];
    const char* kinds[count];
    for (int i = 0; i < count; i++) {
      std::memset(labels[i], 0, sizeof labels[i]);
      std::memcpy(labels[i], ExKindNames[kOfferedKinds[i]].Text, sizeof(NameText));
      kinds[i] = labels[i];
    }
    int kind = RunPopupMenuEntries(kinds, count);
    if (kind < 1 || kind > count) return 0;
    // The menu answer is 1-based, so the third menu entry is kOfferedKinds[2], kind 4.
    w->Source.ExKind = kOfferedKinds[kind - 1];
  }
  return option;
}

// Where a modification screen puts its rows: the strategy game's over the
// map, the quest shop's in the town.
struct ModificationLayout {
  int X, Y;              // origin: "対象" row
  int TargetFrameWidth;  // the target's name frame at X + 90
  int KindFrameWidth;    // option 5's kind frame at X + 205
  int MaterialFrameWidth;
  int FundSplit;       // 1: "(", the fund and ")" apart (the quest shop), 0: one text
  int PanelX, PanelY;  // the item panel; PanelY -1: 50 below the last row
  int HelpBelowRow;    // 1: the help right below the last row
  int MouseX, MouseY;
  void (*DrawBase)();
  const char* const* SourceLabels;  // the three sources of "対象"
  const char* const* OtherHelp;
};

// Each frame draws the target row; once an item is picked it adds the option row, and once an
// option is chosen the decide row, each adding 45 to y so the panel and help follow the last row.
// Hover codes: 1 target, 2 another item from the same source, 3 option, 4 decide.
void RunModificationLoop(const ModificationLayout& l) {
  if (!IsCountryId(CurrentCountry)) return;
  ModificationPick w = {};
  w.Name = ItemNames[0];
  // Kind -1 means nothing is picked, and the option and decide rows stay hidden until a pick sets
  // it.
  w.Kind = -1;
  int option = 0;
  MoveMouse(l.MouseX, l.MouseY);
  static const char* const kOther[3] = {"他の装備アイテム", "他の倉庫アイテム", "他の師団アイテム"};
  while (BeginFrame(0, 5)) {
    const Country& k = Countries[CurrentCountry];
    l.DrawBase();
    int hovered = 0, y = l.Y;
    const int x = l.X;
    const char* help = nullptr;
    char name[sizeof(ItemName) + 1];
    TerminatedName(w.Name, name);
    if (DrawLabelBox("対象", x, y, 90, 0)) hovered = 1, help = "強化するアイテムを選択します。";
    DrawWindowFrame(x + 90, y, l.TargetFrameWidth, 45, -1);
    DrawTextItem(x + 105, y + 15, w.Kind >= 0 ? name : "", -1);
    // kOther and OtherHelp are indexed by the source kind 0..2.
    if (w.Kind >= 0 && DrawLabelBox(kOther[w.Kind], x + 265, y, 140, 0))
      hovered = 2, help = l.OtherHelp[w.Kind];
    int cost = 0, material = 0, enabled = 0;
    if (w.Kind >= 0) {
      y += 45;
      char names[kModificationOptionCount][kModificationNameBytes];
      int32_t flags[kModificationOptionCount];
      BuildModificationOptions(names, flags, &w.Item, w.Kind);
      if (DrawLabelBox("改造項目", x, y, 90, 0)) hovered = 3, help = "改造項目を選択します。";
      DrawWindowFrame(x + 90, y, 115, 45, -1);
      // With no option chosen, the placeholder entry 0 is shown.
      DrawTextItem(x + 105, y + 15, option > 0 ? names[option] : names[0], -1);
      if (option == 5) {
        char kind[sizeof(NameText) + 1] = {};
        std::memcpy(kind, ExKindNames[w.Source.ExKind].Text, sizeof(NameText));
        DrawWindowFrame(x + 205, y, l.KindFrameWidth, 45, -1);
        DrawTextItem(x + 220, y + 15, kind, -1);
      }
    }
    if (option > 0) {
      y += 45;
      cost = GetModificationCost(&w.Item, option);
      material = GetModificationMaterial(&w.Item, option, w.Source.ExKind);
      int lacksMaterial = material > 0 && MaterialStocks[CurrentCountry].Amounts[material] < 1;
      // These tests mirror ApplyModification's checks on money, material and kind, and also refuse
      // an empty new name.
      enabled = k.Fund >= cost && !lacksMaterial && !(option == 1 && w.Name.Text[0] == '\0') &&
                !(option == 5 && w.Source.ExKind == w.Item.ExKind);
      if (DrawLabelBox("決定", x, y, 90, enabled ? 0 : 1) && enabled)
        hovered = 4, help = "改造を行います。";
      // Cost and fund turn reddish when the fund falls short: green and blue drop to 155.
      int g = k.Fund < cost ? 155 : 255;
      DrawWindowFrame(x + 90, y, 190, 45, -1);
      DrawTextItem(x + 105, y + 15, "費用", -1);
      DrawColoredNumber(x + 145, y + 15, cost, 255, g, g, NormalFont);
      if (l.FundSplit) {
        DrawColoredText(x + 200, y + 15, "(", 255, g, g, NormalFont);
        DrawColoredNumber(x + 210, y + 15, k.Fund, 255, g, g, NormalFont);
        DrawColoredText(x + 255, y + 15, ")", 255, g, g, NormalFont);
      } else {
        char fund[40];
        JoinTextNumber(fund, "(", k.Fund);
        JoinText(fund, fund, ")");
        DrawColoredText(x + 195, y + 15, fund, 255, g, g, NormalFont);
      }
      if (material > 0) {
        char materialName[sizeof(NameText) + 1] = {};
        std::memcpy(materialName, MaterialNames[material].Text, sizeof(NameText));
        int mg = lacksMaterial ? 155 : 255;
        DrawWindowFrame(x + 280, y, l.MaterialFrameWidth, 45, -1);
        DrawColoredText(x + 295, y + 15, materialName, 255, mg, mg, NormalFont);
        char stock[24];
        JoinTextNumber(stock, "(", MaterialStocks[CurrentCountry].Amounts[material]);
        JoinText(stock, stock, ")");
        DrawColoredText(x + 395, y + 15, stock, 255, mg, mg, NormalFont);
      }
    }
    if (w.Kind >= 0)
      DrawItemPanel(w.Name.Text, &w.Item, l.PanelX, l.PanelY < 0 ? y + 50 : l.PanelY);
    if (help != nullptr) {
      if (l.HelpBelowRow) {
        DrawHelpBox(help, x, y + 50);
      } else {
        // Otherwise the help sits 170 below the last row, but never lower than 520.
        DrawHelpBox(help, x, y + 170 < 520 ? y + 170 : 520);
      }
    }
    EndFrame();
    // A click counts only over a hovered control; a negative click leaves the screen and zero
    // redraws.
    int click = ReadMenuClick(hovered != 0);
    if (click < 0) return;
    if (click == 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered == 1) {
      // The popup's 1-based answer becomes source kind 0..2; any other answer picks nothing and
      // keeps the current pick.
      int kind = RunPopupMenu(l.SourceLabels[0], l.SourceLabels[1], l.SourceLabels[2]) - 1;
      int picked = kind == kModifyEquipment    ? PickEquippedItemToModify(&w, 0)
                   : kind == kModifyStorehouse ? PickStorehouseItemToModify(&w)
                   : kind == kModifyDivision   ? PickDivisionItemToModify(&w, 0)
                                               : 0;
      // A new item resets the option, because the offers and prices depend on the item.
      if (picked) option = 0;
    } else if (hovered == 2) {
      // Passing the current holder lists that holder's items again without asking for a holder,
      // and a cancel keeps the current pick.
      if (PickItem(&w, w.Kind, w.Kind == kModifyStorehouse ? CurrentCountry : w.Source.Holder))
        option = 0;
    } else if (hovered == 3) {
      option = ChooseOption(&w);
    } else if (hovered == 4) {
      // After applying, the offers are rebuilt and the option stays selected while it is still
      // offered, so decide repeats the same step until a cap withdraws it; the fund and material
      // gate the button in the meantime.
      ApplyModification(&w.Name, &w.Item, &w.Source, option, w.Kind);
      char names[kModificationOptionCount][kModificationNameBytes];
      int32_t flags[kModificationOptionCount];
      BuildModificationOptions(names, flags, &w.Item, w.Kind);
      if (flags[option] != 1) option = 0;
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

// The strategy background, with the country panel at the left and the material stocks at the
// right.
void DrawStrategyModificationBase() {
  DrawSceneBackground();
  DrawTurnStatusPanel(1);
  DrawMiniMap(-1, -1);
  DrawCountryPanel(CurrentCountry, 5, 5);
  DrawMaterialStockPanel(CurrentCountry, 620, 5);
}

// Wraps the quest town's base in the parameterless form the layout's DrawBase needs.
void DrawQuestModificationBase() { DrawQuestScreenBase(); }

}  // namespace

// A character of 0 or below lets the player choose the character first.
int PickEquippedItemToModify(ModificationPick* pick, int character) {
  return PickItem(pick, kModifyEquipment, character);
}

// Always works on CurrentCountry's storehouse.
int PickStorehouseItemToModify(ModificationPick* pick) {
  return PickItem(pick, kModifyStorehouse, CurrentCountry);
}

// A division of 0 or below lets the player choose the division first.
int PickDivisionItemToModify(ModificationPick* pick, int division) {
  return PickItem(pick, kModifyDivision, division);
}

void RunModificationScreen() {
  static const char* const kSources[3] = {"装備アイテム", "倉庫のアイテム", "師団アイテム"};
  static const char* const kOtherHelp[3] = {"キャラが装備している他のアイテムを選択します。",
                                            "倉庫にある他のアイテムを選択します。",
                                            "師団の他のアイテムを選択します。"};
  // Fields in order: origin 5,182; frame widths 175, 115 and 175; the fund as one text; the panel
  // at x 5, following the last row; help placed low; the cursor starting at 25,202.
  const ModificationLayout layout = {
      5,        182,       175, 115, 175, 0, 5, -1, 0, 25, 202, DrawStrategyModificationBase,
      kSources, kOtherHelp};
  RunModificationLoop(layout);
}

void RunQuestModification() {
  static const char* const kSources[3] = {"装備アイテム", "倉庫のアイテム", "パーティアイテム"};
  static const char* const kOtherHelp[3] = {"キャラが装備している他のアイテムを選択します。",
                                            "倉庫にある他のアイテムを選択します。",
                                            "パーティの他のアイテムを選択します。"};
  // The quest shop places its rows in the town at 190,325, with a fixed panel at 190,200, the fund
  // split into three texts, and help right below the last row.
  const ModificationLayout layout = {190,      325,       170, 100, 170, 1,
                                     190,      200,       1,   210, 345, DrawQuestModificationBase,
                                     kSources, kOtherHelp};
  RunModificationLoop(layout);
}
