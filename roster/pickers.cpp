#include "roster/pickers.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/record_ids.h"
#include "roster/panels.h"
#include "strategy/map/map_view.h"
#include "strategy/movement.h"

// TODO(stub): the unit map screen; a plain map loop without its panels and
// view keys until the roster screens land.
int RunUnitMapScreen() {
  while (BeginFrame(0, 5)) {
    int hovered = DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    int cursor = DrawMapCursor();
    if (MapViewMode == 1 || Settings.MapDepthView == 0) hovered = cursor;
    if (!IsMapCell(hovered) || hovered >= kMoveMapCells) hovered = 0;
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
    if (WasMouseClicked(0, kClickOnce) && hovered > 0 && ReachMap[hovered] > 0) {
      PlayUiSound(kSoundDecide);
      return hovered;
    }
    ScrollMapByInput();
  }
  return 0;
}

// TODO(stub): the division move screen; closes at once.
void RunDivisionMoveScreen(int base) { (void)base; }

// TODO(stub): the hand-over screen; closes at once.
void ChooseDivisionMenu(int division) { (void)division; }
