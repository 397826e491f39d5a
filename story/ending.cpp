#include "story/ending.h"

#include "frame/chronicle.h"
#include "frame/globals.h"

// TODO(stub): no ending sequence yet; records the clear and returns to the
// title as the real ending does.
void RunGameClearedScene() {
  AppendChronicleEntry(3, 0);
  SceneId = kSceneReturnToTitle;
}
