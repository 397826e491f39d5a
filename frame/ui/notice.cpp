#include "frame/ui/notice.h"

// TODO(stub): the notice window; for now a notice is not shown.
void ShowNotice(const char*) {}

// TODO(stub): the yes/no dialog; for now every question is answered no.
int AskYesNo(const char*) { return 0; }
