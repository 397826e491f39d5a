/*
 * Runs the new-game choice. RunScenarioSelect draws the title screen with six scenario entries and
 * a description of the hovered one. A confirmed click either fixes country 1 or, for scenarios 3
 * and 5, hands over to RunSovereignSelect. That function loads the scenario's tables through
 * LoadScenarioPreview, loads the sovereigns' faces and marks the takeable countries in
 * ChoosableCountries. It then runs a world-map loop where a click picks a sovereign or an unowned
 * base for a new country. Each loop draws the whole frame before handling clicks, so the hover
 * found while drawing decides what a click means.
 */
#include "title/scenario_select.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "title/new_country.h"
#include "title/title_scene.h"

// Indexed by country id and filled only by RunSovereignSelect; DrawBaseMarkers and RunSovereignMap
// read it.
int ChoosableCountries[202];

namespace {

constexpr int kEntryCount = 6;
// Entry 4 is drawn with flag 1 and its hover result is ignored, so it can never be clicked.
constexpr int kLockedEntry = 4;
constexpr int kTerrainDungeon = 15;

// "" starts a new paragraph.
const char* const kSettingLines[] = {
    "大陸タルンヴェイルは、古き王国が滅びてから百年、",
    "城と町を奪い合う諸侯の争いの中にある。",
    "",
    "各地の迷宮には魔物が巣くい、眠れる宝と古代の技が",
    "冒険者たちを誘っている。",
    "",
    "君主となって国を治め、技術を磨き、武具を鍛え、",
    "人材を集めて師団を組み、敵国の拠点を攻め落とせ。",
    "迷宮の奥に挑むのもまた一つの道である。",
    "",
    "大陸を一つにまとめる者は誰か――",
    "その物語は、あなたの選ぶ君主から始まる。",
};

struct ScenarioText {
  const char* Title;
  const char* Summary[2];
  const char* Story[12];  // nullptr ends the story
  // Window height in pixels, set by hand per scenario to hold its story lines at 15 pixels each.
  int StoryHeight;
};

// Row 0 is empty so the table can be indexed by entry number 1..6; entry 4 has only a title.
const ScenarioText kScenarios[kEntryCount + 1] = {
    {nullptr, {nullptr, nullptr}, {nullptr}, 0},
    {"シナリオ１　辺境の領主",
     {"小国の若き領主となり、隣国との戦いに挑む入門編。", "迷宮は一つだけが開かれている。"},
     {"大陸の西の果て、小さな領地を継いだばかりの若き領主がいた。",
      "父の代からの家臣はわずかで、国庫も乏しい。", "",
      "そこへ東の隣国が兵を挙げたという知らせが届く。", "かつて盟約を結んだはずの相手であった。",
      "", "領主は城の古い記録に、北の迷宮に眠る力のことを見つける。",
      "守るべき民のため、若き領主の戦いが始まる。", nullptr},
     250},
    {"シナリオ２　四つの迷宮",
     {"二つの大国の間で生き延び、四つの迷宮の謎を解く。", "迷宮は四つが開かれている。"},
     {"大国同士の争いに挟まれた小国に、四つの迷宮の噂が流れる。",
      "迷宮の主を倒した者が大陸を制するという。", nullptr},
     110},
    {"シナリオ３　群雄割拠",
     {"大陸全土を舞台に、多くの君主から一人を選んで天下を目指す。",
      "新たな勢力が次々と興る乱世の戦い。"},
     {"王国の崩壊から百年、大陸には数多くの勢力が並び立つ。",
      "名のある君主たちはそれぞれの野望を胸に兵を挙げた。", "",
      "無主の城にも新たな君主が現れ、戦乱は広がる一方である。",
      "大陸の覇者となるのは、果たして誰か。", nullptr},
     160},
    {"？？？？？？？", {nullptr, nullptr}, {nullptr}, 0},
    {"シナリオ５　英雄の再起",
     {"登録したキャラクターで新勢力を興し、大陸の統一を目指す。",
      "どの勢力も支配していない拠点から始める。"},
     {"かつての戦いで名を上げた者たちが再び集う。", "無主の地に旗を掲げ、新しい国の歴史を刻め。",
      nullptr},
     110},
    {"シナリオ６　冒険者の宿",
     {"冒険者ギルドの主となり、仲間を集めて迷宮に挑む。",
      "酒場、商店、キャラクター作成が楽しめるクエストモード。"},
     {"大陸の片隅にある小さな町に、冒険者ギルドが開かれた。",
      "町の外れには、底の知れない迷宮が口を開けている。", "",
      "酒場で仲間を集め、商店で装備を整え、", "パーティを組んで迷宮の奥へと進め。", "",
      "迷宮の最深部には、いまだ誰も見たことのない", "宝が眠っているという。", nullptr},
     240},
};

void DrawTextLines(int x, int y, const char* const* lines, int count) {
  for (int i = 0; i < count && lines[i] != nullptr; i++) {
    if (lines[i][0] == '\0') {
      y += 15;  // a blank entry: the gap between paragraphs
      continue;
    }
    DrawTextItem(x, y, lines[i], -1);
    y += 15;
  }
}

int CountLines(const char* const* lines, int max) {
  int n = 0;
  while (n < max && lines[n] != nullptr) n++;
  return n;
}

void DrawDescription(int hovered) {
  // With nothing hovered, the setting text is shown in one tall window in place of the summary and
  // story windows.
  if (hovered == 0) {
    DrawWindowFrame(50, 245, 700, 300, -1);
    DrawTextItem(65, 260, "ゲームの舞台説明", -1);
    DrawTextLines(75, 280, kSettingLines,
                  static_cast<int>(sizeof kSettingLines / sizeof kSettingLines[0]));
    return;
  }
  const ScenarioText& t = kScenarios[hovered];
  DrawWindowFrame(50, 245, 700, 85, -1);
  DrawTextItem(65, 260, "シナリオ説明", -1);
  if (hovered == 1 || hovered == 2) DrawTextItem(570, 260, "※勢力１のみプレイ可能", -1);
  DrawTextItem(75, 280, t.Summary[0], -1);
  DrawTextItem(75, 295, t.Summary[1], -1);
  DrawWindowFrame(50, 335, 700, t.StoryHeight, -1);
  DrawTextItem(65, 350, "シナリオ背景説明", -1);
  DrawTextLines(75, 370, t.Story, CountLines(t.Story, 12));
}

// Only scenario 3 has takeable sovereigns: countries 1, 3 and 5 to 8. In scenario 5 every country
// is refused, so a game there starts only from an unowned base.
int IsSovereignChoosable(int scenario, int country) {
  static const int kScenario3[] = {1, 3, 5, 6, 7, 8};
  if (scenario != 3) return 0;
  for (int c : kScenario3) {
    if (c == country) return 1;
  }
  return 0;
}

// World-map point of a map cell.
void WorldMapPoint(int cell, int* x, int* y) {
  *x = (cell % kMapColumns) * 6 + 25;
  *y = (cell / kMapColumns) * 6;
}

// Stops at the first base whose cell is 0, so bases are read as a packed list. The hovered
// country's markers are tinted blue when choosable and red when not, and drawn twice. All other
// markers are white, or a dimmer red at alpha 205.
void DrawBaseMarkers(int hoveredCountry) {
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell == 0) break;
    if (!IsCountryId(base.Owner) || !IsMapCell(base.Cell)) continue;
    int x = 0, y = 0;
    WorldMapPoint(base.Cell, &x, &y);
    const int choosable = ChoosableCountries[base.Owner];
    if (hoveredCountry != 0 && base.Owner == hoveredCountry) {
      if (choosable) {
        SetDrawBrightness(55, 55, 255);
      } else {
        SetDrawBrightness(255, 5, 5);
      }
      DrawImagePart(5, x - 13, y - 13, 0, 160, 32, 32, 255, UiSheetImage, 0);
      DrawImagePart(5, x - 13, y - 13, 0, 160, 32, 32, 255, UiSheetImage, 0);
    } else if (choosable) {
      SetDrawBrightness(255, 255, 255);
      DrawImagePart(5, x - 13, y - 13, 0, 160, 32, 32, 255, UiSheetImage, 0);
    } else {
      SetDrawBrightness(255, 55, 55);
      DrawImagePart(5, x - 13, y - 13, 0, 160, 32, 32, 205, UiSheetImage, 0);
    }
  }
  // Resets the tint so later drawing in the frame is not coloured.
  SetDrawBrightness(255, 255, 255);
}

void DrawSovereignPortrait(int country) {
  // The window goes to the side away from the mouse: a mouse x below 400 puts it at 415, otherwise
  // at 320.
  const int wx = MousePosition[0] < 400 ? 415 : 320;
  DrawWindowFrame(wx, 5, 65, 90, -1);
  DrawImagePartStretched(6, wx + 15, 50, 0, 608, 32, 32, 120, UiSheetImage, 0, 26, 16, 1);
  // The country id serves as the face slot number; only slots filled by RunSovereignSelect have a
  // face.
  if (FaceSlotLoaded[country] == 1) {
    DrawImagePart(6, wx + 16, 31, 0, 0, 32, 36, 255, FaceSlots[country][1], 0);
    DrawImagePart(2, wx + 15, 30, 0, 0, 32, 36, 255, FaceSlots[country][1], 0);
  }
}

// 1 when the player founded a country or took a sovereign.
int RunSovereignMap(TitleChoice* choice) {
  while (BeginFrame(0, 5)) {
    DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, 0, 255);
    SetDrawBlendMode(kBlendNone, 255);
    DrawWorldMap(-1, 0, 4);
    // The hovered base yields a country only if its owner is a valid id; 0 means an unowned base
    // or no base at all.
    const int cell = PickWorldMapBase();
    const int base = IsMapCell(cell) ? MapCells[cell].Base : 0;
    const int owner = IsBaseId(base) ? Bases[base].Owner : 0;
    const int country = IsCountryId(owner) ? owner : 0;
    DrawBaseMarkers(country);
    if (country != 0) {
      DrawCountryPanel(country, -1, 5);
      DrawSovereignPortrait(country);
    }
    DrawTextItem(5, 560, "プレイする君主を選択してください。", -1);
    DrawTextItem(5, 580, "どの勢力も支配していない拠点を選択すると登録キャラで始められます。", -1);
    if (country == 0 && IsBaseId(base)) DrawBasePanel(base, -1, -1);
    EndFrame();

    // A right click leaves the map with 0, which sends RunScenarioSelect back to its list.
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      PlayTransitionOut();
      return 0;
    }
    if (!WasMouseClicked(0, kClickOnce)) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    if (country != 0) {
      if (!ChoosableCountries[country]) {
        PlayUiSound(kSoundRefuse);
      } else {
        PlayUiSound(kSoundDecide);
        if (AskYesNo("この君主で始めますか？")) {
          choice->PlayerCountry = country;
          return 1;
        }
      }
    } else if (IsBaseId(base) && MapCells[cell].Terrain != kTerrainDungeon) {
      PlayUiSound(kSoundDecide);
      if (RunNewCountryScreen(choice, base) == 1) {
        choice->PlayerCountry = Bases[base].Owner;
        return 1;
      }
    } else {
      // A click on nothing leaves the mouse where it is; the other branches move it back after
      // their dialog.
      continue;
    }
    MoveMouse(x, y);
  }
  return 0;
}

}  // namespace

int RunScenarioSelect(TitleChoice* choice) {
  MoveMouse(335, 110);
  // BeginFrame returning 0 ends the loop with result 0.
  while (BeginFrame(0, 5)) {
    DrawTitleScreen(choice, 1);
    DrawWindowFrame(340, 40, 120, 45, -1);
    DrawTextItem(355, 55, "シナリオ選択", -1);
    DrawWindowFrame(310, 90, 180, 150, -1);
    int hovered = 0;
    for (int k = 1; k <= kEntryCount; k++) {
      const int y = 105 + (k - 1) * 20;
      if (k == kLockedEntry) {
        DrawTextItem(325, y, kScenarios[k].Title, 1);
      } else if (DrawTextItem(325, y, kScenarios[k].Title, 0)) {
        hovered = k;
      }
    }
    DrawDescription(hovered);
    EndFrame();

    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered == 0) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    PlayUiSound(kSoundDecide);
    choice->Scenario = hovered;
    // Scenarios 3 and 5 need a country chosen on the map; going back from there returns to this
    // list.
    if (hovered == 3 || hovered == 5) {
      if (RunSovereignSelect(choice) == 1) return 1;
    } else if (AskYesNo("このシナリオでよろしいですか？")) {
      // Every other scenario is played as country 1.
      choice->PlayerCountry = 1;
      return 1;
    }
    MoveMouse(x, y);
  }
  return 0;
}

int RunSovereignSelect(TitleChoice* choice) {
  // Cleared first so countries from an earlier preview are not left takeable.
  for (int& flag : ChoosableCountries) flag = 0;
  PlayTransitionOut();
  LoadScenarioPreview(choice->Scenario);
  // Countries 1..99 whose sovereign is a character id get a face in the slot of the same number.
  for (int c = 1; c <= 99; c++) {
    const int sovereign = Countries[c].Sovereign;
    if (!IsCharacterId(sovereign)) continue;
    LoadCharacterFace(sovereign, c, 0);
    ChoosableCountries[c] = IsSovereignChoosable(choice->Scenario, c);
  }
  PlayTransitionIn();
  const int result = RunSovereignMap(choice);
  // Every loaded face is freed, whether a country was chosen or not.
  for (int slot = 0; slot < 100; slot++) {
    if (FaceSlotLoaded[slot] == 1) FreeFaceSlot(slot);
  }
  return result;
}

void LoadScenarioPreview(int scenario) {
  static const char* const kPreviewFiles[] = {
      "skdata00.dat", "skdata01.dat", "skdata02.dat", "skdata05.dat", "ssdata00.dat",
      "ssdata01.dat", "sgdata00.dat", "smdata00.dat", "smdata01.dat", "smdata03.dat",
  };
  char path[64];
  char notice[64];
  for (const char* name : kPreviewFiles) {
    const ScenarioFile* file = nullptr;
    // A name with no entry in ScenarioFiles is skipped silently. A file that fails to read shows a
    // notice, but loading continues.
    for (const ScenarioFile& f : ScenarioFiles) {
      if (std::strcmp(f.Name, name) == 0) file = &f;
    }
    if (file == nullptr) continue;
    std::snprintf(path, sizeof path, "sdata\\sdata%d\\%s", scenario, name);
    if (!ReadWholeTableFile(path, file->Table, file->Bytes)) {
      std::snprintf(notice, sizeof notice, "%sがありません", name);
      ShowNotice(notice);
    }
  }
  CheckScenarioTables();
  // Applies the same ×1000 scaling to tech points that SetUpCountry uses when the game starts.
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (Countries[c].Sovereign <= 0) continue;
    for (int32_t& points : Countries[c].TechPoints) points *= 1000;
  }
  RecalculateAllCharacters(0);
  RecountCountryResources(1);
  BuildMapImages();
}
