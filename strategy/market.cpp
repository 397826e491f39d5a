/*
 * Rolls the acting country's material market for the turn and books trades against it.
 * RollMaterialMarket fills MarketSupply and MarketPrices for CurrentCountry from its bases and
 * random rolls. GetTradeLimit bounds each trade, and ApplyMaterialTrade moves units between
 * MarketSupply, MaterialStocks and the country's fund at those prices. RunMaterialMenu picks
 * buying (mode 0) or selling (mode 1) and hands the mode to RunMaterialTradeScreen. That screen
 * keeps its counts across frames until its decide button books them; buying uses MarketPrices and
 * selling a third of it.
 */
#include "strategy/market.h"

#include <algorithm>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "roster/panels.h"
#include "strategy/crafting.h"
#include "strategy/screen_kit.h"

// Units on offer this turn, by material id; buying lowers them, and selling raises them up to 999.
int32_t MarketSupply[kMarketWords];
int32_t MarketPrices[kMarketWords];

// Index 0 is unused so material ids index directly; RollMaterialMarket scales these down to the
// turn's prices.
const int32_t MaterialBasePrices[kMarketMaterials + 1] = {
    0,   200, 100, 150, 150, 400, 400,  60,   60,   120,  500, 500,
    500, 500, 500, 500, 500, 500, 2500, 2500, 2500, 2500, 2500};

namespace {

// Per-material odds for RollMaterialSupply, each read against a roll of 1500; a lower value makes
// that material's supply rarer.
const int32_t kSupplyThresholds[kMarketMaterials + 1] = {
    0,  1200, 1200, 1200, 1200, 600, 800, 1200, 1200, 1200, 50, 50,
    50, 50,   50,   2,    2,    2,   2,   2,    2,    2,    2};

int IsMaterialId(int m) { return m >= 1 && m <= kMarketMaterials; }

int StockOf(int country, int m) { return MaterialStocks[country].Amounts[m]; }

// Sales fetch a third of the price, rounded down: a price of 182 sells for 60.
int UnitValue(int m, int mode) { return mode == 0 ? MarketPrices[m] : MarketPrices[m] / 3; }

}  // namespace

int RollMaterialSupply(int material) {
  if (!IsMaterialId(material)) return 0;
  int t = kSupplyThresholds[material];
  // After turn 100, materials 15 and up stop appearing, whatever their threshold.
  if (ScenarioState.TotalTurn >= 100 && material >= 15) return 0;
  // Once 50 or more units are already on offer, the odds halve, e.g. 1200 to 600, which damps
  // further growth.
  if (MarketSupply[material] >= 50) t = t * 50 / 100;
  int units = 0;
  // Eight separate rolls, each adding a unit when it falls below the threshold.
  for (int i = 0; i < 8; i++) {
    if (RollRandom(1500) < t) units++;
  }
  return units;
}

void AddRandomMaterialSupply() {
  // Maps the roll onto material ids 1 to 22, e.g. 1450 gives 15.
  int m = RollRandom(2199) / 100 + 1;
  MarketSupply[m] += RollMaterialSupply(m);
}

void RollMaterialMarket() {
  // Both arrays are cleared over their first 30 entries, so no supply or price carries over from
  // the previous country or turn.
  for (int m = 0; m < kTradeCountWords; m++) MarketSupply[m] = MarketPrices[m] = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    // Only bases placed on the map and owned by the acting country add supply.
    if (base.Cell <= 0 || base.Owner != CurrentCountry) continue;
    // A base's first specialty yields one sure unit plus a roll.
    int m = base.Specialties[0];
    if (IsMaterialId(m)) {
      MarketSupply[m] += 1;
      MarketSupply[m] += RollMaterialSupply(m);
    }
    AddRandomMaterialSupply();
    // When this roll lands at 950 or above, the base also yields a roll of material 1 or 7, chosen
    // by a second roll split at 500.
    if (RollRandom(1000) >= 950) {
      int extra = RollRandom(1000) >= 500 ? 1 : 7;
      MarketSupply[extra] += RollMaterialSupply(extra);
    }
  }
  // Material 1 gets one roll regardless of bases, and fifteen random-material rolls follow.
  MarketSupply[1] += RollMaterialSupply(1);
  for (int i = 0; i < 15; i++) AddRandomMaterialSupply();
  // In hard mode, computer countries receive thirty more random-material rolls.
  if (ScenarioState.HardMode == 1 && CurrentCountry != ScenarioState.PlayerCountry) {
    for (int i = 0; i < 30; i++) AddRandomMaterialSupply();
  }
  for (int m = 1; m <= kMarketMaterials; m++) {
    // d is a percentage that starts at or below 100 and may drop twice more, since each step only
    // subtracts a roll; a base of 200 with d at 91 gives a price of 182.
    int d = 100 - RollRandom(10);
    if (RollRandom(300) > 150) d -= RollRandom(10);
    if (RollRandom(500) > 100) d -= RollRandom(10);
    MarketPrices[m] = MaterialBasePrices[m] * d / 100;
  }
}

int GetTradeLimit(int country, int material, int mode) {
  if (!IsCountryId(country) || !IsMaterialId(material)) return 0;
  int stock = std::clamp(StockOf(country, material), 0, 999);
  if (mode == 1) return stock;
  // Buying is held to the supply and to the room left under 999: supply 40 with stock 980 allows
  // 19.
  return std::max(0, std::min(MarketSupply[material], 999 - stock));
}

void ApplyMaterialTrade(int country, int32_t (&counts)[kTradeCountWords], int mode) {
  if (IsCountryId(country)) {
    Country& k = Countries[country];
    // Sums run in 64 bits, and a negative fund counts as zero.
    int64_t fund = std::max(k.Fund, 0);
    // Materials book in id order, so lower ids draw on the fund first.
    for (int m = 1; m <= kMarketMaterials; m++) {
      int64_t n = std::clamp(counts[m], 0, GetTradeLimit(country, m, mode));
      int64_t unit = std::max(UnitValue(m, mode), 0);
      int32_t& stock = MaterialStocks[country].Amounts[m];
      if (mode == 0) {
        // A purchase shrinks to what the remaining fund pays: fund 1000 at unit 182 turns a count
        // of 10 into 5 and leaves 90.
        if (unit > 0) n = std::min<int64_t>(n, fund / unit);
        fund -= unit * n;
        MarketSupply[m] -= static_cast<int32_t>(n);
        stock = std::min<int32_t>(stock + static_cast<int32_t>(n), 999);
      } else {
        fund += unit * n;
        MarketSupply[m] = std::min<int32_t>(MarketSupply[m] + static_cast<int32_t>(n), 999);
        stock -= static_cast<int32_t>(n);
      }
    }
    k.Fund = static_cast<int32_t>(std::min<int64_t>(fund, kMarketFundCap));
    // Only the player's own trades play a sound.
    if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(7, 0, Settings.SoundOff);
  }
  // Counts are zeroed even for an invalid country, so the trade screen's entries always reset
  // after a decide.
  for (int m = 0; m < kTradeCountWords; m++) counts[m] = 0;
  // UpdateKnownRecipes runs after every call, including one that traded nothing.
  UpdateKnownRecipes(0);
}

void RunMaterialMenu() {
  MoveMouse(25, 25);
  // Each frame redraws the panels and both labels; hovered 0 is buy, 1 sell, -1 neither.
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMaterialStockPanel(CurrentCountry, 300, 5);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 480, 5);
    int hovered = -1;
    if (DrawLabelBox("購入", 5, 5, 80, 0)) hovered = 0;
    if (DrawLabelBox("売却", 5, 50, 80, 0)) hovered = 1;
    if (hovered >= 0)
      DrawHelpBox(hovered == 0 ? "マテリアルを購入します。" : "マテリアルを売却します。", 5, 100);
    EndFrame();
    // A negative click leaves the menu, zero redraws, and any other click opens the trade screen
    // in the hovered mode.
    int click = ReadMenuClick(hovered >= 0);
    if (click < 0) return;
    if (click == 0) continue;
    // The cursor is saved and put back so it returns to the chosen label after the trade screen.
    int backX = MousePosition[0], backY = MousePosition[1];
    RunMaterialTradeScreen(hovered);
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

void RunMaterialTradeScreen(int mode) {
  if (!IsCountryId(CurrentCountry)) return;
  // Hover codes: 1..22 a material row, 100 decide, 101 all-max, 200 + m the Max link of row m;
  // they never overlap because rows stop at 22.
  constexpr int kDecide = 100, kAllMax = 101, kMaxLink = 200;
  // Counts live across frames until a decide zeroes them or the screen is left.
  int32_t counts[kTradeCountWords] = {};
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    const Country& k = Countries[CurrentCountry];
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 350, 5);
    DrawWindowFrame(5, 5, 340, 485, -1);
    DrawItemKindIcon(18, 20, 17);
    DrawTextItem(135, 20, "Stock", -1);
    DrawItemKindIcon(6, 225, 17);
    DrawTextItem(275, 20, "Val", -1);
    int hovered = 0;
    int64_t total = 0;
    for (int m = 1; m <= kMarketMaterials; m++) {
      // Row m sits at y = 20m + 20, e.g. material 3 at y 80, and the hover test below uses the
      // same band.
      int y = 20 * m + 20;
      int stock = StockOf(CurrentCountry, m);
      // A row greys out when nothing can move, meaning no supply when buying or no stock when
      // selling; a grey row cannot be hovered for number entry.
      int grey = mode == 0 ? MarketSupply[m] < 1 : stock < 1;
      int r = grey ? 185 : 255;
      int rowHovered = !grey && MousePosition[0] >= 25 && MousePosition[0] <= 295 &&
                       MousePosition[1] >= y && MousePosition[1] <= y + 14;
      if (rowHovered) {
        DrawBlendedBox(25, y, 270, 15, 0xFFFFFF, 0, 2, 60);
        DrawBlendedBox(25, y + 14, 270, 1, 0xFFFFFF, 0, 0, 0);
        hovered = m;
      }
      DrawColoredText(25, y, MaterialNames[m].Text, r, r, r, NormalFont);
      if (mode == 0) {
        DrawColoredNumber(135, y, MarketSupply[m], r, r, r, NormalFont);
        DrawColoredText(165, y, "(", r, r, r, NormalFont);
        DrawColoredNumber(175, y, stock, r, r, r, NormalFont);
        DrawColoredText(205, y, ")", r, r, r, NormalFont);
      } else {
        DrawColoredNumber(135, y, stock, r, r, r, NormalFont);
      }
      DrawColoredNumber(225, y, UnitValue(m, mode), r, r, r, NormalFont);
      DrawColoredNumber(275, y, counts[m], r, r, r, NormalFont);
      if (DrawTextItem(305, y, "Max", 0)) hovered = kMaxLink + m;
      total += static_cast<int64_t>(UnitValue(m, mode)) * counts[m];
    }
    DrawWindowFrame(350, 185, 130, 95, -1);
    DrawTextItem(365, 200, "Fund", -1);
    DrawNumberItem(410, 200, k.Fund, -1);
    DrawTextItem(365, 220, "Total", -1);
    DrawNumberItem(410, 220, static_cast<int>(std::min<int64_t>(total, 999999999)), -1);
    // Decide needs something chosen and, when buying, a fund covering the total; selling needs no
    // funds.
    int canDecide = total > 0 && !(mode == 0 && k.Fund < total);
    if (DrawTextItem(365, 245, "決定", canDecide ? 0 : 1) && canDecide) hovered = kDecide;
    if (DrawTextItem(415, 245, "全Max", 0)) hovered = kAllMax;
    const char* help = nullptr;
    if (hovered >= 1 && hovered <= kMarketMaterials)
      help = mode == 0 ? "購入する数を入力します。" : "売却する数を入力します。";
    if (hovered > kMaxLink) help = mode == 0 ? "購入数を最大にします。" : "売却数を最大にします。";
    if (hovered == kDecide)
      help = mode == 0 ? "指定した数のマテリアルを購入します。"
                       : "指定した数のマテリアルを売却します。";
    if (hovered == kAllMax)
      help = mode == 0 ? "全マテリアルの購入数を最大にします。"
                       : "全マテリアルの売却数を最大にします。";
    if (help != nullptr) DrawHelpBox(help, 350, 285);
    EndFrame();
    int click = ReadMenuClick(hovered != 0);
    if (click < 0) return;
    if (click == 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered >= 1 && hovered <= kMarketMaterials) {
      // An entered number is cut to the trade limit at the moment of entry.
      int n = std::max(InputNumber(0, 999), 0);
      counts[hovered] = std::min(n, GetTradeLimit(CurrentCountry, hovered, mode));
    } else if (hovered > kMaxLink) {
      counts[hovered - kMaxLink] = GetTradeLimit(CurrentCountry, hovered - kMaxLink, mode);
    } else if (hovered == kAllMax) {
      for (int m = 1; m <= kMarketMaterials; m++)
        counts[m] = GetTradeLimit(CurrentCountry, m, mode);
    } else if (hovered == kDecide) {
      // ApplyMaterialTrade re-clamps every count against the current limits and the fund, then
      // zeroes them.
      ApplyMaterialTrade(CurrentCountry, counts, mode);
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}
