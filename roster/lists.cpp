#include "roster/lists.h"

// TODO(stub): the division list; picks the first choosable row at once.
int RunDivisionListScreen(int32_t (*rows)[kListRowWords], ListState* state) {
  (void)state;
  for (int r = 0; rows[r][0] != 0; r++) {
    if (rows[r][1] == 0) return rows[r][0];
  }
  return 0;
}
