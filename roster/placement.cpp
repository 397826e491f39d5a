/*
 * Keeps characters in valid places and runs the player's move and dismissal commands.
 * CheckCharacterPlace drives the per-character repair in a fixed order: rebuild a common from his
 * template, find an owned base, leave a division of another country, then copy his division's
 * place. RelocateAllCharacters repairs every living character first and then disbands divisions
 * left without a living leader. The dismissal path is a hook line, a yes/no question, a 30-frame
 * farewell animation in face slot 60, and then DismissCharacter.
 */
#include "roster/placement.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/personnel.h"
#include "roster/roster_rules.h"

namespace {

constexpr int kSoundMoved = 11;
constexpr int kSoundDismissalGap = 13;
constexpr int kSoundDismissalSink = 12;
constexpr int kSituationDismissal = 5;

// 1 when acquired holds 1 at each valid skill of skills and 0 elsewhere in
// its used words.
bool HoldsOnlySkills(const int32_t* acquired, const int32_t* skills) {
  // Example: template skills 3 and 7, with the other four invalid, expect exactly words 3 and 7
  // set to 1 and every other used word set to 0.
  int32_t expected[kSkillUsedWords] = {};
  for (int k = 0; k < 6; k++) {
    if (!IsSkillId(skills[k])) continue;
    // A template skill past the used words can never match, so the caller rewrites the acquired
    // set.
    if (skills[k] >= kSkillUsedWords) return false;
    expected[skills[k]] = 1;
  }
  return std::memcmp(acquired, expected, sizeof expected) == 0;
}

// A common's skills, worn items and colours back from his type. Only what
// differs is written: commons are checked again and again, and the rows of
// one who kept his type's values stay clean in the cache.
void ResetCommonFromTemplate(int c) {
  int t = CharacterProfiles[c].PersonalId;
  if (!IsTemplateId(t)) return;
  const CommonTemplate& tmpl = CommonTemplates[t];
  int32_t* acquired = CharacterSkillSets[c].Acquired;
  int32_t* equipped = CharacterProfiles[c].EquippedSkills;
  if (!HoldsOnlySkills(acquired, tmpl.Skills)) {
    std::memset(acquired, 0, kSkillUsedWords * 4);
    for (int k = 0; k < 6; k++) {
      if (IsSkillId(tmpl.Skills[k])) acquired[tmpl.Skills[k]] = 1;
    }
  }
  for (int k = 0; k < 6; k++) {
    // Each word is written only when it differs, so unchanged rows stay clean.
    if (equipped[k] != tmpl.Skills[k]) equipped[k] = tmpl.Skills[k];
  }
  for (int s = 0; s < 4; s++) {
    ItemRecord* item = &CharacterEquipmentSets[c].Slots[s];
    ItemName* name = &CharacterEquipmentNameSets[c].Names[s];
    int id = tmpl.Equipment[s];
    if (IsItemId(id)) {
      if (std::memcmp(item, &ItemTemplates[id], kItemRecordCopiedBytes) != 0)
        std::memcpy(item, &ItemTemplates[id], kItemRecordCopiedBytes);
      if (std::memcmp(name, &ItemNames[id], sizeof(ItemName)) != 0) *name = ItemNames[id];
    } else if (ItemDefinitionOf(item->ItemId).Type != 13) {
      ClearItem(name, item);
    }
  }
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    FacePaletteEntry& to = CharacterFacePalettes[c].Entries[e];
    const FacePaletteEntry& from = CommonTemplateFacePalettes[t].Entries[e];
    if (to.Red != from.Red || to.Green != from.Green || to.Blue != from.Blue || to.On != from.On) {
      to.Red = from.Red;
      to.Green = from.Green;
      to.Blue = from.Blue;
      to.On = from.On;
    }
  }
}

// Takes the character out of a division of another country; a leader takes
// every member with him, which leaves the division to be disbanded.
void LeaveForeignDivision(int c) {
  CharacterState& s = CharacterStates[c];
  int d = s.Division;
  int slot = s.DivisionSlot;
  // The character's own links are cleared even when the division record no longer lists him in
  // that slot.
  s.Division = 0;
  s.DivisionSlot = 0;
  if (!IsDivisionId(d) || !IsMemberSlot(slot) || Divisions[d].Members[slot] != c) return;
  Divisions[d].Members[slot] = 0;
  // Only the leader's slot (0) releases the others. Their state links are cleared, but their
  // member slots stay filled, and the empty leader slot later makes RelocateAllCharacters disband
  // the division.
  if (slot != 0) return;
  for (int m = 1; m < kDivisionMembers; m++) {
    int other = Divisions[d].Members[m];
    if (!IsCharacterId(other)) continue;
    if (CharacterStates[other].Division == d) {
      CharacterStates[other].Division = 0;
      CharacterStates[other].DivisionSlot = 0;
    }
  }
}

}  // namespace

int MoveToNearestOwnBase(int character) {
  if (!IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  if (!IsCountryId(s.Country)) return 0;
  // Distances are measured from his base's cell when that base has a positive cell, otherwise from
  // his own cell.
  int from = IsBaseId(s.Base) && Bases[s.Base].Cell > 0 ? Bases[s.Base].Cell : s.Cell;
  int best = 0;
  int bestDistance = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != s.Country || Bases[b].Cell <= 0) continue;
    int distance = GetCellDistance(from, Bases[b].Cell);
    // The strict comparison keeps the lowest base id on a tie.
    if (best == 0 || distance < bestDistance) {
      best = b;
      bestDistance = distance;
    }
  }
  // A country with no base on a positive cell leaves the character where he was, and the function
  // returns 0.
  if (best == 0) return 0;
  s.Cell = Bases[best].Cell;
  s.Base = best;
  return 1;
}

void CheckCharacterPlace(int character) {
  if (!IsCharacterId(character)) return;
  // The monster side's bands stand where their events put them: no base of
  // their own to move to, no template to rebuild them from.
  if (CharacterStates[character].Country == kMonsterCountry) return;
  if (CharacterProfiles[character].Kind == 3) ResetCommonFromTemplate(character);
  CharacterState& s = CharacterStates[character];
  if (!IsCountryId(s.Country)) return;
  // This runs before the division check, so a member of an own division still gets a base here.
  // The division's HomeBase then overwrites it below.
  if (!IsBaseId(s.Base) || Bases[s.Base].Owner != s.Country) MoveToNearestOwnBase(character);
  if (s.Division != 0 &&
      (!IsDivisionId(s.Division) || Divisions[s.Division].Country != s.Country)) {
    LeaveForeignDivision(character);
  }
  // After leaving a foreign division, s.Division is 0 here, so only members of an own division
  // take their division's status, cell and home base.
  if (IsDivisionId(s.Division)) {
    const Division& d = Divisions[s.Division];
    s.Status = d.Status;
    s.Cell = d.Cell;
    s.Base = d.HomeBase;
  }
}

void RelocateAllCharacters() {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    // Characters are checked first so that leaders who left foreign divisions are already gone
    // when the divisions are checked.
    if (CharacterStates[c].Status > 0) CheckCharacterPlace(c);
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Status <= 0) continue;
    int leader = Divisions[d].Members[0];
    // A division is disbanded when its slot-0 member is not a character id or has a status below
    // 1.
    if (!IsCharacterId(leader) || CharacterStates[leader].Status < 1) DisbandDivision(d);
  }
}

void (*SaySituationLineHook)(int character, int situation) = nullptr;

int MoveCharacterCommand(int character) {
  if (!IsCharacterId(character)) return 0;
  const int base = ChooseDestinationBase(character);
  if (!IsBaseId(base)) return 0;
  MoveCharacterToBase(character, base);
  // The move sound plays only when the acting country is the player's.
  if (CurrentCountry == ScenarioState.PlayerCountry) PlayUiSound(kSoundMoved);
  return 1;
}

int RunDismissal(int character) {
  if (!IsCharacterId(character)) return 0;
  if (SaySituationLineHook != nullptr) SaySituationLineHook(character, kSituationDismissal);
  // A "no" answer returns 0 before the animation, so nothing changes.
  if (!AskYesNo("この者を解雇しますか？")) return 0;
  PlayDismissalAnimation(character);
  DismissCharacter(character);
  return 1;
}

namespace {

// The gap the face sinks into by frame: its left edge and width, 0 for none.
void DismissalGap(int frame, int* x, int* w) {
  static const int kX[] = {397, 390, 383, 375}, kW[] = {5, 20, 35, 50};
  *x = 369, *w = frame >= 7 && frame <= 25 ? 65 : 0;
  // The gap opens over frames 3 to 6 and closes over frames 26 to 29. For example, frame 4 gives
  // step 1 (x 390, width 20), and frame 27 gives step 2 (x 383, width 35).
  const int step = frame >= 3 && frame <= 6 ? frame - 3 : (frame >= 26 ? 29 - frame : -1);
  if (step >= 0 && step <= 3) *x = kX[step], *w = kW[step];
}

void DrawDismissalFrame(int frame) {
  // Frames 29 and later skip the white veil.
  if (frame <= 28) {
    DrawBlendedBox(0, 0, 800, 600, 0xFFFFFF, 0, 3, 50);
    SetDrawBlendMode(kBlendNone, 255);
  }
  int gapX = 0, gapW = 0;
  DismissalGap(frame, &gapX, &gapW);
  if (gapW > 0) DrawBlendedBox(gapX, 316, gapW, 30, 0, 0, 0, 255);
  const int* face = FaceSlots[kDismissalFaceSlot];
  // Without a loaded face only the veil and gap are drawn.
  if (FaceSlotLoaded[kDismissalFaceSlot] != 1) return;
  int image = -1, mirror = 0, height = kFaceImageHeight, y = 282;
  if (frame <= 3 || (frame >= 12 && frame <= 15)) {
    image = face[1];
  } else if (frame <= 11) {
    image = face[0];
    mirror = frame >= 8;
  } else if (frame <= 19) {
    image = face[6];
  } else if (frame <= 23) {
    image = face[6];
    // The sinking face is cut by 8 pixels a frame and moved down as much: frame 20 draws 28 rows
    // at y 290, and frame 23 draws 4 rows at y 314. From frame 24 on no face is drawn.
    height = 28 - 8 * (frame - 20);
    y = 290 + 8 * (frame - 20);
  }
  if (image > 0) DrawImagePart(2, 384, y, 0, 0, kFaceImageWidth, height, 255, image, mirror);
}

}  // namespace

int PlayDismissalAnimation(int character) {
  if (!IsCharacterId(character)) return 0;
  LoadCharacterFace(character, kDismissalFaceSlot, 0);
  int shown = 0;
  while (shown < kDismissalFrames && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawDismissalFrame(shown);
    // The two sounds match the gap starting to open at frame 3 and the face starting to sink at
    // frame 20.
    if (shown == 3) PlayUiSound(kSoundDismissalGap);
    if (shown == 20) PlayUiSound(kSoundDismissalSink);
    EndFrame();
    shown++;
    // The frame just shown is counted before a click or Enter ends the loop, so the result is at
    // least 1 when a frame was drawn.
    if (WasMouseClicked(0, 1) || WasMouseClicked(1, 1) || WasKeyPressed(kSlotEnter, 1)) break;
  }
  // The face slot is freed on every exit after the load, including a skip.
  FreeFaceSlot(kDismissalFaceSlot);
  return shown;
}
