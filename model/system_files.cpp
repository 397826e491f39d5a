#include "model/system_files.h"

#include "frame/ui/notice.h"
#include "model/master_data.h"
#include "model/settings.h"
#include "platform/platform.h"

void LoadSystemRecords() {
  if (!ReadTableFile("savedata\\save7\\sy00.dat", &SystemRecord, sizeof SystemRecord)) {
    ShowNotice("sy00.datがありません");
  }
  if (!ReadTableFile("savedata\\save7\\sy01.dat", ObtainedItemFlags, sizeof ObtainedItemFlags)) {
    ShowNotice("sy01.datがありません");
  }
  if (SystemRecord.InstallIdA == 0) SystemRecord.InstallIdA = GetRandomUpTo(9999999);
  if (SystemRecord.InstallIdB == 0) SystemRecord.InstallIdB = GetRandomUpTo(9999999);
  // TODO(stub): the 80 registered characters (chadata\cha01..cha80) and the
  // removal of duplicates; until then the registry keeps its reset values.
}
