/*
 * Runs the title's play-records screens. RunPlayRecords draws SystemRecord's play time and capped
 * totals and opens one of three sub-screens. RunRegistryBrowser pages through two pages of 40
 * registry entries and views an entry through a work-slot copy in ShowRegisteredCharacter, then in
 * delete mode offers DeleteRegisteredCharacter. RunObtainedItemsList pages the item ids that
 * BuildObtainedItemRows collects. Each screen loops on BeginFrame, returns on a right click and
 * puts the pointer back after a handled left click. Deletion keeps a full copy of the entry's ten
 * records so that a failed write can be undone.
 */
#include "title/play_records.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/system_files.h"
#include "platform/platform.h"
#include "roster/character_detail.h"
#include "roster/face_slots.h"
#include "roster/list_frame.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/registry_number.h"
#include "title/title_scene.h"

namespace {

// Cap for the per-character battle records shown in the detail view.
constexpr int kRecordCap = 999999;
// Face slot the detail view loads into and frees on leaving.
constexpr int kFaceSlot = 60;
// Hover values of the page links are negative, so they never match a registry entry or an item id,
// both of which are positive.
constexpr int kPrevLink = -2;
constexpr int kNextLink = -3;
constexpr int kMaxItemId = 499;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Lowers *v to cap when above it; smaller values, negatives included, stay as they are.
void Cap(int32_t* v, int cap) {
  if (*v > cap) *v = cap;
}

// An id that IsClassId rejects shows the name of class 0.
const char* ClassNameOf(int classId) { return ClassNames[IsClassId(classId) ? classId : 0].Text; }

// The ten records of a registry entry, copied whole.
struct EntryCopy {
  CharacterName Name;
  CharacterLineSet Lines;
  CharacterLineFlagSet LineFlags;
  CharacterProfile Profile;
  CharacterSkillSet Skills;
  CharacterEquipmentNameSet EquipmentNames;
  CharacterEquipmentSet Equipment;
  CharacterFacePalette FacePalette;
  CharacterGrowthPointSet GrowthPoints;
  CharacterSkillPointSet SkillPoints;
};

// Assigns through each pointer of the RegistryRecords, so the copy holds the values themselves and
// survives ClearRegistryEntry.
void KeepEntry(const RegistryRecords& from, EntryCopy* to) {
  to->Name = *from.Name;
  to->Lines = *from.Lines;
  to->LineFlags = *from.LineFlags;
  to->Profile = *from.Profile;
  to->Skills = *from.Skills;
  to->EquipmentNames = *from.EquipmentNames;
  to->Equipment = *from.Equipment;
  to->FacePalette = *from.FacePalette;
  to->GrowthPoints = *from.GrowthPoints;
  to->SkillPoints = *from.SkillPoints;
}

// Takes fresh pointers from RegistryRecordsOf and writes the ten records back in the same order
// KeepEntry read them.
void RestoreEntry(const EntryCopy& from, int entry) {
  RegistryRecords to = RegistryRecordsOf(entry);
  *to.Name = from.Name;
  *to.Lines = from.Lines;
  *to.LineFlags = from.LineFlags;
  *to.Profile = from.Profile;
  *to.Skills = from.Skills;
  *to.EquipmentNames = from.EquipmentNames;
  *to.Equipment = from.Equipment;
  *to.FacePalette = from.FacePalette;
  *to.GrowthPoints = from.GrowthPoints;
  *to.SkillPoints = from.SkillPoints;
}

// The pointer goes back where it was clicked (MoveMouse keeps MouseMoveOff).
void MouseBack(int x, int y) { MoveMouse(x, y); }

// Draws both links at y and returns kPrevLink or kNextLink for the hovered one, else 0. When
// greyed, hovering still returns 0, so a click does nothing, and if both report a hover the next
// link wins.
int DrawPageLinks(int y, int greyed) {
  int hovered = 0;
  if (DrawTextItem(25, y, "前項(←)", greyed ? 1 : 0) && !greyed) hovered = kPrevLink;
  if (DrawTextItem(105, y, "次項(→)", greyed ? 1 : 0) && !greyed) hovered = kNextLink;
  return hovered;
}

}  // namespace

// Right-aligns hours by digit count: 5 starts at 437, 42 at 430 and 123 at 423. Minutes below 10
// get a drawn zero at 460 and their digit at 467, so 7 reads 07; 10 and above start at 460 with
// ZeroX -1.
PlayTimeLayout LayOutPlayTime(int hours, int minutes) {
  PlayTimeLayout l{};
  l.HoursX = hours >= 100 ? 423 : hours >= 10 ? 430 : 437;
  l.ColonX = 450;
  l.MinutesX = minutes < 10 ? 467 : 460;
  l.ZeroX = minutes < 10 ? 460 : -1;
  return l;
}

// Collects the ids whose flag is exactly 1, up to kItemListCapacity of them, sorts them by type
// and copies at most capacity-1 ids followed by a 0. For example, capacity 3 with five obtained
// items gives two ids, then 0, and returns 2; capacity 0 writes nothing.
int BuildObtainedItemRows(int* ids, int capacity) {
  static ListEntry list[kItemListCapacity + 1];
  std::memset(list, 0, sizeof list);
  int n = 0;
  for (int i = 1; i <= kMaxItemId && n < kItemListCapacity; ++i) {
    if (ObtainedItemFlags[i] == 1) list[n++][0] = i;
  }
  SortItemListByType(list);
  int count = 0;
  for (; count < n && count < capacity - 1; ++count) ids[count] = list[count][0];
  if (capacity > 0) ids[count] = 0;
  return count;
}

int DeleteRegisteredCharacter(int entry) {
  // Entries outside the registry range return 0 with nothing changed.
  if (entry < kFirstRegisteredEntry || entry > kLastRegisteredEntry) return 0;
  // Static, so the ten records are not held on the stack; each call overwrites the previous copy.
  static EntryCopy kept;
  KeepEntry(RegistryRecordsOf(entry), &kept);
  ClearRegistryEntry(entry);
  // File slots count from 1 at the first registry entry, so the first entry writes slot 1.
  const int slot = entry - kFirstRegisteredEntry + 1;
  // Only a write result of 10 counts as success; any other result restores the kept copy and
  // writes it again.
  if (WriteRegisteredCharacter(slot, RegistryRecordsOf(entry)) == 10) {
    ShowNotice("削除しました。");
    return 1;
  }
  // A folder that cannot be written: the entry stays, in memory and on disk.
  RestoreEntry(kept, entry);
  WriteRegisteredCharacter(slot, RegistryRecordsOf(entry));
  ShowNotice("削除できませんでした。");
  return 0;
}

void RunPlayRecords(TitleChoice* choice) {
  MoveMouse(400, 325);
  // The totals are capped in SystemRecord itself, not only for display.
  Cap(&SystemRecord.TotalClears, kMaxPlayTotal);
  Cap(&SystemRecord.TotalBattles, kMaxPlayTotal);
  Cap(&SystemRecord.TotalWins, kMaxPlayTotal);
  Cap(&SystemRecord.TotalDefeats, kMaxPlayTotal);
  static const char* const kLabels[4] = {"総クリア数", "総戦闘数", "総勝利数", "総敗北数"};
  static const char* const kLinks[3] = {"登録キャラ確認", "登録キャラ削除", "入手アイテム"};
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    DrawWindowFrame(300, 200, 200, 195, -1);
    DrawTextItem(315, 215, "総プレイ時間", -1);
    const PlayTimeLayout l = LayOutPlayTime(SystemRecord.TotalHours, SystemRecord.TotalMinutes);
    DrawNumberItem(l.HoursX, 215, SystemRecord.TotalHours, -1);
    DrawTextItem(l.ColonX, 215, ":", -1);
    if (l.ZeroX >= 0) DrawTextItem(l.ZeroX, 215, "0", -1);
    DrawNumberItem(l.MinutesX, 215, SystemRecord.TotalMinutes, -1);
    const int totals[4] = {SystemRecord.TotalClears, SystemRecord.TotalBattles,
                           SystemRecord.TotalWins, SystemRecord.TotalDefeats};
    for (int k = 0; k < 4; ++k) {
      DrawTextItem(315, 235 + 20 * k, kLabels[k], -1);
      DrawNumberItem(430, 235 + 20 * k, totals[k], -1);
    }
    int hovered = 0;
    for (int k = 0; k < 3; ++k) {
      if (DrawTextItem(315, 325 + 20 * k, kLinks[k], 0)) hovered = k + 1;
    }
    EndFrame();
    if (WasMouseClicked(1, 1)) return;
    if (!WasMouseClicked(0, 1) || hovered == 0) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    Sound(32);
    // Link 3 opens the item list, while links 1 and 2 open the browser in mode 0 (view) or mode 1
    // (view and delete).
    if (hovered == 3)
      RunObtainedItemsList(choice);
    else
      RunRegistryBrowser(choice, hovered - 1);
    MouseBack(x, y);
  }
}

void RunRegistryBrowser(TitleChoice* choice, int mode) {
  MoveMouse(25, 25);
  int page = 0;
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    DrawWindowFrame(5, 5, 660, 450, -1);
    int hovered = 0;
    for (int i = 0; i < kRegistryPageEntries; ++i) {
      // Entry from page and row: page 1, row 5 is the first entry plus 45.
      const int e = kFirstRegisteredEntry + kRegistryPageEntries * page + i;
      // Rows 0..19 form the left column at x 5, and rows 20..39 form the right one at x 325.
      const int x = i < 20 ? 5 : 325;
      const int y = 5 + 20 * (i % 20);
      // The number shown is e-199, so entry 200 shows 1.
      DrawRegistryNumber(x, y, e - 199);
      const CharacterProfile& p = RegistryProfiles[e];
      if (p.PersonalId > 0) {
        if (DrawTextItem(x + 50, y + 15, RegistryNames[e].Text, 0)) hovered = e;
        DrawTextItem(x + 175, y + 15, ClassNameOf(p.StartClass), -1);
      } else {
        DrawTextItem(x + 50, y + 15, "未登録", -1);
        DrawTextItem(x + 175, y + 15, ClassNames[0].Text, -1);
      }
    }
    const int link = DrawPageLinks(425, 0);
    if (link != 0) hovered = link;
    EndFrame();
    if (WasMouseClicked(1, 1)) return;
    // Either arrow key flips between page 0 and page 1, the browser's only pages.
    if (WasKeyPressed(kSlotLeft, 1) || WasKeyPressed(kSlotRight, 1)) {
      Sound(32);
      page = page == 0 ? 1 : 0;
      continue;
    }
    if (!WasMouseClicked(0, 1) || hovered == 0) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    Sound(32);
    if (hovered == kPrevLink) {
      // The links wrap with 1 as the last page, matching the arrow keys.
      page = DecrementWrapped(page, 1);
    } else if (hovered == kNextLink) {
      page = IncrementWrapped(page, 1);
    } else {
      // The entry is viewed through the work-slot copy, which is deleted straight after; deletion
      // is offered only in mode 1 and only while QuitFlag is 0.
      LoadCharacterFromRegistry(hovered, kRegistryWorkSlot, 0);
      ShowRegisteredCharacter(choice, kRegistryWorkSlot);
      DeleteCharacter(kRegistryWorkSlot);
      if (QuitFlag == 0 && mode == 1 && AskYesNo("このキャラを削除しますか？")) {
        DeleteRegisteredCharacter(hovered);
      }
    }
    MouseBack(x, y);
  }
}

// The detail screen's panels over the title, every equipped-skill and
// equipment place locked so the view changes nothing, and the battle record.
void ShowRegisteredCharacter(TitleChoice* choice, int c) {
  if (!IsCharacterId(c)) return;
  RecalculateCharacter(c, 0);
  MoveMouse(400, 200);
  LoadCharacterFace(c, kFaceSlot, 0);
  static DetailScreenState st;
  st = DetailScreenState{};
  BuildSkillLists(c, st.SkillLocks, st.Acquired, &st.Pager);
  // BuildSkillLists fills SkillLocks, which are then all overwritten with kSlotLocked, so only its
  // acquired lists and pager are kept.
  for (int32_t& lock : st.SkillLocks) lock = kSlotLocked;
  for (int32_t& lock : st.EquipmentLocks) lock = kSlotLocked;
  CharacterProfile& p = CharacterProfiles[c];
  // The caps are written into this character's profile, which is the work-slot copy when the
  // browser calls.
  Cap(&p.BattlesWon, kRecordCap);
  Cap(&p.BattlesLost, kRecordCap);
  Cap(&p.EnemiesDowned, kRecordCap);
  Cap(&p.TimesDowned, kRecordCap);
  Cap(&p.Battles, kRecordCap);
  static const char* const kRecordLabels[5] = {"戦闘回数", "勝利回数", "敗北回数", "倒した数",
                                               "戦闘不能"};
  int popIn = 0;
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    // Not editable: the panels alone, the tendency at its own country's place.
    const int hover = DrawDetailPanels(c, &st, 0, popIn, 315);
    // popIn counts 0..3 over the first frames and then stays at 3.
    if (popIn < 3) popIn++;
    DrawWindowFrame(650, 45, 145, 110, -1);
    const int records[5] = {p.Battles, p.BattlesWon, p.BattlesLost, p.EnemiesDowned, p.TimesDowned};
    for (int k = 0; k < 5; ++k) {
      DrawTextItem(665, 60 + 15 * k, kRecordLabels[k], -1);
      DrawNumberItem(735, 60 + 15 * k, records[k], -1);
    }
    EndFrame();
    if (WasMouseClicked(1, 1)) {
      Sound(1);
      break;
    }
    if (!WasMouseClicked(0, 1) || hover == kDetailHoverNone) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    Sound(32);
    // Only the page links change anything; any other hover just plays the sound and puts the
    // pointer back.
    if (hover == kDetailPreviousPage) {
      st.Pager.Page = DecrementWrapped(st.Pager.Page, st.Pager.LastPage);
    }
    if (hover == kDetailNextPage)
      st.Pager.Page = IncrementWrapped(st.Pager.Page, st.Pager.LastPage);
    MouseBack(x, y);
  }
  // The face slot is freed however the loop ends, including when BeginFrame stops it.
  FreeFaceSlot(kFaceSlot);
}

void RunObtainedItemsList(TitleChoice* choice) {
  static int ids[kItemListCapacity + 1];
  // One more than kItemListCapacity, so the closing 0 always fits.
  const int count = BuildObtainedItemRows(ids, kItemListCapacity + 1);
  // Last page index: 47 items at 46 rows a page give (47-1)/46 = 1, so two pages, while no items
  // give page 0.
  const int last = count > 0 ? (count - 1) / kObtainedPageRows : 0;
  MoveMouse(25, 25);
  int page = 0;
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    DrawWindowFrame(5, 5, 360, 520, -1);
    int hovered = 0;
    const int mx = MousePosition[0], my = MousePosition[1];
    for (int r = 0; r < kObtainedPageRows; ++r) {
      const int item =
          ids[page * kObtainedPageRows + r < count ? page * kObtainedPageRows + r : count];
      if (item == 0) break;
      // Rows 0..22 fill the left column, and rows 23..45 fill the right one, 170 pixels over.
      const int x = 20 + (r / 23) * 170;
      const int y = 20 + 20 * (r % 23);
      const int icon = ItemDefinitions[item].Icon;
      // An icon outside 0..249 draws with image -1.
      const int image = icon >= 0 && icon < 250 ? WeaponImages[icon] : -1;
      DrawImagePartRotated(6, x + 1, y + 1, 0, 0, 28, 28, 255, image, 0, 0, 0.6);
      DrawImagePartRotated(2, x, y, 0, 0, 28, 28, 255, image, 0, 0, 0.6);
      DrawImagePartRotated(5, x, y, 0, 0, 28, 28, 220, WeaponImages[0], 0, 0, 0.6);
      DrawColoredText(x + 25, y + 7, ItemNames[item].Text, 255, 255, 255, NormalFont);
      for (int d = 0; d < 10; ++d) {
        DrawBlendedBox(x + 25 + 14 * d, y + 20, 7, 1, MakeColor(255, 255, 255), 0, 0, 255);
      }
      // Hover is tested by hand against the name strip, 145 by 15 pixels beside the icon.
      if (mx >= x + 25 && mx <= x + 170 && my >= y + 7 && my <= y + 22) {
        DrawBlendedBox(x + 25, y + 7, 140, 15, MakeColor(255, 255, 255), 0, 2, 50);
        SetDrawBlendMode(kBlendNone, 255);
        hovered = item;
      }
    }
    // The links are greyed when there is a single page.
    int link = DrawPageLinks(490, last == 0);
    DrawListPageNumber(320, 490, page);
    if (hovered > 0) {
      const ItemRecord& t = ItemTemplates[hovered];
      DrawItemPanel(ItemNames[hovered].Text, &t, 370, 5);
      int panelY = 135;
      // The art panel takes 85 pixels, so when both exist the skill panel goes below it.
      if (t.Art > 0) {
        DrawArtPanel(t.Art, 370, panelY);
        panelY += 85;
      }
      if (t.Skill > 0) DrawSkillPanel(0, t.Skill, 370, panelY);
    }
    EndFrame();
    if (WasMouseClicked(1, 1)) return;
    // Arrow keys page without a click and without a sound.
    if (WasKeyPressed(kSlotLeft, 1)) page = DecrementWrapped(page, last);
    if (WasKeyPressed(kSlotRight, 1)) page = IncrementWrapped(page, last);
    if (!WasMouseClicked(0, 1)) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    if (link == kPrevLink) page = DecrementWrapped(page, last);
    if (link == kNextLink) page = IncrementWrapped(page, last);
    // The pointer is put back only when the click landed on a link or an item.
    if (link != 0 || hovered != 0) MouseBack(x, y);
  }
}
