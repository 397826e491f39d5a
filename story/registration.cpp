/*
 * Moves the player country's characters into registry slots after a campaign and keeps linked
 * characters' slots current. RunCharacterRegistration loops: it rebuilds the list with
 * BuildRegistrationList, which writes linked characters back into their slots, then the player
 * picks one on the list screen and sees his details. ChooseRegistrySlot then shows the two-page
 * slot screen and hands the chosen slot to CopyCharacterToRegistry. That call copies the records,
 * drops granted items and may take the character out of play. Every change is to tables in memory.
 */
#include "story/registration.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "platform/platform.h"
#include "roster/character_detail.h"
#include "roster/registry_number.h"

namespace {

constexpr int kListed = 5;  // the row state of a listed character (no status text)
// Second column of a list row, set for a character already written back into his slot.
constexpr int kGreyed = 1;
// Hover codes for the page links. They are negative so they never collide with slot numbers, and 0
// means nothing hovered.
constexpr int kPrevLink = -1;
constexpr int kNextLink = -2;

bool IsPlayerSlot(int slot) {
  return slot >= kFirstRegisteredEntry && slot <= kLastRegisteredEntry;
}

// An id outside the class table falls back to row 0, the same name an empty slot (class 0) shows.
const char* ClassNameOf(int classId) { return ClassNames[IsClassId(classId) ? classId : 0].Text; }

}  // namespace

// Two columns of 20 rows per page: i 0..19 at x 5, 20..39 at x 325. For example, i 27 gives x 325
// and y 5 + 20 × 7 = 145.
int RegistrySlotX(int i) { return 5 + 320 * (i / 20); }
int RegistrySlotY(int i) { return 5 + 20 * (i % 20); }

// Does nothing for a bad character id or a slot outside the player's range.
void CopyCharacterToRegistry(int character, int slot, int keep) {
  if (!IsCharacterId(character) || !IsPlayerSlot(slot)) return;
  CopyCharacterRecordsToRegistry(character, slot);
  // Items the game placed stay behind.
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    // Only the registry copy loses the granted item; the character in play keeps it.
    if (RegistryEquipmentSets[slot].Slots[s].Granted != 0) {
      ClearItem(&RegistryEquipmentNameSets[slot].Names[s], &RegistryEquipmentSets[slot].Slots[s]);
    }
  }
  // Kind 2 and the class are read from the character after the copy, so they overwrite whatever
  // the copy put there.
  RegistryProfiles[slot].Kind = 2;
  RegistryProfiles[slot].RegisteredClass = CharacterStates[character].Class;
  // Leaving play also frees his place in a division.
  if (keep == 0) DeleteCharacter(character);
}

// Re-copies each character of Kind 1 or 2 that FindRegistryEntry links to a slot (a result above
// 0), keeping him in play.
void RefreshAllRegisteredCharacters() {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    const int kind = CharacterProfiles[c].Kind;
    if (kind != 1 && kind != 2) continue;
    const int slot = FindRegistryEntry(c);
    if (slot > 0) CopyCharacterToRegistry(c, slot, 1);
  }
}

void BuildRegistrationList(int country, ListEntry* list) {
  // The loop stops one row short of capacity, so the final row always stays zeroed.
  std::memset(list, 0, sizeof(ListEntry) * kCharacterListCapacity);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    const CharacterState& s = CharacterStates[c];
    if (s.Status <= 0 || s.Country != country || CharacterProfiles[c].Kind != 1) continue;
    const int slot = FindRegistryEntry(c);
    if (slot > 0) {
      // keep 0 takes the linked character out of play, but he is still listed, greyed.
      CopyCharacterToRegistry(c, slot, 0);
      list[n][1] = kGreyed;
    }
    list[n][0] = c;
    n++;
    // Each listed row gets status 5, which is above 0, so a rebuild lists him again.
    CharacterStates[c].Status = kListed;
  }
}

int ChooseRegistrySlot(int character, int keep) {
  int page = 0;
  // A false BeginFrame ends the screen with 0. hovered is reset every frame and set by hit tests
  // while drawing.
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(5, 5, 660, 450, -1);
    int hovered = 0;
    for (int i = 0; i < kRegistrySlotsPerPage; ++i) {
      const int slot = kFirstRegisteredEntry + kRegistrySlotsPerPage * page + i;
      const int x = RegistrySlotX(i), y = RegistrySlotY(i);
      // Shown number is slot minus 199, so the first player slot at 200 reads No. 1.
      DrawRegistryNumber(x, y, slot - 199);
      const CharacterProfile& p = RegistryProfiles[slot];
      const bool filled = p.PersonalId > 0;
      if (DrawTextItem(x + 50, y + 15, filled ? RegistryNames[slot].Text : "未登録", 0)) {
        hovered = slot;
      }
      DrawTextItem(x + 175, y + 15, ClassNameOf(filled ? p.StartClass : 0), -1);
    }
    if (DrawTextItem(25, 425, "前項(←)", 0)) hovered = kPrevLink;
    if (DrawTextItem(105, 425, "次項(→)", 0)) hovered = kNextLink;
    EndFrame();
    // A right click cancels the whole screen.
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
    // There are only two pages, so either arrow key, like either link, just flips the page.
    if (WasKeyPressed(kSlotLeft, 1) || WasKeyPressed(kSlotRight, 1)) {
      PlayUiSound(kSoundDecide);
      page = page == 0 ? 1 : 0;
      continue;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered == 0) continue;
    PlayUiSound(kSoundDecide);
    if (hovered == kPrevLink || hovered == kNextLink) {
      page = page == 0 ? 1 : 0;
      continue;
    }
    int yes = 0;
    // An occupied slot is loaded into the preview work slot and shown before asking to overwrite
    // it. If the program began quitting during the detail screen, the answer is no.
    if (RegistryProfiles[hovered].PersonalId > 0) {
      LoadCharacterFromRegistry(hovered, kRegistryPreviewSlot, 0);
      RunCharacterDetailScreen(kRegistryPreviewSlot, 1);
      yes = QuitFlag == 0 && AskYesNo("このキャラは削除されますがよろしいですか？");
    } else {
      yes = AskYesNo("この箇所に登録しますか？");
    }
    // The preview slot is cleared on every path, including the empty-slot question where nothing
    // was loaded.
    DeleteCharacter(kRegistryPreviewSlot);
    if (yes) {
      PlayUiSound(kSoundMove);
      StoryLog("register char=%d personal=%d slot=%d", character,
               CharacterProfiles[character].PersonalId, hovered - 199);
      CopyCharacterToRegistry(character, hovered, keep);
      return 1;
    }
  }
  return 0;
}

// Frameless play returns before any notice or list.
void RunCharacterRegistration() {
  // Nobody to choose (a closed window, or frameless play that declines every
  // question and would never end the step).
  if (AreFramesOff()) return;
  ShowTextNotice(
      "お疲れ様でした、最後にランダムキャラの登録を行います。@n"
      "登録したキャラは次回プレイでも使用する事ができます。");
  // Remembered so the pointer goes back where it was after each screen.
  int x = MousePosition[0], y = MousePosition[1];
  CurrentCountry = ScenarioState.PlayerCountry;
  // The list and view are static and kept between calls, but the view is reset on every run.
  static ListEntry list[kCharacterListCapacity];
  static ListState view;
  view = ListState{};
  BuildRegistrationList(CurrentCountry, list);
  // The first build lists characters Kind 1 and already writes linked ones back. The refresh then
  // re-copies every Kind 1 or 2 character with a slot, keeping him in play.
  RefreshAllRegisteredCharacters();
  if (Settings.MouseMoveOff == 0) MoveMouse(10, 30);
  for (;;) {
    BuildRegistrationList(CurrentCountry, list);
    SortCharacterList(list, &view);
    MoveMouse(x, y);
    const int chosen = RunCharacterListScreen(list, &view);
    if (QuitFlag == 1) return;
    // Any answer that is not a real character, including the confirm code, asks whether to end
    // instead.
    if (IsCharacterId(chosen) && chosen != kCharacterListConfirmed) {
      x = MousePosition[0];
      y = MousePosition[1];
      RunCharacterDetailScreen(chosen, 1);
      // The slot result is not checked; the next pass rebuilds the list from the tables.
      if (QuitFlag == 0 && AskYesNo("このキャラを登録しますか？")) ChooseRegistrySlot(chosen, 0);
      MoveMouse(x, y);
    } else if (AskYesNo("登録を終了してもよろしいですか？")) {
      return;
    }
    // Frames turned off during the loop also end the step, since nothing could be chosen
    // afterwards.
    if (AreFramesOff()) return;
    Sleep(30);
  }
}
