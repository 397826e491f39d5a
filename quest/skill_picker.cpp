// The editor's starting-skill list and its paged picker.
#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "quest/character_editor.h"
#include "roster/panels.h"

namespace {

// The build loop stops at capacity − 1, so at most 249 skills are listed and the last row, zeroed
// by memset, stays as the list's end marker.
constexpr int kSkillListCapacity = 250;
// 80 skills a page, laid out in four columns of 20.
constexpr int kSkillsPerPage = 80;
constexpr int kSkillsPerColumn = 20;
// The character id handed to DrawSkillPanel for the hovered skill.
constexpr int kSkillPanelCharacter = 1900;
constexpr int kPickerKeyLeft = 7;
constexpr int kPickerKeyRight = 8;
constexpr int kPrevious = -1;
constexpr int kNext = -2;

// For example, entry 23 falls in column 1 at x 225 and row 3 at y 85.
int EntryX(int i) { return 25 + 200 * (i / kSkillsPerColumn); }
int EntryY(int i) { return 25 + 20 * (i % kSkillsPerColumn); }

}  // namespace

// Lists skills with arts first, then skills without arts. Within each group they are ordered by
// worth 1..10 and then by id, skipping skills marked NotForCreation. A skill whose worth is
// outside 1..10 is never listed.
int BuildStartingSkillList(ListEntry* list) {
  std::memset(list, 0, sizeof(ListEntry) * kSkillListCapacity);
  int n = 0;
  for (int withArts = 1; withArts >= 0; withArts--) {
    for (int worth = 1; worth <= 10; worth++) {
      for (int skill = 1; skill <= 249 && n < kSkillListCapacity - 1; skill++) {
        const SkillDefinition& d = SkillDefinitions[skill];
        if (d.Worth != worth || d.NotForCreation == 1) continue;
        if ((d.Arts[0] > 0) != (withArts == 1)) continue;
        list[n++][0] = skill;
      }
    }
  }
  return n;
}

int ChooseStartingSkill() {
  if (Settings.MouseMoveOff == 0) MoveMouse(35, 35);
  // Static, so the same 250 rows are rebuilt on every call.
  static ListEntry list[kSkillListCapacity];
  ListState view{};
  BuildStartingSkillList(list);
  return RunSkillPicker(list, &view);
}

int RunSkillPicker(ListEntry* list, ListState* view) {
  const int openX = MousePosition[0], openY = MousePosition[1];
  const int count = CountListEntries(list, kSkillListCapacity);
  int& page = view->Words[0];
  int& last = view->Words[1];
  // With 81 skills, last = 80 / 80 = 1, so there are two pages. An empty list still has page 0.
  last = count > 0 ? (count - 1) / kSkillsPerPage : 0;
  page = 0;
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(10, 10, 780, 450, -1);
    const int mx = MousePosition[0], my = MousePosition[1];
    int hovered = 0;
    for (int i = 0; i < kSkillsPerPage; i++) {
      const int index = kSkillsPerPage * page + i;
      if (index >= count) break;
      const int skill = list[index][0];
      const int x = EntryX(i), y = EntryY(i);
      DrawColoredText(x + 5, y, SkillNames[IsSkillId(skill) ? skill : 0].Text, 255, 255, 255,
                      NormalFont);
      DrawLineSegment(x, y + 13, x + 145, y + 13, MakeColor(255, 255, 255));
      if (mx >= x && mx <= x + 145 && my >= y && my <= y + 15) {
        hovered = skill;
        // The hover highlight turns on blending; the next line restores the normal mode before
        // further drawing.
        DrawBlendedBox(x, y, 146, 16, MakeColor(255, 255, 255), 0, 2, 50);
        SetDrawBlendMode(0, 255);
      }
    }
    // With a single page both pager items are greyed and clicks on them are ignored. The arrow
    // keys still step, but modulo 1 keeps the page at 0.
    const int grey = last == 0 ? 1 : 0;
    int pager = 0;
    if (DrawTextItem(25, 430, "前項(←)", grey) && !grey) pager = kPrevious;
    if (DrawTextItem(105, 430, "次項(→)", grey) && !grey) pager = kNext;
    char number[16];
    std::snprintf(number, sizeof number, "-%d-", page + 1);
    DrawColoredText(750, 570, number, 255, 255, 255, NormalFont);
    if (hovered > 0) DrawSkillPanel(kSkillPanelCharacter, hovered, 10, 465);
    EndFrame();
    // A right click cancels with 0 and puts the pointer back where the picker opened.
    if (WasMouseClicked(1, kClickOnce)) {
      if (Settings.MouseMoveOff == 0) MoveMouse(openX, openY);
      PlaySoundEffect(1, 0, Settings.SoundOff);
      return 0;
    }
    int step = 0;
    if (WasMouseClicked(0, kClickOnce)) {
      if (hovered > 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        return hovered;
      }
      if (pager != 0) {
        PlaySoundEffect(32, 0, Settings.SoundOff);
        step = pager == kPrevious ? -1 : 1;
      }
    }
    if (step == 0 && WasKeyPressed(kPickerKeyLeft, kClickOnce)) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      step = -1;
    }
    if (step == 0 && WasKeyPressed(kPickerKeyRight, kClickOnce)) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      step = 1;
    }
    // Wraps in both directions. For example, page 0 stepping −1 with last 1 gives (0 − 1 + 1 + 1)
    // % 2 = 1.
    if (step != 0) page = (page + step + last + 1) % (last + 1);
  }
  return 0;
}
