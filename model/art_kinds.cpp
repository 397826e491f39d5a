#include "model/art_kinds.h"

#include "model/battle_records.h"

namespace {

// Kinds join this table as their routines are built, by id, one a line.
// clang-format off
constexpr ArtKindShape kShapes[] = {
    {0, kReachTarget, 0, 0, kUseAny},  // row 0 stays empty
    {4, kReachTarget, 1, 1, kUseAttack},
    {15, kReachTarget, 1, 0, kUseSupport},  // recovery
    {16, kReachEveryTarget, 1, 0, kUseSupport},  // item on every target
    {18, kReachTarget, 1, 0, kUseSupport},  // stat art
    {19, kReachTarget, 2, 2, kUseAttack},  // charge, two strikes
    {20, kReachEveryTarget, 1, 0, kUseAttack},  // orb over the ranks
    {22, kReachTarget, 1, 0, kUseSupport},  // blessing
    {23, kReachTarget, 1, 0, kUseSupport},  // grand recovery
    {24, kReachTarget, 1, 0, kUseSupport},  // stat item
    {30, kReachTarget, 1, 1, kUseAttack},
    {31, kReachTarget, 1, 1, kUseAttack},
    {33, kReachTarget, 1, 1, kUseAttack},
    {34, kReachTarget, 1, 1, kUseAttack},
    {36, kReachTarget, 2, 2, kUseAttack},
    {37, kReachTarget, 2, 2, kUseAttack},
    {38, kReachTarget, 1, 1, kUseAttack},
    {40, kReachTarget, 1, 1, kUseAttack},
    {41, kReachTarget, 1, 1, kUseAttack},
    {42, kReachTarget, 1, 1, kUseAttack},
    {44, kReachTarget, 1, 1, kUseAttack},
    {45, kReachTarget, 1, 1, kUseAttack},
    {46, kReachTarget, 1, 1, kUseAttack},
    {48, kReachEveryTarget, 1, 1, kUseAttack},
    {49, kReachTarget, 2, 2, kUseAttack},
    {50, kReachTarget, 1, 1, kUseAttack},  // bow shot
    {53, kReachTarget, 2, 2, kUseAttack},  // two quick shots
    {54, kReachTarget, 1, 1, kUseAttack},  // jab
    {56, kReachTarget, 2, 2, kUseAttack},  // two jabs
    {57, kReachTarget, 2, 2, kUseAttack},
    {58, kReachEveryTarget, 3, 3, kUseAttack},
    {59, kReachTarget, 1, 1, kUseAttack},
    {60, kReachTarget, 1, 1, kUseAttack},  // aimed shot
    {61, kReachTarget, 1, 1, kUseAttack},  // heavy jab
    {62, kReachTarget, 1, 1, kUseAttack},
    {63, kReachTarget, 2, 2, kUseAttack},
    {64, kReachTarget, 6, 6, kUseAttack},  // six shards after an aura
    {66, kReachTarget, 6, 6, kUseAttack},  // six drifting shards
    {67, kReachEveryTarget, 3, 0, kUseAttack},  // shower, three hit frames
    {68, kReachTarget, 1, 1, kUseAttack},
    {69, kReachTarget, 1, 1, kUseAttack},
    {70, kReachEveryTarget, 1, 1, kUseAttack},
    {71, kReachTarget, 10, 10, kUseAttack},
    {72, kReachTarget, 6, 6, kUseAttack},
    {74, kReachTarget, 1, 1, kUseAttack},
    {75, kReachEveryTarget, 5, 0, kUseAttack},
    {76, kReachTarget, 1, 1, kUseAttack},
    {77, kReachTarget, 1, 1, kUseAttack},
    {78, kReachTarget, 1, 1, kUseAttack},
    {79, kReachTarget, 1, 1, kUseAttack},
    {80, kReachTarget, 1, 1, kUseAttack},
    {82, kReachTarget, 1, 1, kUseAttack},
    {83, kReachTarget, 2, 2, kUseAttack},
    {84, kReachTarget, 1, 1, kUseAttack},
    {85, kReachTarget, 1, 1, kUseAttack},  // charged thrust under a beam
    {86, kReachEveryTarget, 1, 0, kUseAttack},  // charge burst, every target shaken
    {87, kReachTarget, 1, 1, kUseAttack},  // eruptions along the ground
    {88, kReachEveryTarget, 1, 0, kUseAttack},  // fanned eruptions
    {89, kReachTarget, 1, 1, kUseAttack},  // one shot
    {90, kReachTarget, 4, 4, kUseAttack},  // four shots
    {91, kReachEveryTarget, 10, 0, kUseAttack},  // a shot for every valid slot
    {92, kReachTarget, 1, 1, kUseAttack},  // drain
    {93, kReachTarget, 0, 0, kUseAny},  // the homing orb carries no hit: no art
    {94, kReachEveryTarget, 1, 0, kUseAttack},  // drain of every target
    {95, kReachTarget, 1, 1, kUseAttack},  // pillar
    {96, kReachTarget, 11, 11, kUseAttack},  // eleven hits in a rush
    {97, kReachEveryTarget, 6, 6, kUseAttack},  // six hits shuttling through
    {98, kReachEveryTarget, 1, 0, kUseAttack},  // the blade of light
    {99, kReachEveryTarget, 1, 0, kUseAttack},  // the fan of blades
    {101, kReachTarget, 1, 1, kUseAttack},
    {102, kReachTarget, 1, 1, kUseAttack},
    {104, kReachEveryTarget, 6, 0, kUseAttack},
    {105, kReachEveryTarget, 1, 0, kUseAttack},
    {106, kReachEveryTarget, 1, 0, kUseAttack},
    {107, kReachTarget, 8, 0, kUseAttack},
    {109, kReachEveryTarget, 1, 0, kUseAttack},
    {110, kReachTarget, 1, 1, kUseSupport},
    {111, kReachTarget, 1, 1, kUseAttack},
    {113, kReachTarget, 6, 6, kUseAttack},
    {114, kReachEveryTarget, 1, 1, kUseSupport},
    {116, kReachTarget, 1, 1, kUseSupport},
    {117, kReachTarget, 1, 1, kUseSupport},
    {118, kReachTarget, 1, 1, kUseSupport},
    {119, kReachEveryTarget, 1, 1, kUseSupport},
    {120, kReachEveryTarget, 1, 1, kUseSupport},
    {121, kReachEveryTarget, 1, 1, kUseSupport},
    {122, kReachEveryTarget, 1, 1, kUseAttack},
    {123, kReachEveryTarget, 1, 1, kUseSupport},
    {124, kReachEveryTarget, 1, 1, kUseSupport},
    {132, kReachTarget, 1, 1, kUseAttack},
    {133, kReachEveryTarget, 1, 0, kUseAttack},
    {134, kReachTarget, 1, 1, kUseAttack},
    {135, kReachTarget, 2, 2, kUseAttack},
    {137, kReachEveryTarget, 6, 0, kUseAttack},
    {138, kReachEveryTarget, 1, 1, kUseAttack},
    {140, kReachEveryTarget, 6, 0, kUseAttack},
    {141, kReachEveryTarget, 1, 1, kUseAttack},
    {142, kReachTarget, 1, 1, kUseAttack},
    {143, kReachTarget, 1, 1, kUseAttack},
    {145, kReachTarget, 1, 1, kUseAttack},
    {146, kReachTarget, 1, 1, kUseAttack},
    {147, kReachEveryTarget, 1, 1, kUseSupport},
    {148, kReachTarget, 1, 1, kUseAttack},
    {150, kReachTarget, 1, 1, kUseAttack},
    {151, kReachEveryTarget, 1, 1, kUseAttack},
    {158, kReachTarget, 1, 1, kUseAttack},  // lunge in afterimages
    {159, kReachTarget, 1, 1, kUseAttack},  // instant burst
    {161, kReachTarget, 1, 1, kUseAttack},  // quick strike that slides
    {162, kReachEveryTarget, 1, 1, kUseSupport},  // support in person
    {163, kReachEveryTarget, 3, 0, kUseAttack},  // three waves of bolts
    {164, kReachEveryTarget, 1, 1, kUseAttack},  // wave of rings
    {168, kReachEveryTarget, 1, 1, kUseSupport},  // column of light
    {169, kReachTarget, 0, 0, kUseAny},  // the rising column carries no hit: no art
    {175, kReachEveryTarget, 2, 0, kUseAttack},  // two swings at every enemy
    {176, kReachTarget, 2, 0, kUseAttack},  // four swings, two slots
    {177, kReachEveryTarget, 1, 1, kUseAttack},  // three pillars
    {178, kReachTarget, 1, 1, kUseAttack},  // bead chain
    {180, kReachTarget, 1, 1, kUseAttack},  // great slash
    {181, kReachEveryTarget, 1, 1, kUseAttack},  // gathered burst
    {182, kReachTarget, 1, 1, kUseAttack},  // dark bolt
    {183, kReachTarget, 1, 1, kUseAttack},  // one coloured missile
    {185, kReachTarget, 4, 4, kUseAttack},  // four coloured missiles
    {187, kReachTarget, 1, 1, kUseAttack},  // a spinning object in an arc
    {189, kReachEveryTarget, 4, 0, kUseAttack},  // whirlwind, four sweeps
    {190, kReachEveryTarget, 1, 0, kUseAttack},  // flame charge, sparks rain
    {192, kReachTarget, 1, 1, kUseAttack},  // vortex
    {193, kReachEveryTarget, 1, 0, kUseAttack},  // rays and homing lights
    {194, kReachEveryTarget, 1, 0, kUseAttack},  // pillar of slices
    {195, kReachEveryTarget, 6, 0, kUseAttack},  // a volley per slot at every target
    {197, kReachTarget, 8, 8, kUseAttack},  // eight missiles from all sides
    {198, kReachEveryTarget, 1, 0, kUseAttack},  // crescent after a turn
    {199, kReachEveryTarget, 1, 0, kUseAttack},  // dark bolt from above
    {200, kReachEveryTarget, 6, 0, kUseAttack},  // fall into darkness, six strikes
    {205, kReachEveryTarget, 1, 0, kUseAttack},  // charged beam
    {206, kReachTarget, 1, 1, kUseAttack},  // blow where the actor stands
    {207, kReachTarget, 1, 1, kUseAttack},  // weapon throw
    {208, kReachTarget, 1, 1, kUseAttack},  // shot
    {209, kReachTarget, 1, 1, kUseAttack},  // one dart
    {211, kReachTarget, 1, 1, kUseAttack},  // thrust in two stages
    {212, kReachEveryTarget, 6, 0, kUseAttack},  // a dart per slot at its first target
    {213, kReachEveryTarget, 1, 0, kUseAttack},  // item thrown in an arc
    {214, kReachTarget, 1, 1, kUseAttack},  // flash
    {215, kReachTarget, 6, 6, kUseAttack},  // flurry, six strikes
    {216, kReachTarget, 6, 6, kUseAttack},  // whirl, six strikes
    {217, kReachTarget, 1, 1, kUseAttack},  // one hopping spell missile
    {219, kReachEveryTarget, 4, 0, kUseAttack},  // missiles from above, slots 0-3
    {220, kReachTarget, 1, 1, kUseAttack},  // one glowing missile
    {222, kReachTarget, 3, 3, kUseAttack},  // three glowing missiles
    {223, kReachTarget, 1, 1, kUseAttack},  // one chain
    {224, kReachEveryTarget, 10, 0, kUseAttack},  // bent chains, slots 0-9
    {225, kReachTarget, 1, 1, kUseAttack},  // heavy blow
    {226, kReachEveryTarget, 4, 0, kUseAttack},  // falling pairs, four hits
    {227, kReachEveryTarget, 6, 0, kUseAttack},  // drain of every target, six hits
    {228, kReachEveryTarget, 1, 0, kUseAttack},  // ground smash
    {229, kReachEveryTarget, 1, 0, kUseAttack},  // burst at the actor
};
// clang-format on

}  // namespace

const ArtKindShape* FindArtKindShape(int kind) {
  if (kind <= 0) return nullptr;
  for (const ArtKindShape& s : kShapes) {
    if (s.Kind == kind) return &s;
  }
  return nullptr;
}

const char* ArtKindMismatch(const ArtKindShape& shape, const ArtDefinition& art) {
  bool support = art.Kind == 2 || art.Kind == 3;
  if (shape.Use == kUseAttack && support) return "an assist or recovery art on an attack kind";
  if (shape.Use == kUseSupport && !support) return "an attack art on a support kind";
  // Scope 0 is one unit and 5 the user; the others reach several units.
  bool several = art.Scope >= 1 && art.Scope <= 4;
  if (several && shape.Reach == kReachTarget) return "an area art on a single-target kind";
  if (art.HitCount > shape.Slots) return "more hits than the kind shows";
  if (art.HitCount < shape.AlwaysSlots) return "fewer hits than the kind always shows";
  return nullptr;
}

int ArtKindShowsHits(const ArtKindShape& shape, int target) {
  for (int unit = 0; unit < kHitRecordUnits; unit++) {
    for (int slot = 0; slot < kHitRecordSlots; slot++) {
      if (HitRecords[unit][slot].Valid != 1) continue;
      if (slot >= shape.Slots) return 0;
      if (shape.Reach == kReachTarget && unit != target) return 0;
    }
  }
  return 1;
}
