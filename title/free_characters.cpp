#include "title/free_characters.h"

// TODO(stub): no random free characters yet; the scenario starts with those
// of its files.
void CreateFreeCharacters(int scenario) { (void)scenario; }
