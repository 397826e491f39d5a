/*
 * Runs the technology screen, where CurrentCountry sets an amount for each technology field, and
 * applies spent amounts to a country's tech points. The screen encodes each hovered control as one
 * number: field + 1 for input, plus 10, 20 or 30 for the step controls. That number selects both
 * the help text and the action. Deciding calls ApplyTechnologyInvestment, which takes the money
 * from the fund, turns each amount into effort and spends it 100 a step through InvestStep for at
 * most 100 steps. For the player's non-COM country it also draws frames with level-rise effects on
 * layer 4 between steps.
 */
#include "strategy/technology.h"

#include <algorithm>

#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/panels.h"
#include "strategy/screen_kit.h"

namespace {

// Indexed [field][control], where control 0 is input, 1 minus 1000, 2 plus 1000 and 3 set to
// kTechAmountMax. Hover code h maps to [(h−1)%10][(h−1)/10]; for example, 23 gives field 2, plus
// 1000.
const char* const kInvestHelp[kTechFields][4] = {
    {"近接武器技術開発に投資する金額を設定します。",
     "近接武器技術開発に投資する金額を１０００減らします。",
     "近接武器技術開発に投資する金額を１０００増やします。",
     "近接武器技術開発に投資する金額を１００００にします。"},
    {"射撃武器技術開発に投資する金額を設定します。",
     "射撃武器技術開発に投資する金額を１０００減らします。",
     "射撃武器技術開発に投資する金額を１０００増やします。",
     "射撃武器技術開発に投資する金額を１００００にします。"},
    {"魔法技術開発に投資する金額を設定します。", "魔法技術開発に投資する金額を１０００減らします。",
     "魔法技術開発に投資する金額を１０００増やします。",
     "魔法技術開発に投資する金額を１００００にします。"},
    {"防具技術開発に投資する金額を設定します。", "防具技術開発に投資する金額を１０００減らします。",
     "防具技術開発に投資する金額を１０００増やします。",
     "防具技術開発に投資する金額を１００００にします。"},
    {"道具技術開発に投資する金額を設定します。", "道具技術開発に投資する金額を１０００減らします。",
     "道具技術開発に投資する金額を１０００増やします。",
     "道具技術開発に投資する金額を１００００にします。"},
};

// Decide's 10 gives remainder 9, which is no field, so the per-field help test skips it and it
// takes its own help.
constexpr int kControlDecide = 10;
constexpr int kControlAllUp = 41;
constexpr int kControlAllDown = 42;
constexpr int kControlAllMax = 43;

// One step's share of effort for one field; the points it ends with.
int32_t InvestStep(int32_t points, int32_t& effort, int32_t cap) {
  int64_t p = points;
  if (p < 10) p += effort;
  int64_t level = p / 1000;
  // Gain drops by a quarter per level and grows with the distance to the cap, clamped to 30..100,
  // and half of it is added. Points 5000 with cap 20 give level 5, gain 55 − 1 + 15 = 69, and +34
  // points.
  int64_t gain = 55 - level * 25 / 100 + (cap - level);
  gain = std::clamp<int64_t>(gain, 30, 100);
  p += gain * 50 / 100;
  // Points never pass the cap level and stop at cap × 1000 + 999.
  if (p / 1000 > cap) p = static_cast<int64_t>(cap) * 1000 + 999;
  // Each step uses 100 of the field's effort.
  effort -= 100;
  return Clamp32(p);
}

// Steps the amount of one field by a control of the screen.
int32_t StepAmount(int32_t amount, int control) {
  switch (control) {
    case 1:
      // Minus 1000 drops to 0 when less than 1000 would remain: 1500 gives 0, and 2000 gives 1000.
      return amount - 1000 < 1000 ? 0 : amount - 1000;
    case 2:
      return std::min(amount + 1000, kTechAmountMax);
    case 3:
      return kTechAmountMax;
    default:
      return amount;
  }
}

// The two sprites of a field whose level rose: a flash with sound effect 2
// and a wider tinted glow over the field's icon.
void StartLevelRiseSprites(int field) {
  struct Look {
    int Image, Scale, Alpha, Tint, Duration, Sound;
  };
  // A short flash with sound 2 and a larger, fainter glow with tint 13. Both are on layer 4, which
  // the frames draw with RunEffectLayer(4).
  static const Look kLooks[2] = {{0, 20, 200, 0, 8, 2}, {1, 40, 120, 13, 10, 0}};
  for (const Look& look : kLooks) {
    int index = AllocateEffect(0);
    // When no effect can be allocated, the remaining sprite is skipped.
    if (index == kNoEffect) return;
    Effect& e = Effects[index];
    e.Id = 1;
    e.X = 10;
    // Rows are 48 pixels high, so each field's sprites follow its row.
    e.Y = 10 + 48 * field;
    e.Layer = 4;
    e.Image = look.Image;
    e.Blend = 5;
    e.ScaleX = e.ScaleY = look.Scale;
    e.Alpha = e.Param2 = look.Alpha;
    e.Tint = look.Tint;
    e.Duration = look.Duration;
    e.StartSound = look.Sound;
  }
}

void DrawTechnologyFrameBase() {
  DrawSceneBackground();
  DrawTurnStatusPanel(1);
  DrawMiniMap(-1, -1);
  DrawCountryPanel(CurrentCountry, 480, 5);
}

}  // namespace

int IsTechFieldOpen(int country, int field) {
  if (!IsCountryId(country) || field < 0 || field >= kTechFields) return 0;
  const Country& k = Countries[country];
  // A field is open while its level is below both 99 and the country's cap and its TechInvested
  // flag is unset. That flag is set once the player invests 1000 or more in the field.
  return k.TechLevels[field] < 99 && k.TechLevels[field] < k.TechLevelCap &&
         ScenarioState.TechInvested[field] == 0;
}

void ApplyTechnologyInvestment(int country, int32_t (&amounts)[kTechFields]) {
  // An invalid country spends nothing, and its amounts are zeroed.
  if (!IsCountryId(country)) {
    for (int32_t& a : amounts) a = 0;
    return;
  }
  Country& k = Countries[country];
  int player = CurrentCountry == ScenarioState.PlayerCountry;
  int shown = country == ScenarioState.PlayerCountry && k.ComActing == 0;
  for (int i = 0; i < kTechFields; i++) {
    // Limited to 0..kTechAmountMax and to the fund (a negative fund allows 0), then taken from the
    // fund.
    int64_t a = std::clamp<int64_t>(amounts[i], 0, kTechAmountMax);
    a = std::min<int64_t>(a, std::max(k.Fund, 0));
    k.Fund = Clamp32(static_cast<int64_t>(k.Fund) - a);
    if (a >= 1000) {
      // Amounts of 1000 or more become effort: the amount is cut to hundreds, the part above 1000
      // is halved, and 2000 is added. 10000 gives 6500 effort, which is 65 steps; 1000 gives 2000.
      // Smaller amounts are spent as effort unchanged.
      a = (a / 100 * 100 - 1000) * 50 / 100 + 2000;
      // Set only when the acting country is the player's, which closes the field on the screen.
      if (player) ScenarioState.TechInvested[i] = 1;
    }
    amounts[i] = static_cast<int32_t>(a);
  }
  int frameCounter = 0, soundCounter = 0;
  for (int step = 0; step < 100; step++) {
    int before[kTechFields];
    // Levels before the step, kept to detect rises.
    for (int i = 0; i < kTechFields; i++) before[i] = k.TechPoints[i] / 1000;
    for (int i = 0; i < kTechFields; i++) {
      // Effort under 100 is dropped.
      if (amounts[i] < 100) {
        amounts[i] = 0;
        continue;
      }
      k.TechPoints[i] = InvestStep(k.TechPoints[i], amounts[i], k.TechLevelCap);
    }
    // Runs only for the player's country while it is not COM acting. A click during the display
    // makes ShowInvestmentFrame return 1, which stops further frames, but the steps still run on.
    if (shown) {
      for (int i = 0; i < kTechFields; i++) {
        if (k.TechPoints[i] / 1000 == before[i]) continue;
        StartLevelRiseSprites(i);
        // A level rise resets the counter so that the rise is drawn in this step's frame.
        frameCounter = 0;
      }
      if (frameCounter == 0 && ShowInvestmentFrame(amounts)) shown = 0;
      if (shown && soundCounter == 0) PlaySoundEffect(0, 0, Settings.SoundOff);
      frameCounter = IncrementWrapped(frameCounter, 2);
      soundCounter = IncrementWrapped(soundCounter, 2);
    }
    // Stops early once every field has less than 100 effort left.
    int done = 1;
    for (int i = 0; i < kTechFields; i++) {
      if (amounts[i] >= 100) done = 0;
    }
    if (done) break;
  }
  // Leftovers under 100 are cleared; amounts still at 100 or more after 100 steps stay in the
  // array.
  for (int32_t& a : amounts) {
    if (a < 100) a = 0;
  }
  RecountCountryResources(0);
}

int DrawTechnologyRows(const int32_t (&amounts)[kTechFields], int display) {
  // An invalid CurrentCountry reads country 0.
  const Country& k = Countries[IsCountryId(CurrentCountry) ? CurrentCountry : 0];
  int hovered = 0;
  for (int i = 0; i < kTechFields; i++) {
    int y0 = 5 + 48 * i;
    DrawWindowFrame(5, y0, 400, 48, -1);
    DrawItemKindIcon(i + 1, 20, y0 + 15);
    // The level is points / 1000, and the gauge shows the remainder out of 1000.
    DrawNumberItem(55, y0 + 18, k.TechPoints[i] / 1000, -1);
    DrawGauge(95, y0 + 18, 60, 12, 255, 120, 200, 255, 0, k.TechPoints[i] % 1000, 1000);
    int open = IsTechFieldOpen(CurrentCountry, i);
    // In display mode (-1) nothing can be hovered; otherwise closed fields are greyed (1) and only
    // open fields (0) report a hover.
    int style = display ? -1 : (open ? 0 : 1);
    // Hover codes are i+1 for input, i+11 for minus, i+21 for plus and i+31 for the maximum.
    if (DrawTextItem(165, y0 + 18, "投資金", style) && style == 0) hovered = i + 1;
    DrawNumberItem(215, y0 + 18, amounts[i], -1);
    if (DrawTextItem(260, y0 + 18, "-1000", style) && style == 0) hovered = i + 11;
    if (DrawTextItem(305, y0 + 18, "+1000", style) && style == 0) hovered = i + 21;
    if (DrawTextItem(350, y0 + 18, "10000", style) && style == 0) hovered = i + 31;
  }
  return hovered;
}

int ShowInvestmentFrame(const int32_t (&amounts)[kTechFields]) {
  if (!BeginFrame(0, 5)) return 1;
  DrawTechnologyFrameBase();
  DrawTechnologyRows(amounts, 1);
  RunEffectLayer(4);
  EndFrame();
  // Returning 1 tells the investment loop to stop drawing: a failed frame, a click of either
  // button or a quit.
  return WasMouseClicked(0, 1) || WasMouseClicked(1, 1) || QuitFlag != 0;
}

void RunTechnologyScreen() {
  if (!IsCountryId(CurrentCountry)) return;
  int32_t amounts[kTechFields] = {};
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    Country& k = Countries[CurrentCountry];
    DrawTechnologyFrameBase();
    int hovered = DrawTechnologyRows(amounts, 0);
    int64_t sum = 0;
    for (int32_t a : amounts) sum += a;
    DrawWindowFrame(5, 245, 200, 50, -1);
    DrawItemKindIcon(15, 20, 260);
    DrawNumberItem(50, 263, k.Fund, -1);
    DrawItemKindIcon(6, 105, 260);
    DrawNumberItem(135, 263, static_cast<int>(sum), -1);
    if (DrawLabelBox("全て+1000", 205, 245, 100, 0)) hovered = kControlAllUp;
    if (DrawLabelBox("全て-1000", 305, 245, 100, 0)) hovered = kControlAllDown;
    if (DrawLabelBox("全て10000", 405, 245, 100, 0)) hovered = kControlAllMax;
    // Deciding needs a total of at least 1000 that the fund covers.
    int canDecide = k.Fund >= sum && sum >= 1000;
    if (DrawLabelBox("決定", 5, 305, 60, canDecide ? 0 : 1) && canDecide) hovered = kControlDecide;
    const char* help = nullptr;
    if (hovered >= 1 && hovered <= 35 && (hovered - 1) % 10 < kTechFields) {
      help = kInvestHelp[(hovered - 1) % 10][(hovered - 1) / 10];
    }
    if (hovered == kControlAllUp) help = "全ての投資額を＋１０００します。";
    if (hovered == kControlAllDown) help = "全ての投資額を－１０００します。";
    if (hovered == kControlAllMax) help = "全ての投資額を１００００します。";
    if (hovered == kControlDecide) help = "設定した金額を投資します。";
    if (help != nullptr) DrawHelpBox(help, 5, 365);
    RunEffectLayer(4);
    EndFrame();
    int click = ReadMenuClick(hovered != 0);
    if (click < 0) return;
    if (click == 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered >= 1 && hovered <= 5) {
      int v = InputNumber(0, kTechAmountMax);
      // Typed amounts round down to thousands, and anything under 1000 becomes 0: 4500 gives 4000.
      amounts[hovered - 1] = v < 1000 ? 0 : v / 1000 * 1000;
    } else if (hovered >= 11 && hovered <= 35) {
      int field = (hovered - 1) % 10;
      // (h−1)/10 gives control 1..3 for StepAmount.
      amounts[field] = StepAmount(amounts[field], (hovered - 1) / 10);
    } else if (hovered >= kControlAllUp && hovered <= kControlAllMax) {
      for (int i = 0; i < kTechFields; i++) {
        // The three buttons that step every field skip closed fields.
        if (IsTechFieldOpen(CurrentCountry, i))
          amounts[i] = StepAmount(amounts[i], hovered == kControlAllDown ? 1
                                              : hovered == kControlAllUp ? 2
                                                                         : 3);
      }
    } else if (hovered == kControlDecide) {
      ApplyTechnologyInvestment(CurrentCountry, amounts);
    }
    MoveMouse(backX, backY);
    // Every click ends by bringing each amount back into 0..kTechAmountMax.
    for (int32_t& a : amounts) a = std::clamp(a, 0, kTechAmountMax);
    if (QuitFlag != 0) return;
  }
}
