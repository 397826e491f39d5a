/*
 * Offers a character a paged grid of classes he may change to and applies the chosen one. Two
 * builders fill the same packed list. Mode 0 derives values from base, growth and level and tests
 * them against kClassNeeds after his own classes. Mode 1 tests raw base values against
 * kCreatedClassNeeds after the always-offered class. RunClassCandidateScreen loads one face per
 * shown entry into kClassFaceSlot onward, redraws each frame, and frees those slots on exit. A
 * pick either only sets the class (mode 1) or goes through ApplyClassChange, which swaps skills,
 * puts away equipment and can refuse.
 */
#include "roster/class_change.h"

#include <cstdint>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/equipment_rules.h"
#include "roster/face_slots.h"
#include "roster/panels.h"

namespace {

// Played only when a change is applied while the player's country is the current one.
constexpr int kSoundClassChanged = 29;

// Mode 0's table: a class and its minimums of Str, Vit, Dex, Agi and Mag.
struct ClassNeed {
  int Class;
  int Str, Vit, Dex, Agi, Mag;
};
// A zero minimum accepts any value, so class 1 asks only for Str and Vit of 24.
constexpr ClassNeed kClassNeeds[] = {
    {3, 25, 25, 25, 25, 25}, {1, 24, 24, 0, 0, 0},   {2, 0, 0, 0, 0, 30},    {4, 0, 0, 30, 27, 0},
    {5, 30, 30, 0, 0, 0},    {6, 0, 0, 0, 0, 29},    {7, 27, 0, 27, 0, 28},  {10, 29, 0, 29, 29, 0},
    {11, 0, 0, 29, 30, 0},   {12, 30, 0, 29, 29, 0}, {13, 29, 0, 29, 30, 0}, {15, 28, 0, 28, 0, 30},
    {16, 30, 30, 0, 0, 0},
};

// Mode 1's table: a class and its minimums of the eight base values, in the
// order Hp, Ap, Str, Vit, Dex, Agi, Mag, Com; class 9 also wants a woman.
struct CreatedClassNeed {
  int Class;
  int Need[8];
};
// Tested in this order after class 3, which is always listed first; with zeros accepting anything,
// class 1 asks only for Hp 400, Str 20 and Vit 20.
constexpr CreatedClassNeed kCreatedClassNeeds[] = {
    {1, {400, 0, 20, 20, 0, 0, 0, 0}},       {2, {0, 100, 0, 0, 0, 0, 23, 0}},
    {4, {0, 0, 0, 0, 23, 22, 0, 0}},         {5, {400, 0, 23, 23, 0, 0, 0, 0}},
    {6, {0, 100, 0, 0, 0, 0, 23, 0}},        {7, {0, 100, 19, 0, 21, 0, 23, 0}},
    {10, {400, 0, 21, 0, 24, 23, 0, 0}},     {11, {0, 0, 0, 0, 22, 24, 0, 0}},
    {12, {400, 0, 23, 0, 24, 22, 0, 0}},     {13, {0, 0, 21, 0, 24, 25, 0, 0}},
    {15, {0, 0, 22, 0, 24, 0, 24, 0}},       {16, {420, 0, 24, 24, 0, 0, 0, 0}},
    {8, {400, 100, 22, 22, 21, 20, 20, 25}}, {9, {0, 100, 21, 20, 23, 21, 24, 22}},
    {14, {0, 110, 0, 0, 0, 0, 25, 23}},
};
// The exclusive-group value IsFemaleOnlyClass looks for in a class's first group.
constexpr int kWomenOnlyGroup = 9;
constexpr int kClassAlwaysOffered = 3;
// A first own class equal to this raises mode 0's bonus from 2 to 4, as quest mode 1 also does.
constexpr int kOwnClassBonusClass = 3;
// Together with kLevelOfClass117 it decides when mode 0 also lists kClassFemaleOnly: this personal
// id, Kind not 3, and level at least 10.
constexpr int kPersonalIdOfClass117 = 6;
constexpr int kLevelOfClass117 = 10;

// Fills both arrays in the index order of CreatedClassNeed::Need, so indices 2..6 are Str..Mag for
// mode 0's tests.
void BaseValues(const CharacterProfile& p, int (&base)[8], int (&growth)[8]) {
  const int32_t b[8] = {p.BaseHp,  p.BaseAp,  p.BaseStr, p.BaseVit,
                        p.BaseDex, p.BaseAgi, p.BaseMag, p.BaseCom};
  const int32_t g[8] = {p.GrowthHp,  p.GrowthAp,  p.GrowthStr, p.GrowthVit,
                        p.GrowthDex, p.GrowthAgi, p.GrowthMag, p.GrowthCom};
  for (int i = 0; i < 8; i++) base[i] = b[i], growth[i] = g[i];
}

// Compares only word 0 of the first count entries.
int Listed(const ListEntry* list, int count, int cls) {
  for (int i = 0; i < count; i++) {
    if (list[i][0] == cls) return 1;
  }
  return 0;
}

// Skips a full list, a non-class id or a duplicate without any notice, so earlier sources such as
// his own classes keep their place.
void Append(ListEntry* list, int* count, int cls) {
  if (*count >= kClassCandidateCapacity || !IsClassId(cls) || Listed(list, *count, cls)) return;
  list[(*count)++][0] = cls;
}

// Empties both, and after filling: the last page and his class greyed.
void ClearCandidates(ListEntry* list, ListState* pager) {
  std::memset(list, 0, sizeof(ListEntry) * kClassCandidateCapacity);
  std::memset(pager, 0, sizeof(ListState));
}
// A greyed entry can never be hovered or chosen, so his current class is shown but not offered.
void FinishCandidates(int character, ListEntry* list, ListState* pager, int count) {
  pager->Words[1] = LastListPage(count, kClassesPerPage);
  const int current = CharacterStates[character].Class;
  for (int i = 0; i < count; i++) {
    if (current > 0 && list[i][0] == current) list[i][1] = 1;
  }
}

// A text centred on x.
void CentredText(int x, int y, const char* text, int r, int g, int b, int font) {
  const int w = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), font);
  DrawColoredText(x - w / 2, y, text, r, g, b, font);
}

// A face image with its shadow; dimmed draws it half through.
void DrawFaceWithShadow(int image, int x, int y, int dimmed) {
  if (image <= 0) return;
  // The shadow goes 1 pixel right and down in style 6, under the face.
  DrawImagePart(6, x + 1, y + 1, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0);
  DrawImagePart(dimmed ? 4 : 2, x, y, 0, 0, kFaceImageWidth, kFaceImageHeight, dimmed ? 110 : 255,
                image, 0);
}

// Gives 0 for an unloaded slot, which DrawFaceWithShadow then skips.
int FacePortrait(int slot) { return FaceSlotLoaded[slot] == 1 ? FaceSlots[slot][1] : 0; }

void FreeClassFaces() {
  for (int slot = kClassFaceSlot; slot <= kClassFaceSlotLast; slot++) {
    if (FaceSlotLoaded[slot] == 1) FreeFaceSlot(slot);
  }
}

// The screen of one frame; the hover code: 1 + the entry's place on the
// page, kClassScreenPrevious, kClassScreenNext, or 0.
int DrawClassChangeScreen(int character, const ListEntry* list, const ListState* pager) {
  const int current = CharacterStates[character].Class;
  DrawWindowFrame(337, 5, 125, 90, -1);
  CentredText(400, 20, IsClassId(current) ? ClassNames[current].Text : "", 255, 255, 255,
              SmallFont);
  DrawFaceWithShadow(FacePortrait(kClassChangeFaceSlot), 382, 35, 0);
  DrawWindowFrame(50, 100, 710, 285, -1);
  const int page = pager->Words[0];
  int hover = 0, hoveredClass = 0;
  const int mx = MousePosition[0], my = MousePosition[1];
  for (int i = 0; i < kClassesPerPage; i++) {
    const int index = page * kClassesPerPage + i;
    // Entries are packed from index 0, so the first empty one ends the page.
    if (index < 0 || index >= kClassCandidateCapacity || list[index][0] == 0) break;
    const int cls = list[index][0];
    const int grey = list[index][1] == 1;
    // Six columns 115 apart and rows 65 apart; for example, entry 7 of a page lands at (165, 165).
    const int x = 50 + 115 * (i % 6), y = 100 + 65 * (i / 6);
    // The place of an entry: 115 wide around its name and face.
    const int under = mx >= x + 6 && mx <= x + 120 && my >= y && my <= y + 64;
    if (under && !grey) {
      DrawBlendedBox(x + 8, y + 5, 111, 58, 0x404060, 0, 2, 255);
      SetDrawBlendMode(kBlendNone, 255);
      hover = i + 1;
      hoveredClass = cls;
    }
    const int shade = grey ? 185 : 255;
    CentredText(x + 63, y + 15, IsClassId(cls) ? ClassNames[cls].Text : "", shade, shade, shade,
                NormalFont);
    DrawFaceWithShadow(FacePortrait(kClassFaceSlot + i), x + 45, y + 30, grey);
  }
  DrawClassPanel(current, 5, 390);
  // The current class's panel stays on the left, and the hovered candidate's panel appears beside
  // it.
  if (hoveredClass > 0) DrawClassPanel(hoveredClass, 390, 390);
  DrawWindowFrame(55, 50, 115, 45, -1);
  // With one page, both arrows draw in style 1 and never report a hover.
  const int single = pager->Words[1] <= 0;
  if (DrawTextItem(70, 65, "<<<", single ? 1 : 0) && !single) hover = kClassScreenPrevious;
  char number[16];
  // The page number is framed in dashes, so page 0 shows "-1-".
  JoinTextNumber(number, "-", page + 1);
  JoinText(number, number, "-");
  DrawColoredText(100, 65, number, 255, 255, 255, NormalFont);
  if (DrawTextItem(135, 65, ">>>", single ? 1 : 0) && !single) hover = kClassScreenNext;
  return hover;
}

}  // namespace

int IsFemaleOnlyClass(int cls) {
  return cls == kClassFemaleOnly ||
         (IsClassId(cls) && ClassDefinitions[cls].ExclusiveGroups[0] == kWomenOnlyGroup);
}

void BuildClassChangeList(int character, ListEntry* list, ListState* pager) {
  ClearCandidates(list, pager);
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  const CharacterState& s = CharacterStates[character];
  int base[8], growth[8], v[8];
  BaseValues(p, base, growth);
  // For example, base Str 20 with growth 150 at level 11 and bonus 2 gives 20 + 10*150/100 + 2 =
  // 37.
  const int bonus = p.OwnClasses[0] == kOwnClassBonusClass || ScenarioState.QuestMode == 1 ? 4 : 2;
  for (int i = 0; i < 8; i++) {
    // The sum is taken in 64 bits and clamped, so large growth values can't overflow int.
    const int64_t value = int64_t{base[i]} + int64_t{s.Level - 1} * growth[i] / 100 + bonus;
    v[i] =
        static_cast<int>(value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value));
  }
  int count = 0;
  // His own classes go first and so lead the list, ahead of any class reached by values.
  for (int k = 0; k < 3; k++) {
    if (p.OwnClasses[k] > 0) Append(list, &count, p.OwnClasses[k]);
  }
  if (p.PersonalId == kPersonalIdOfClass117 && p.Kind != 3 && s.Level >= kLevelOfClass117)
    Append(list, &count, kClassFemaleOnly);
  const int str = v[2], vit = v[3], dex = v[4], agi = v[5], mag = v[6];
  // A class is listed only when all five derived values reach its minimums.
  for (const ClassNeed& n : kClassNeeds) {
    if (str >= n.Str && vit >= n.Vit && dex >= n.Dex && agi >= n.Agi && mag >= n.Mag)
      Append(list, &count, n.Class);
  }
  FinishCandidates(character, list, pager, count);
}

void ListClassChangeCandidates(int character, ListEntry* list, ListState* view) {
  ClearCandidates(list, view);
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  int base[8], growth[8];
  BaseValues(p, base, growth);
  int count = 0;
  Append(list, &count, kClassAlwaysOffered);
  for (const CreatedClassNeed& n : kCreatedClassNeeds) {
    // Class 9 also needs Gender 1; the loop stops at the first unmet minimum.
    int met = n.Class != 9 || p.Gender == 1;
    for (int i = 0; i < 8 && met; i++) met = base[i] >= n.Need[i];
    if (met) Append(list, &count, n.Class);
  }
  FinishCandidates(character, list, view, count);
}

// Only the current page's entries get faces, and slots without an entry are freed so no face from
// an earlier page stays shown.
void LoadClassFaces(int character, const ListEntry* list, const ListState* pager) {
  if (!IsCharacterId(character)) return;
  const int gender = CharacterProfiles[character].Gender == 1 ? 1 : 0;
  for (int i = 0; i < kClassesPerPage; i++) {
    const int index = pager->Words[0] * kClassesPerPage + i;
    const int cls = index >= 0 && index < kClassCandidateCapacity ? list[index][0] : 0;
    if (IsClassId(cls)) {
      // In the colours the class fixes on him.
      int& shown = CharacterStates[character].Class;
      const int own = shown;
      shown = cls;
      LoadCharacterFace(character, kClassFaceSlot + i, ClassDefinitions[cls].DefaultFaces[gender]);
      // Restoring at once keeps his real class; the temporary value must not outlive this call.
      shown = own;
    } else if (FaceSlotLoaded[kClassFaceSlot + i] == 1) {
      FreeFaceSlot(kClassFaceSlot + i);
    }
  }
}

int ApplyClassChange(int character, int cls) {
  if (!IsCharacterId(character) || !IsClassId(cls)) return 0;
  CharacterState& s = CharacterStates[character];
  int32_t* skills = CharacterProfiles[character].EquippedSkills;
  const int oldClass = s.Class;
  int32_t oldSkills[6];
  // The snapshot is what a refused change restores.
  std::memcpy(oldSkills, skills, sizeof oldSkills);
  const ClassDefinition& def = ClassDefinitions[cls];
  // A class skill takes its slot outright; any other slot keeps its skill only if he has acquired
  // it, else it is cleared.
  for (int k = 0; k < 6; k++) {
    if (def.ClassSkills[k] > 0) {
      skills[k] = def.ClassSkills[k];
    } else if (!IsSkillId(skills[k]) || CharacterSkillSets[character].Acquired[skills[k]] != 1) {
      skills[k] = 0;
    }
  }
  // The new class is set before the equipment check and is undone together with the skills if that
  // check fails.
  s.Class = cls;
  // What the class refuses and what a bow pushes out all need room at once,
  // so no item that has to come off is lost or left worn.
  int leaving[4] = {0, 0, 0, 0};
  if (IsCountryId(s.Country)) {
    const int count = MarkEquipmentToPutAway(character, leaving);
    // For example, two items that must come off with room for one restores class and skills and
    // returns 0.
    if (CountPutAwayRoom(character) < count) {
      ShowNotice("このクラスに変更するには倉庫の空きが必要です。");
      s.Class = oldClass;
      std::memcpy(skills, oldSkills, sizeof oldSkills);
      return 0;
    }
  }
  // Keeps the first copy of a repeated skill; {12, 0, 12, ...} becomes {12, 0, 0, ...}.
  for (int k = 0; k < 5; k++) {
    if (skills[k] <= 0) continue;
    for (int later = k + 1; later < 6; later++) {
      if (skills[later] == skills[k]) skills[later] = 0;
    }
  }
  if (IsCountryId(s.Country)) PutAwayMarkedEquipment(character, leaving);
  if (ScenarioState.PlayerCountry == CurrentCountry) PlayUiSound(kSoundClassChanged);
  LoadCharacterFace(character, kClassChangeFaceSlot, 0);
  RecalculateCharacter(character, 0);
  // His cost follows the class: the country's upkeep with it.
  if (IsCountryId(s.Country)) RecountCountryResources(1);
  return 1;
}

int RunClassChangeScreen(int character, int mode) {
  if (!IsCharacterId(character)) return 0;
  // Static, so the capacity-sized list stays off the stack; the builders fill it and the local
  // pager on each call.
  static ListEntry list[kClassCandidateCapacity];
  ListState pager;
  if (mode == 1) {
    ListClassChangeCandidates(character, list, &pager);
  } else {
    BuildClassChangeList(character, list, &pager);
  }
  return RunClassCandidateScreen(character, mode, list, &pager);
}

int RunClassCandidateScreen(int character, int mode, const ListEntry* list, ListState* view) {
  if (!IsCharacterId(character)) return 0;
  ListState& pager = *view;
  // The faces of page 0 must be in their slots before the first frame draws.
  LoadClassFaces(character, list, &pager);
  MoveMouse(80, 130);
  int changed = 0;
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    const int hover = DrawClassChangeScreen(character, list, &pager);
    EndFrame();
    // A right click cancels the screen, leaving changed at 0.
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      break;
    }
    const int last = pager.Words[1];
    int step = 0;
    if (WasKeyPressed(kSlotLeft, 1)) step = -1;
    if (WasKeyPressed(kSlotRight, 1)) step = 1;
    if (step != 0) {
      PlayUiSound(kSoundCancel);
      pager.Words[0] = step < 0 ? DecrementWrapped(pager.Words[0], last)
                                : IncrementWrapped(pager.Words[0], last);
      LoadClassFaces(character, list, &pager);
    }
    // A left click changes nothing unless it falls on an entry or an active arrow.
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlayUiSound(kSoundDecide);
    const int clickX = MousePosition[0], clickY = MousePosition[1];
    if (hover == kClassScreenPrevious || hover == kClassScreenNext) {
      pager.Words[0] = hover == kClassScreenPrevious ? DecrementWrapped(pager.Words[0], last)
                                                     : IncrementWrapped(pager.Words[0], last);
      LoadClassFaces(character, list, &pager);
    } else {
      // The hover code is 1-based within the page, hence the minus 1.
      const int cls = list[pager.Words[0] * kClassesPerPage + hover - 1][0];
      if (IsFemaleOnlyClass(cls) && CharacterProfiles[character].Gender == 0) {
        ShowNotice("このクラスは女性専用です。");
      } else if (mode == 1) {
        if (AskYesNo("このクラスでよろしいですか？")) {
          CharacterStates[character].Class = cls;
          changed = 1;
          break;
        }
      } else {
        char question[kJoinWorkSmall];
        JoinTextSmall(question, ClassNames[cls].Text, "にクラスチェンジしますか？");
        if (AskYesNo(question)) {
          // ApplyClassChange can still return 0 when storage room is lacking, and the screen
          // closes anyway.
          changed = ApplyClassChange(character, cls);
          break;
        }
      }
    }
    // Puts the cursor back where the click was, since the notice or question may have moved it.
    if (Settings.MouseMoveOff != 1) MoveMouse(clickX, clickY);
  }
  // Reached on every exit, so no class face slot stays loaded after the screen.
  FreeClassFaces();
  return changed;
}
