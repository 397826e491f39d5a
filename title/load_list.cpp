/*
 * Shows the title's load list over the title screen, with slot headers read once at entry. A right
 * click returns 0, and a left click on a slot tries LoadChosenSlot, returning 1 only when it
 * succeeds; otherwise the pointer goes back and the list stays.
 */
#include "title/load_list.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/save_files.h"
#include "strategy/save_load_screen.h"
#include "title/title_scene.h"

int RunLoadList(TitleChoice* choice) {
  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  MoveMouse(265, 207);
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    int slot = DrawSlotList(headers, 1);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      return 0;
    }
    if (slot == 0 || !WasMouseClicked(0, kClickOnce)) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    PlaySoundEffect(32, 1, Settings.SoundOff);
    if (LoadChosenSlot(headers, slot)) return 1;
    MoveMouse(x, y);
  }
  return 0;
}
