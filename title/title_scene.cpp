#include "title/title_scene.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "platform/platform.h"

// TODO(stub): the window title on black until the scene changes.
void RunTitleScene() {
  static const char kTitle[] = "Tarnveil Ver1.05";
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    int w = MeasureTextWidth(kTitle, static_cast<int>(sizeof kTitle - 1), NormalFont);
    int h = GetFontLineHeight(NormalFont);
    if (h < 0) h = 14;
    DrawTextWithFont((kScreenWidth - w) / 2, (kScreenHeight - h) / 2, kTitle,
                     MakeColor(255, 255, 255), NormalFont);
    EndFrame();
    if (SceneId != 51) break;
  }
}

// TODO(stub): nothing to release or reload yet; goes on to the title.
void ReturnToTitle() {
  SceneId = 51;
  BackgroundMode = 0;
}
