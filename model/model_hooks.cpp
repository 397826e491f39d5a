/*
 * Holds the hook table and both reset lists. A list stores each step once, in first-registered
 * order, and runs them in that order.
 */
#include "model/model_hooks.h"

struct ModelHooks ModelHooks;
ResetList MasterResets;
ResetList WorldResets;

void ResetList::Add(void (*step)()) {
  for (auto& slot : Steps) {
    if (slot == step) return;
    if (slot == nullptr) {
      slot = step;
      return;
    }
  }
}

void ResetList::Run() const {
  for (auto step : Steps) {
    if (step != nullptr) step();
  }
}
