#include "roster/panels.h"

// TODO(stub): the status panel lands with the information panels.
int DrawTurnStatusPanel(int unused) {
  (void)unused;
  return 0;
}

// TODO(stub): the base panel lands with the information panels.
void DrawBasePanel(int base, int x, int y) {
  (void)base;
  (void)x;
  (void)y;
}

// TODO(stub): the member panel lands with the information panels.
void DrawDivisionMemberList(int division, int x, int y, int mode) {
  (void)division;
  (void)x;
  (void)y;
  (void)mode;
}

// TODO(stub): the division command menu; closes at once.
void RunDivisionCommandMenu(int division) { (void)division; }
// TODO(stub): the country panel lands with the information panels.
void DrawCountryPanel(int country, int x, int y) {
  (void)country;
  (void)x;
  (void)y;
}
