// The pool of running effects. Only the size is fixed here; the fields come
// with the effect engine.
#pragma once

#include <cstdint>

constexpr int kEffectCount = 800;        // records 0..799
constexpr int kEffectRows = kEffectCount + 2;
struct Effect {
  int32_t Words[52];                     // 0..49 cleared
};
static_assert(sizeof(Effect) == 208);
extern Effect Effects[kEffectRows];
