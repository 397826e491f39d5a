#include "roster/class_change.h"

#include "frame/ui/notice.h"

// TODO(stub): the class change screen; tells the player the command is not
// there yet and changes nothing.
void RunClassChangeScreen(int character, int mode) {
  (void)character;
  (void)mode;
  ShowNotice("このコマンドはまだ使えません");
}
