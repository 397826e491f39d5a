#include "title/load_list.h"

#include "frame/ui/notice.h"

// TODO(stub): no save list yet; nothing is loaded.
int RunLoadList() {
  ShowNotice("セーブデータの一覧はまだありません");
  return 0;
}

// TODO(stub): the play records screen.
void RunPlayRecords() { ShowNotice("プレイ記録はまだありません"); }
