/*
 * Maps effect kinds to the routines of the arts and battle moves, and writes them into the shared
 * EffectRoutines table in one pass. The kinds sit in a constant table in ascending order.
 * RegisterArtRoutines walks that table and stores each routine at the slot its kind names, so the
 * table is the one place that ties a kind number to its routine. Kinds absent from the table (17,
 * 25 to 67, 125 to 131, 152 to 157, 170 to 173 and 201 to 203) are left as they were before the
 * call. Until the call runs, the slots for the listed kinds also keep whatever they held before.
 */
#include "effects/arts/art_registry.h"

#include "effects/arts/actor_cast_arts.h"
#include "effects/arts/area_arts.h"
#include "effects/arts/area_burst_arts.h"
#include "effects/arts/art_name_popup.h"
#include "effects/arts/battle_moves.h"
#include "effects/arts/bead_chain_arts.h"
#include "effects/arts/beam_arts.h"
#include "effects/arts/bolt_arts.h"
#include "effects/arts/charge_arts.h"
#include "effects/arts/charged_slash_arts.h"
#include "effects/arts/charged_strike_arts.h"
#include "effects/arts/charging_arts.h"
#include "effects/arts/close_combat_arts.h"
#include "effects/arts/dash_arts.h"
#include "effects/arts/direct_art_display.h"
#include "effects/arts/drain_arts.h"
#include "effects/arts/flash_chain_arts.h"
#include "effects/arts/flight_arts.h"
#include "effects/arts/item_arts.h"
#include "effects/arts/missile_arts.h"
#include "effects/arts/rush_blade_arts.h"
#include "effects/arts/rush_strike_arts.h"
#include "effects/arts/short_strike_arts.h"
#include "effects/arts/spell_arts.h"
#include "effects/arts/streak_arts.h"
#include "effects/arts/support_arts.h"
#include "effects/arts/throw_art.h"
#include "effects/arts/thrown_arts.h"
#include "effects/arts/volley_arts.h"
#include "effects/arts/weapon_dash_arts.h"
#include "effects/arts/weapon_glow.h"
#include "effects/effect_layers.h"

namespace {

// One row of the table: an effect kind paired with the routine that updates a record of that kind.
// It is a plain aggregate, so each row can be written as a brace pair inside the constexpr array.
struct ArtRoutine {
  // The index written in EffectRoutines. Every row's kind lies from 15 to 230, so the writes stay
  // in bounds only if that table has at least 231 slots.
  int Kind;
  // The function stored for the kind; the shown routines each take an Effect& and return nothing.
  EffectRoutine Routine;
};

// Every art routine by the effect kind it runs, in kind order.
constexpr ArtRoutine kArtRoutines[] = {
    {15, UpdateHealArt},          {16, UpdateItemUse},          {18, UpdateStatusArt},
    {19, UpdateChargeAttack},     {20, UpdateOrbArt},           {21, UpdateHomingOrb},
    {22, UpdateBlessingArt},      {23, UpdateGrandHealArt},     {24, UpdateStatusItemUse},
    {68, UpdateArtEffect068},     {69, UpdateArtEffect069},     {70, UpdateArtEffect070},
    {71, UpdateArtEffect071},     {72, UpdateArtEffect072},     {73, UpdateArtEffect073},
    {74, UpdateArtEffect074},     {75, UpdateArtEffect075},     {76, UpdateArtEffect076},
    {77, UpdateArtEffect077},     {78, UpdateArtEffect078},     {79, UpdateArtEffect079},
    {80, UpdateArtEffect080},     {81, UpdateArtEffect081},     {82, UpdateArtEffect082},
    {83, UpdateArtEffect083},     {84, UpdateArtEffect084},     {85, UpdateArtEffect085},
    {86, UpdateArtEffect086},     {87, UpdateArtEffect087},     {88, UpdateArtEffect088},
    {89, UpdateArtEffect089},     {90, UpdateArtEffect090},     {91, UpdateArtEffect091},
    {92, UpdateArtEffect092},     {93, UpdateArtEffect093},     {94, UpdateArtEffect094},
    {95, UpdateArtEffect095},     {96, UpdateArtEffect096},     {97, UpdateArtEffect097},
    {98, UpdateArtEffect098},     {99, UpdateArtEffect099},     {100, UpdateDirectArtEffect100},
    {101, UpdateArtEffect101},    {102, UpdateArtEffect102},    {103, UpdateArtEffect103},
    {104, UpdateArtEffect104},    {105, UpdateArtEffect105},    {106, UpdateArtEffect106},
    {107, UpdateArtEffect107},    {108, UpdateArtEffect108},    {109, UpdateArtEffect109},
    {110, UpdateArtEffect110},    {111, UpdateArtEffect111},    {112, UpdateArtEffect112},
    {113, UpdateArtEffect113},    {114, UpdateArtEffect114},    {115, UpdateSupportGlowEffect115},
    {116, UpdateArtEffect116},    {117, UpdateArtEffect117},    {118, UpdateArtEffect118},
    {119, UpdateArtEffect119},    {120, UpdateArtEffect120},    {121, UpdateArtEffect121},
    {122, UpdateArtEffect122},    {123, UpdateArtEffect123},    {124, UpdateArtEffect124},
    {132, UpdateArtEffect132},    {133, UpdateArtEffect133},    {134, UpdateArtEffect134},
    {135, UpdateArtEffect135},    {136, UpdateArtEffect136},    {137, UpdateArtEffect137},
    {138, UpdateArtEffect138},    {139, UpdateArtEffect139},    {140, UpdateArtEffect140},
    {141, UpdateArtEffect141},    {142, UpdateArtEffect142},    {143, UpdateArtEffect143},
    {144, UpdateArtEffect144},    {145, UpdateArtEffect145},    {146, UpdateArtEffect146},
    {147, UpdateArtEffect147},    {148, UpdateArtEffect148},    {149, UpdateArtEffect149},
    {150, UpdateArtEffect150},    {151, UpdateArtEffect151},    {158, UpdateArtEffect158},
    {159, UpdateArtEffect159},    {160, UpdateBattleEffect160}, {161, UpdateArtEffect161},
    {162, UpdateArtEffect162},    {163, UpdateArtEffect163},    {164, UpdateArtEffect164},
    {165, UpdateBattleEffect165}, {166, UpdateArtEffect166},    {167, UpdateArtNamePopup},
    {168, UpdateArtEffect168},    {169, UpdateArtEffect169},    {174, UpdateBattleEffect174},
    {175, UpdateArtEffect175},    {176, UpdateArtEffect176},    {177, UpdateArtEffect177},
    {178, UpdateArtEffect178},    {179, UpdateArtEffect179},    {180, UpdateArtEffect180},
    {181, UpdateArtEffect181},    {182, UpdateArtEffect182},    {183, UpdateArtEffect183},
    {184, UpdateArtEffect184},    {185, UpdateArtEffect185},    {186, UpdateArtEffect186},
    {187, UpdateArtEffect187},    {188, UpdateArtEffect188},    {189, UpdateArtEffect189},
    {190, UpdateArtEffect190},    {191, UpdateBattleEffect191}, {192, UpdateArtEffect192},
    {193, UpdateArtEffect193},    {194, UpdateArtEffect194},    {195, UpdateArtEffect195},
    {196, UpdateArtEffect196},    {197, UpdateArtEffect197},    {198, UpdateArtEffect198},
    {199, UpdateArtEffect199},    {200, UpdateArtEffect200},    {204, UpdateBattleEffect204},
    {205, UpdateArtEffect205},    {206, UpdateArtEffect206},    {207, UpdateArtEffect207},
    {208, UpdateArtEffect208},    {209, UpdateArtEffect209},    {210, UpdateArtEffect210},
    {211, UpdateArtEffect211},    {212, UpdateArtEffect212},    {213, UpdateArtEffect213},
    {214, UpdateArtEffect214},    {215, UpdateArtEffect215},    {216, UpdateArtEffect216},
    {217, UpdateArtEffect217},    {218, UpdateArtEffect218},    {219, UpdateArtEffect219},
    {220, UpdateArtEffect220},    {221, UpdateArtEffect221},    {222, UpdateArtEffect222},
    {223, UpdateArtEffect223},    {224, UpdateArtEffect224},    {225, UpdateArtEffect225},
    {226, UpdateArtEffect226},    {227, UpdateArtEffect227},    {228, UpdateArtEffect228},
    {229, UpdateArtEffect229},    {230, UpdateBattleEffect230},
};

}  // namespace

// Writes the rows in array order. Each kind appears once, so no row overwrites another, and a
// second call stores the same pointers again and changes nothing. A slot written by anything else
// after this call keeps that later write. Example: the row {167, UpdateArtNamePopup} leaves
// EffectRoutines[167] pointing at UpdateArtNamePopup.
void RegisterArtRoutines() {
  // Plain assignment with no check: the old content of the slot is replaced without being read.
  for (const ArtRoutine& r : kArtRoutines) EffectRoutines[r.Kind] = r.Routine;
}
