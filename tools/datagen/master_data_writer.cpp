#include "tools/datagen/datagen.h"

// TODO(stub): master data files.
int WriteMasterData(const std::string&) { return 0; }
