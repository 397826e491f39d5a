/*
 * Stores the formation screen's choice of five members and its item rows into one of six
 * registered slots, and sets a choice back from a slot, using a screen that lists the slots and
 * lets the player pick one. A slot keeps members as ids in words 0..4 and their kinds in words
 * 5..9. Items are kept as item ids rather than storehouse slots, so applying a slot searches the
 * acting country's storehouse again and looks up Commons anew by type. Each member or item that
 * cannot be placed gets its own notice and leaves its row empty.
 */
#include "roster/formation_registry.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/division_formation.h"

namespace {

// Kind of a Common: his slot word holds the common type, not the character id.
constexpr int kKindCommon = 3;

// The name a registered member shows: his common type's for a Common.
const char* RegisteredMemberName(int id, int kind) {
  // An id that fails its check shows entry 0 of the character names instead of reading out of
  // range.
  if (kind == kKindCommon)
    return IsTemplateId(id) ? CommonTemplateNames[id].Text : CharacterNames[0].Text;
  return IsCharacterId(id) ? CharacterNames[id].Text : CharacterNames[0].Text;
}

const char* RegisteredItemName(int id) {
  return IsItemId(id) ? ItemNames[id].Text : ItemNames[0].Text;
}

void Tell(const char* a, const char* b) {
  char text[160];
  JoinTextBounded(text, sizeof text, kJoinWorkMedium, a, b);
  ShowNotice(text);
}

// 1 when c is one of the five chosen members; empty rows hold 0 and callers pass ids of at least
// 1, so empty rows never match.
int InChoice(const int* members, int c) {
  for (int i = 0; i < 5; i++) {
    if (members[i] == c) return 1;
  }
  return 0;
}

// The first Common of the type in the acting country, in no division and not
// chosen yet; 0 when there is none.
int FindCommonOfType(const int* members, int type) {
  // Ids are scanned from 1, so the lowest-numbered fitting Common wins; checking the choice keeps
  // two rows of the same type from taking the same Common.
  for (int c = 1; c <= kMaxCharacterId; c++) {
    const CharacterProfile& p = CharacterProfiles[c];
    const CharacterState& s = CharacterStates[c];
    if (p.PersonalId != type || p.Kind != kKindCommon || s.Country != CurrentCountry) continue;
    if (s.Division != 0 || InChoice(members, c)) continue;
    return c;
  }
  return 0;
}

void SetMember(int* members, int i, int id, int kind) {
  // An id of 0 or below is an empty row and stays 0 without a notice.
  if (id <= 0) return;
  if (kind == kKindCommon) {
    const int c = IsTemplateId(id) ? FindCommonOfType(members, id) : 0;
    if (c > 0) {
      members[i] = c;
      return;
    }
    char text[160];
    JoinTextBounded(text, sizeof text, kJoinWorkMedium, "師団員に設定可能な",
                    IsTemplateId(id) ? CommonTemplateNames[id].Text : "兵");
    Tell(text, "がいません。");
    return;
  }
  // A PersonalId of 0 gets the same notice as a character outside the acting country.
  if (!IsCharacterId(id) || CharacterProfiles[id].PersonalId == 0) {
    Tell(IsCharacterId(id) ? CharacterNames[id].Text : "登録キャラ",
         "は自勢力にいないため設定できません。");
    return;
  }
  const CharacterState& s = CharacterStates[id];
  const char* name = CharacterNames[id].Text;
  // The checks run in this order, so a character who is both in a division and at status 4 gets
  // only the division notice; a member is set only when he is in CurrentCountry.
  if (s.Division != 0 || InChoice(members, id)) {
    Tell(name, "は他の師団員のため設定できません。");
  } else if (s.Status == 4) {
    Tell(name, "は療養中のため設定できません。");
  } else if (s.Country == CurrentCountry) {
    members[i] = id;
  } else {
    Tell(name, "は自勢力にいないため設定できません。");
  }
}

}  // namespace

void RegisterFormation(const int* members, const int* items, int slot) {
  if (slot < 0 || slot >= kRegisteredFormationSlots) return;
  int32_t* record = RegisteredFormations[slot];
  int32_t* itemRecord = RegisteredFormationItems[slot];
  for (int i = 0; i < 5; i++) {
    const int c = members[i];
    record[i] = 0;
    record[5 + i] = 0;
    // A row without a valid character stays 0 in both halves.
    if (!IsCharacterId(c)) continue;
    const int kind = CharacterProfiles[c].Kind;
    // A Common is stored by his type, so applying the slot can take any free Common of that type;
    // other kinds are stored by character id.
    record[i] = kind == kKindCommon ? CharacterProfiles[c].PersonalId : c;
    record[5 + i] = kind;
  }
  const int country = CurrentCountry;
  for (int r = 0; r < kFormationItems; r++) {
    const int s = items[r];
    // The storehouse slot is turned into the item id it holds now; an index of -1 or past the used
    // slots, or an invalid country, stores 0.
    const int valid = IsCountryId(country) && s >= 0 && s < kStorehouseUsedSlots;
    itemRecord[r] = valid ? Storehouses[country].Slots[s].ItemId : 0;
  }
}

void ApplyRegisteredFormation(int* members, int* items, int slot) {
  // The choice is cleared before the slot check, so an out-of-range slot returns an empty choice
  // (members 0, items -1).
  for (int i = 0; i < kFormationMembers; i++) members[i] = 0;
  for (int r = 0; r < kFormationItems; r++) items[r] = -1;
  if (slot < 0 || slot >= kRegisteredFormationSlots) return;
  const int32_t* record = RegisteredFormations[slot];
  // Rows are set in order, so an earlier row claims a character or Common before a later
  // duplicate.
  for (int i = 0; i < 5; i++) SetMember(members, i, record[i], record[5 + i]);
  const int country = CurrentCountry;
  for (int r = 0; r < kFormationItems; r++) {
    const int id = RegisteredFormationItems[slot][r];
    if (id <= 0) continue;
    int found = -1;
    // Takes the first storehouse slot holding the item that no row holds yet. For example, two
    // rows registered with item 5 get slots 2 and 7 when both hold it; with only slot 2 holding
    // it, the second row gets a notice.
    for (int s = 0; s < kStorehouseUsedSlots && IsCountryId(country) && IsItemId(id); s++) {
      if (Storehouses[country].Slots[s].ItemId != id) continue;
      int taken = 0;
      // Every row starts at -1, so unfilled rows never count as taking a slot.
      for (int other = 0; other < kFormationItems; other++) taken |= items[other] == s;
      if (taken) continue;
      found = s;
      break;
    }
    if (found >= 0) {
      items[r] = found;
    } else {
      Tell(IsItemId(id) ? ItemNames[id].Text : "登録アイテム", "が足りません。");
    }
  }
}

void RunFormationRegistry(int* members, int* items, int mode) {
  MoveMouse(40, 40);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    int hovered = -1;
    for (int j = 0; j < kRegisteredFormationSlots; j++) {
      // Each slot takes a 90-pixel band from y 5; the hover test uses the whole band, including
      // the 5 pixels below the 85-pixel frame.
      const int y = 5 + 90 * j;
      DrawWindowFrame(5, y, 790, 85, -1);
      for (int l = 0; l < 5; l++) {
        DrawTextItem(
            20 + 152 * l, y + 15,
            RegisteredMemberName(RegisteredFormations[j][l], RegisteredFormations[j][5 + l]), -1);
      }
      for (int r = 0; r < kFormationItems; r++) {
        // Item rows 0..4 go on the first line and 5..9 on the second, in the same five columns as
        // the members.
        DrawTextItem(20 + 152 * (r % 5), y + (r < 5 ? 40 : 55),
                     RegisteredItemName(RegisteredFormationItems[j][r]), -1);
      }
      if (MousePosition[0] >= 5 && MousePosition[0] <= 794 && MousePosition[1] >= y &&
          MousePosition[1] < y + 90) {
        hovered = j;
        DrawBlendedBox(5, y, 790, 85, MakeColor(255, 255, 255), 0, 1, 120);
        SetDrawBlendMode(kBlendNone, 255);
      }
    }
    EndFrame();
    // A right click leaves the screen with the choice unchanged.
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered < 0) continue;
    PlayUiSound(kSoundDecide);
    // The click position is kept so the pointer returns there after a declined question; a mode
    // other than 0 or 1 does only this.
    const int backX = MousePosition[0], backY = MousePosition[1];
    if (mode == 0 && AskYesNo("ここに登録しますか？")) {
      RegisterFormation(members, items, hovered);
      return;
    }
    if (mode == 1 && AskYesNo("この師団内容にしますか？")) {
      ApplyRegisteredFormation(members, items, hovered);
      return;
    }
    // A quit request made during the question ends the screen.
    if (QuitFlag != 0) return;
    MoveMouse(backX, backY);
  }
}
