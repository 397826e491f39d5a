// The battle's status tables, command menus, lists, target choice and
// settings menus, driven through the headless backend.
#include "battle/battle_menus.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_ai.h"
#include "battle/battle_scene.h"
#include "battle/persuasion.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/master_data.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/operation_panel.h"
#include "tests/battle/drawn_fixture.h"
#include "tests/frame/ui_fixture.h"

namespace {

constexpr int kGun = 26;
constexpr int kGreatSword = 27;
constexpr int kSpear = 28;
// Item icon 5 is filled with this colour, so the item marker can be found by counting its pixels.
constexpr uint32_t kMarkerColour = 0x30C060;

// A drawn battle field with both divisions placed in units 1 to 3 and 7 to 9, fonts loaded, and a
// window and frame in known colours.
class BattleMenuTest : public DrawnFieldTest {
 protected:
  void SetUp() override {
    DrawnFieldTest::SetUp();
    // Effects 0, 1, 4 and 32 are loaded from short wav files so that Played can map sound handles
    // back to effect numbers.
    for (int n : {0, 1, 4, 32}) {
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
      LoadSoundEffect(n);
    }
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    SmallFont = CreateFontToHandle(nullptr, 10, 1, 2);
    ASSERT_NE(NormalFont, -1);
    ASSERT_NE(SmallFont, -1);
    CurrentFont = NormalFont;
    Settings.Windowed = 1;
    Settings.MouseMoveOff = 0;
    // A white window fill at full alpha, so the fill colour under text is predictable.
    Settings.WindowColor[0] = Settings.WindowColor[1] = Settings.WindowColor[2] = 255;
    Settings.WindowAlpha = 255;
    // Only frame images 0 and 1 exist, as solid fill and frame colours, so the frame's pixels can
    // be counted.
    for (int& image : WindowFrameImages) image = -1;
    WindowFrameImages[0] = MakeSolidImage(75, 75, kFillColour);
    WindowFrameImages[1] = MakeSolidImage(75, 75, kFrameColour);
    for (int& image : ItemIconImages) image = -1;
    ItemIconImages[5] = MakeSolidImage(20, 20, kMarkerColour);
    AddItem(kGun, 6, 10, 0);
    AddItem(kGreatSword, 2, 16, 0);
    AddItem(kSpear, 3, 13, 0);
    MakeTwoDivisions();
    // Every fighter is named 名前, which ShowsText looks for in the tables.
    for (int c : {1, 2, 3, 9, 10, 11}) SetFieldText(CharacterNames[c].Text, 32, "名前");
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Kind = 0;
    BattleState.Round = 1;
    BattleState.PlayerSide = 0;
    const int chars[6] = {1, 2, 3, 9, 10, 11};
    const int units[6] = {1, 2, 3, 7, 8, 9};
    // Units 1 to 3 get characters 1 to 3 of division 1, and units 7 to 9 get 9 to 11 of division
    // 2, in slots 0 to 2 with one action each.
    for (int k = 0; k < 6; k++) {
      Place(units[k], chars[k], k < 3 ? 1 : 2);
      BattleUnits[units[k]].MemberSlot = k % 3;
      BattleUnits[units[k]].ActionsPerRound = 1;
    }
    // Cleared so only the sounds of the test itself are logged.
    ClearHeadlessSoundLog();
  }

  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    // With keep-open off, the window closes once the script runs out; tests read
    // IsHeadlessWindowClosed to tell a menu that returned on its own from one ended by the
    // closing.
    SetHeadlessKeepOpen(0);
  }

  // Returns the effect numbers played, in order, from the headless log's "play <handle>" lines; a
  // handle matches a loaded effect with the same handle, and other lines are skipped.
  std::vector<int> Played() {
    std::vector<int> played;
    for (const std::string& line : GetHeadlessSoundLog()) {
      int handle = -1;
      if (std::sscanf(line.c_str(), "play %d", &handle) != 1) continue;
      for (int n = 0; n < kSoundEffectCount; n++) {
        if (SoundEffectLoaded[n] == 1 && SoundEffectHandles[n] == handle) played.push_back(n);
      }
    }
    return played;
  }

  // Pixels of exactly the colour in the box of the presented (or back) buffer.
  static int Ink(const uint32_t* px, uint32_t colour, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; yy++) {
      // The buffer is read as 800 pixels per row; the top byte is masked off, so only RGB is
      // compared.
      for (int xx = x; xx < x + w; xx++) n += (px[yy * 800 + xx] & 0xFFFFFF) == colour;
    }
    return n;
  }
  static int BackInk(uint32_t colour, int x, int y, int w, int h) {
    return Ink(GetBackBufferPixels(), colour, x, y, w, h);
  }
  static int ShownInk(uint32_t colour, int x, int y, int w, int h) {
    return Ink(GetPresentedPixels(), colour, x, y, w, h);
  }

  // Whether the back buffer shows text at (x, y) as drawing it on the window
  // fill would: drawn again on a strip at the bottom and compared.
  static bool ShowsText(int x, int y, const char* text, int r, int g, int b, int font) {
    const int w = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), font);
    SetDrawBlendMode(kBlendNone, 255);
    // The test text is drawn on a fill-coloured strip from y 575 to 600 of the back buffer, so
    // later checks there see this strip.
    DrawRectangle(0, 575, 800, 600, kFillColour, 1);
    DrawColoredText(0, 580, text, r, g, b, font);
    const uint32_t* px = GetBackBufferPixels();
    int ink = 0;
    for (int yy = 0; yy < 15; yy++) {
      for (int xx = 0; xx < w; xx++) {
        const uint32_t want = px[(580 + yy) * 800 + xx] & 0xFFFFFF;
        // Any differing pixel in the 15-row box fails the check at once.
        if ((px[(y + yy) * 800 + x + xx] & 0xFFFFFF) != want) return false;
        ink += want != kFillColour;
      }
    }
    // A box that matches but holds only fill does not count as showing text.
    return ink > 0;
  }
};

// MarkSelectableTargets sets flag 1 on each unit the art cannot pick and leaves 0 on the ones it
// can; side, reach, weapon, back row and down decide it.
TEST_F(BattleMenuTest, SelectableTargetsFollowSideReachAndDowned) {
  BattleUnits[3].Row = 1;
  BattleUnits[8].Row = 1;
  // Units 3 and 8 are in the back row, and unit 9 is down.
  BattleUnits[9].Down = 1;
  constexpr int kArt = 40;
  struct Case {
    const char* what;
    int side, reach, weapon, onDowned;
    // Units 4 to 6 and 10 to 12 hold nobody and always come out 1.
    int want[12];  // flags of units 1..12
  } cases[] = {
      // Reach 0: a close weapon (types 1 to 4 and the staff) reaches no
      // back-row target; a bow or gun does.
      {"sword, reach 0", 0, 0, kSword, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"great sword, reach 0", 0, 0, kGreatSword, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"spear, reach 0", 0, 0, kSpear, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"axe, reach 0", 0, 0, kAxe, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"bow, reach 0", 0, 0, kBow, 0, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
      {"gun, reach 0", 0, 0, kGun, 0, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
      {"staff, reach 0", 0, 0, kStaff, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"no weapon, reach 0", 0, 0, 0, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"bow, reach 1", 0, 1, kBow, 0, {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
      {"sword, reach 2", 0, 2, kSword, 0, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
      {"downed with OnDowned", 0, 2, kSword, 1, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1}},
      {"own side", 1, 2, kSword, 0, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"own side, reach 1", 1, 1, kSword, 0, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"both sides", 2, 2, kSword, 0, {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArtDefinitions[kArt].Side = c.side;
    ArtDefinitions[kArt].Reach = c.reach;
    ArtDefinitions[kArt].OnDowned = c.onDowned;
    if (c.weapon == 0) {
      // Clearing slot 0 leaves character 1 with no weapon.
      ResetItemSlot(&CharacterEquipmentSets[1].Slots[0], &CharacterEquipmentNameSets[1].Names[0]);
    } else {
      Give(1, 0, c.weapon);
    }
    int32_t flags[kTargetFlags];
    // Zeroed so every flag the test reads was written by the call.
    std::memset(flags, 0, sizeof flags);
    MarkSelectableTargets(1, kArt, flags);
    EXPECT_EQ(flags[0], 1);
    // Flag 0 and every flag above 12 are set too.
    for (int v = 13; v < kTargetFlags; v++) EXPECT_EQ(flags[v], 1) << v;
    for (int v = 1; v <= 12; v++) EXPECT_EQ(flags[v], c.want[v - 1]) << "unit " << v;
  }
}

// BattleItemState greys a potion whose art is too dear in AP or SP, above the fighter's level, or
// not usable in battle, and greys a consumable with no uses left; a lasting item needs no uses.
TEST_F(BattleMenuTest, ItemStatesJudgeUsesCostsLevelSpAndUsage) {
  constexpr int kArt = 41;
  struct Case {
    const char* what;
    int consumable, uses, apCost, level, spCost, usage;
    int want;
  } cases[] = {
      {"usable consumable", 1, 1, 0, 1, 0, 0, kItemUsable},
      {"consumable without uses", 1, 0, 0, 1, 0, 0, kItemGreyed},
      {"lasting item without uses", 0, 0, 0, 1, 0, 0, kItemUsable},
      {"AP cost above the fighter's", 1, 1, 500, 1, 0, 0, kItemGreyed},
      {"level not met", 1, 1, 0, 9, 0, 0, kItemGreyed},
      {"SP short", 1, 1, 0, 1, 3, 0, kItemGreyed},
      {"outside battle only", 1, 1, 0, 1, 0, 1, kItemGreyed},
      {"always", 1, 1, 0, 1, 0, 2, kItemUsable},
      {"counter only", 1, 1, 0, 1, 0, 3, kItemGreyed},
  };
  // SP 2 makes the SP cost of 3 too much.
  BattleUnits[1].Sp = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemDefinitions[kPotion].Consumable = c.consumable;
    AddArt(kArt, 3, 0, c.apCost);
    ArtDefinitions[kArt].Level = c.level;
    ArtDefinitions[kArt].SpCost = c.spCost;
    ArtDefinitions[kArt].Usage = c.usage;
    // A copy of the template, so the case's art and uses do not touch ItemTemplates.
    ItemRecord item = ItemTemplates[kPotion];
    item.Art = kArt;
    item.Uses = c.uses;
    EXPECT_EQ(BattleItemState(1, item), c.want);
  }
  ItemRecord noArt = ItemTemplates[kPotion];
  noArt.Art = 0;
  // An item with no art is greyed whatever else holds.
  EXPECT_EQ(BattleItemState(1, noArt), kItemGreyed);
}

// The fighter's item list lets only usable equipment be chosen: a click on the greyed line does
// nothing, and a click on slot 2's line sets an item command with slot 2 and clears the target.
TEST_F(BattleMenuTest, FighterItemListOffersOnlyUsableEquipment) {
  constexpr int kArt = 41;
  AddArt(kArt, 3, 0, 0);
  ArtDefinitions[kArt].Side = 1;
  ItemTemplates[kPotion].Art = kArt;
  Give(1, 1, kPotion);
  Give(1, 2, kPotion);
  CharacterEquipmentSets[1].Slots[1].Uses = 0;  // used up: greyed
  BattleUnits[1].Command = kCommandArt;
  BattleUnits[1].Target = 8;
  // Slot 1's line (y 150 + 28 + 20) is greyed; slot 2's line chooses.
  Play("frames 2\nclick 660 200\nframes 2\nclick 660 220\nframes 2\n");
  EXPECT_EQ(RunUnitItemList(1), 1);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  EXPECT_EQ(BattleUnits[1].Command, kCommandItem);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, 2);
  EXPECT_EQ(BattleUnits[1].Target, 0);

  // A right click cancels: the list returns 0, the command is kept, and effect 1 plays.
  Play("frames 2\nrclick 660 220\nframes 2\n");
  BattleUnits[1].Command = kCommandDefend;
  EXPECT_EQ(RunUnitItemList(1), 0);
  EXPECT_EQ(BattleUnits[1].Command, kCommandDefend);
  EXPECT_EQ(Played().back(), 1);
}

TEST_F(BattleMenuTest, ArtListGreysAndColoursAndPages) {
  // Twelve listed arts: the sword's arts and the skill's, a page and two more.
  constexpr int kSkill = 30;
  // The skill lists arts 60 to 69, all of weapon type 1, which join the sword's arts in the list.
  for (int k = 0; k < 10; k++) {
    const int art = 60 + k;
    AddArt(art, 1, 0, 0);
    SkillDefinitions[kSkill].Arts[k] = art;
  }
  CharacterProfiles[1].EquippedSkills[0] = kSkill;
  ArtDefinitions[61].SpCost = 5;  // SP short: red, still clickable
  ArtDefinitions[62].Usage = 3;   // counter only: greyed
  // AP cost 500 is more than the fighter has, so its AP column turns red.
  ArtDefinitions[63].ApCost = 500;
  BattleUnits[1].Sp = 1;
  UsableArtsList list;
  // Between 11 and 20 entries makes two pages of 10.
  const int count = ListUsableArts(1, 1, list, kArtsInBattle, 0);
  ASSERT_GT(count, 10);
  ASSERT_LE(count, 20);
  int row61 = -1, row62 = -1, row63 = -1, row60 = -1;
  for (int i = 0; i < count; i++) {
    if (list[i].Art == 60) row60 = i;
    if (list[i].Art == 61) row61 = i;
    if (list[i].Art == 62) row62 = i;
    if (list[i].Art == 63) row63 = i;
  }
  ASSERT_GE(row60, 0);
  // Art 63 must be on the first page, so its colours show on the page first drawn.
  ASSERT_LT(row63, 10);
  // Rows start at y 185, 15 pixels apart, and wrap every 10: row 12 lands at 215.
  auto rowY = [](int row) { return 185 + 15 * (row % 10); };
  const uint32_t red = 0xFF9B9B;

  // A right click closes the list and returns 0; the presented buffer then holds the list's last
  // frame.
  Play("frames 3\nrclick 10 10\nframes 2\n");
  EXPECT_EQ(RunArtSelectList(1), 0);
  // The SP cost is drawn at x 772 and the AP cost at x 740.
  EXPECT_GT(ShownInk(red, 772, rowY(row61), 20, 15), 0) << "SP cost in red";
  EXPECT_EQ(ShownInk(red, 740, rowY(row61), 22, 15), 0) << "AP cost in white";
  EXPECT_GT(ShownInk(red, 740, rowY(row63), 28, 15), 0) << "AP cost in red";
  EXPECT_EQ(ShownInk(red, 740, rowY(row60), 60, 15), 0);

  BattleUnits[1].Command = kCommandDefend;
  // The right click after the click on the greyed line is what ends this run.
  Play("frames 2\nclick 600 " + std::to_string(rowY(row62) + 5) + "\nframes 2\nrclick 10 10\n");
  EXPECT_EQ(RunArtSelectList(1), 0) << "a greyed art is not clickable";
  EXPECT_EQ(BattleUnits[1].Command, kCommandDefend);

  Play("frames 2\nclick 600 " + std::to_string(rowY(row61) + 5) + "\nframes 2\n");
  EXPECT_EQ(RunArtSelectList(1), 1);
  EXPECT_EQ(BattleUnits[1].Command, kCommandArt);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, 61);

  // "次項" to the second page, its first line; then twice round to page one.
  const std::string next = "click 690 345\nframes 2\n";
  Play("frames 2\n" + next + "click 600 190\nframes 2\n");
  EXPECT_EQ(RunArtSelectList(1), 1);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, list[10].Art);
  Play("frames 2\n" + next + next + "click 600 190\nframes 2\n");
  EXPECT_EQ(RunArtSelectList(1), 1);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, list[0].Art);
  // "前項" from the first page goes to the last.
  Play("frames 2\nclick 600 345\nframes 2\nclick 600 190\nframes 2\n");
  EXPECT_EQ(RunArtSelectList(1), 1);
  EXPECT_EQ(BattleUnits[1].ArtOrSlot, list[10].Art);
}

TEST_F(BattleMenuTest, StatusTablePlacesValuesTagsAndOrders) {
  // Division 1 with its middle slot empty: the third member keeps line 2.
  Divisions[1].Members[1] = 0;
  BattleUnits[2].Character = 0;
  BattleUnits[3].Row = 1;
  BattleUnits[1].AtMod = 1;
  BattleUnits[1].DfMod = -1;
  BattleUnits[3].AtMod = -2;
  // Mode 0 with a defend command shows 手動： and 防御; mode 16 shows 特殊： and Auto.
  CharacterProfiles[1].OperationMode = 0;
  BattleUnits[1].Command = kCommandDefend;
  CharacterProfiles[3].OperationMode = 16;
  BattleUnits[1].Sp = 7;
  ClearBackBuffer(kBackColour);
  // Side 0 with last argument 1: the table whose origin is (150, 5).
  DrawBattleStatusTable(-1, -1, 0, 1);
  const int x = 150, y = 5;
  const CharacterState& s = CharacterStates[1];

  // The header may sit on either of its two lines.
  EXPECT_TRUE(ShowsText(x + 490, y, "行動", 255, 255, 255, NormalFont) ||
              ShowsText(x + 490, y + 15, "行動", 255, 255, 255, NormalFont));
  // "F" and "B" stand on the frame's edge: each row's letter differs from the other's.
  std::vector<uint32_t> front, back;
  // The row letters sit on the frame's edge, so their pixels are compared with each other rather
  // than with drawn text.
  for (int yy = 0; yy < 12; yy++) {
    for (int xx = 0; xx < 7; xx++) {
      front.push_back(PixelAt(x + 13 + xx, y + 36 + yy));
      back.push_back(PixelAt(x + 13 + xx, y + 66 + yy));
    }
  }
  EXPECT_NE(front, back);
  EXPECT_TRUE(ShowsText(x + 20, y + 35, "名前", 255, 255, 255, NormalFont));
  EXPECT_TRUE(ShowsText(x + 155, y + 35, std::to_string(s.Hp).c_str(), 255, 255, 255, NormalFont));
  EXPECT_TRUE(ShowsText(x + 345, y + 35, "7", 255, 255, 255, NormalFont));
  EXPECT_EQ(BackInk(0xFFFFFF, x + 15, y + 50, 470, 14), 0) << "the empty slot's line";
  // The tag colours follow the sign: At+ in blue, Df- and At- in two shades of red.
  EXPECT_TRUE(ShowsText(x + 385, y + 37, "At+", 155, 155, 255, SmallFont));
  EXPECT_TRUE(ShowsText(x + 405, y + 37, "Df-", 205, 155, 155, SmallFont));
  EXPECT_TRUE(ShowsText(x + 385, y + 67, "At-", 205, 105, 105, SmallFont));
  EXPECT_TRUE(ShowsText(x + 490, y + 37, "手動：", 255, 255, 255, SmallFont));
  EXPECT_TRUE(ShowsText(x + 520, y + 35, "防御", 255, 255, 255, NormalFont));
  EXPECT_TRUE(ShowsText(x + 490, y + 67, "特殊：", 255, 255, 255, SmallFont));
  EXPECT_TRUE(ShowsText(x + 520, y + 65, "Auto", 255, 255, 255, NormalFont));
  // The item marker left of side 0's table while the item is unused.
  EXPECT_EQ(BackInk(kMarkerColour, x - 25, y + 5, 20, 20), 400);

  ClearBackBuffer(kBackColour);
  BattleState.AttackerItemUsed = 1;
  // With last argument 0, the table starts at x 295 and has no command column.
  DrawBattleStatusTable(-1, -1, 0, 0);
  EXPECT_EQ(BackInk(kMarkerColour, 0, 0, 800, 150), 0);
  EXPECT_EQ(BackInk(kFrameColour, 150, 0, 140, 150), 0) << "the narrow table starts at 295";
  EXPECT_GT(BackInk(kFrameColour, 295, 5, 500, 140), 0);
  EXPECT_EQ(BackInk(0xFFFFFF, 295 + 486, 5, 14, 140), 0) << "no command column";

  ClearBackBuffer(kBackColour);
  DrawBattleStatusTable(-1, -1, 1, 0);
  // Side 1's table sits at (5, 455), and its marker is to the right of it, at x 510.
  EXPECT_EQ(BackInk(kMarkerColour, 5 + 500 + 5, 460, 20, 20), 400);
  EXPECT_TRUE(ShowsText(5 + 20, 455 + 35, "名前", 255, 255, 255, NormalFont));
}

// Four-digit Hp and Ap keep 3 pixels before the "/" and the next column:
// their digits come from the narrower small font.
TEST_F(BattleMenuTest, FourDigitValuesKeepAGapBeforeTheirSlash) {
  // The line below left empty: the small digits' box reaches into it.
  Divisions[1].Members[1] = 0;
  BattleUnits[2].Character = 0;
  CharacterState& s = CharacterStates[1];
  // Character 1 is set to the player's country.
  s.Country = ScenarioState.PlayerCountry;
  s.Hp = 1234;
  s.MaxHp = 9876;
  s.Ap = 1000;
  // Ap may be above MaxAp; only the digits' width matters here.
  s.MaxAp = 99;
  ClearBackBuffer(kBackColour);
  DrawBattleStatusTable(-1, -1, 0, 1);
  const int x = 150, y = 5;
  // Four-digit values use the small font, 2 pixels lower, at y 37 rather than 35.
  EXPECT_TRUE(ShowsText(x + 155, y + 37, "1234", 255, 255, 255, SmallFont));
  EXPECT_TRUE(ShowsText(x + 230, y + 37, "1000", 255, 255, 255, SmallFont));
  EXPECT_TRUE(ShowsText(x + 270, y + 35, "99", 255, 255, 255, NormalFont));
  EXPECT_TRUE(ShowsText(x + 185, y + 35, "/", 255, 255, 255, NormalFont));
  EXPECT_EQ(BackInk(0xFFFFFF, x + 182, y + 35, 3, 15), 0) << "Hp runs into its slash";
  EXPECT_EQ(BackInk(0xFFFFFF, x + 227, y + 35, 3, 15), 0) << "max Hp runs into the Ap";
  EXPECT_EQ(BackInk(0xFFFFFF, x + 257, y + 35, 3, 15), 0) << "Ap runs into its slash";
  // Three digits keep the normal font.
  s.Hp = 999;
  ClearBackBuffer(kBackColour);
  DrawBattleStatusTable(-1, -1, 0, 1);
  EXPECT_TRUE(ShowsText(x + 155, y + 35, "999", 255, 255, 255, NormalFont));
}

TEST_F(BattleMenuTest, LongNamesStopShortOfTheLevelColumn) {
  // A name of wide letters that runs past the 113 pixels before the level
  // digits is cut off there on both sides' tables: against the same table
  // with the name left blank, the name's field changes and the gap before
  // "Lv" and the level after it do not.
  const char* const kLong = "ジャイアントラットの王";
  // Wider than 125 pixels, so the name must be cut short of the level column.
  ASSERT_GT(MeasureTextWidth(kLong, static_cast<int>(strlen(kLong)), NormalFont), 125);
  struct Case {
    int side, character, x, y;
  };
  auto area = [](int x, int y, int w, int h) {
    std::vector<uint32_t> px;
    for (int yy = y; yy < y + h; yy++)
      for (int xx = x; xx < x + w; xx++) px.push_back(PixelAt(xx, yy));
    return px;
  };
  for (const Case& c : {Case{0, 1, 150, 5}, Case{1, 9, 5, 455}}) {
    const int ly = c.y + 35;
    // The same table with a blank name gives the pixels to compare with.
    SetFieldText(CharacterNames[c.character].Text, 32, "");
    ClearBackBuffer(kBackColour);
    DrawBattleStatusTable(-1, -1, c.side, 1);
    const std::vector<uint32_t> blankName = area(c.x + 20, ly, 113, 15);
    const std::vector<uint32_t> blankGap = area(c.x + 133, ly, 20, 15);
    SetFieldText(CharacterNames[c.character].Text, 32, kLong);
    ClearBackBuffer(kBackColour);
    DrawBattleStatusTable(-1, -1, c.side, 1);
    const std::vector<uint32_t> name = area(c.x + 20, ly, 113, 15);
    int changed = 0;
    for (size_t i = 0; i < name.size(); i++) changed += name[i] != blankName[i];
    // More than 150 changed pixels show that the name was drawn.
    EXPECT_GT(changed, 150) << c.side << ": the name shows";
    EXPECT_EQ(area(c.x + 133, ly, 20, 15), blankGap)
        << c.side << ": the gap before Lv and the level";
    // The line below keeps its own name, so the cut does not spill downward.
    EXPECT_TRUE(ShowsText(c.x + 20, ly + 15, "名前", 255, 255, 255, NormalFont)) << c.side;
  }
  // The clip area in force before the table is put back after it.
  SetClipArea(10, 20, 700, 580);
  DrawBattleStatusTable(-1, -1, 0, 1);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GetClipArea(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({10, 20, 700, 580}));
  ResetClipArea();
}

TEST_F(BattleMenuTest, ManualModeIsOfferedByTheRule) {
  // Division 1 (characters 1, 2, 3) of country 1, whose sovereign is 1.
  struct Case {
    const char* what;
    int character, sovereign, quest, allManual;
    int want;
  } cases[] = {
      {"ordinary member, leader not the sovereign", 2, 50, 0, 0, 0},
      {"leader", 1, 50, 0, 0, 1},
      {"member of the sovereign's division", 2, 1, 0, 0, 1},
      {"quest mode", 2, 50, 1, 0, 1},
      {"every member manual", 2, 50, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Countries[kPlayer].Sovereign = c.sovereign;
    ScenarioState.QuestMode = c.quest;
    ScenarioState.AllMembersManual = c.allManual;
    EXPECT_EQ(IsManualModeOffered(c.character), c.want);
    // The first button is "操作" when offered, else "自由".
    MousePosition[0] = 660;
    MousePosition[1] = 160;
    ClearBackBuffer(kBackColour);
    EXPECT_EQ(DrawOperationModePanel(c.character, 645, 150, 800, 425),
              c.want ? kPanelModeButton : kPanelModeButton + 1);
    // Five 45-pixel steps down: the sixth value is reported only when manual is offered; otherwise
    // the panel returns 0.
    MousePosition[1] = 160 + 45 * 5;
    EXPECT_EQ(DrawOperationModePanel(c.character, 645, 150, 800, 425),
              c.want ? kPanelModeButton + 5 : 0);
  }
  // These globals are shared by later tests, so they are put back.
  Countries[kPlayer].Sovereign = kPlayer;
  ScenarioState.QuestMode = 0;
  ScenarioState.AllMembersManual = 0;
}

TEST_F(BattleMenuTest, ModeNamesShowSpecialModes) {
  // Modes 15 to 23 all share one name, and mode 7 has an empty name.
  for (int mode = 15; mode <= 23; mode++) EXPECT_STREQ(OperationModeName(mode), "特殊") << mode;
  EXPECT_STREQ(OperationModeName(10), "不定");
  EXPECT_STREQ(OperationModeName(4), "守戦");
  EXPECT_STREQ(OperationModeName(7), "");
  CharacterProfiles[2].OperationMode = 18;
  ClearBackBuffer(kBackColour);
  // The mouse at (0, 0) hovers no button while the panel draws.
  MousePosition[0] = MousePosition[1] = 0;
  DrawOperationModePanel(2, 645, 150, 800, 425);
  EXPECT_TRUE(ShowsText(645 + 85, 150 + 35, "特殊", 255, 255, 255, NormalFont));
}

TEST_F(BattleMenuTest, DialogSetsModeTogglesItemUseAndStepsPolicy) {
  CharacterProfiles[1].OperationMode = 1;
  CharacterProfiles[1].ItemUse = 0;
  CharacterProfiles[1].TargetPolicy = 2;
  // アイテム, 目標方針, then 操作 (the leader is offered it).
  Play("frames 2\nclick 740 255\nframes 2\nclick 740 330\nframes 2\nclick 660 170\nframes 2\n");
  RunOperationModeDialog(1);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  EXPECT_EQ(CharacterProfiles[1].ItemUse, 1);
  EXPECT_EQ(CharacterProfiles[1].TargetPolicy, 0);
  EXPECT_EQ(CharacterProfiles[1].OperationMode, 0);
}

TEST_F(BattleMenuTest, BatchSettingsKeepTheLeaderAndSkipLockedCharacters) {
  for (int c : {1, 2, 3}) {
    CharacterProfiles[c].OperationMode = 0;
    CharacterProfiles[c].ItemUse = 0;
    CharacterProfiles[c].TargetPolicy = 0;
  }
  // A locked character is skipped by every batch setting.
  CharacterProfiles[3].SettingsLocked = 1;
  // アイテム and 目標方針 twice, then 全力: whom 0.
  Play(
      "frames 2\nclick 620 215\nframes 2\nclick 620 265\nframes 2\nclick 620 265\nframes 2\n"
      "click 670 315\nframes 2\n");
  RunBatchSettingsMenu(0);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  EXPECT_EQ(CharacterProfiles[1].OperationMode, 0) << "the leader keeps his";
  EXPECT_EQ(CharacterProfiles[2].OperationMode, 2);
  EXPECT_EQ(CharacterProfiles[2].ItemUse, 1);
  EXPECT_EQ(CharacterProfiles[2].TargetPolicy, 2);
  EXPECT_EQ(CharacterProfiles[3].OperationMode, 0) << "locked";
  EXPECT_EQ(CharacterProfiles[3].ItemUse, 0);

  // 設定対象 to everyone, then 防御.
  Play("frames 2\nclick 620 170\nframes 2\nclick 620 405\nframes 2\n");
  RunBatchSettingsMenu(0);
  EXPECT_EQ(CharacterProfiles[1].OperationMode, 5);
  EXPECT_EQ(CharacterProfiles[2].OperationMode, 5);
  EXPECT_EQ(CharacterProfiles[3].OperationMode, 0);

  // A right click writes nothing.
  Play("frames 2\nrclick 670 315\nframes 2\n");
  RunBatchSettingsMenu(0);
  EXPECT_EQ(CharacterProfiles[2].OperationMode, 5);
}

TEST_F(BattleMenuTest, BattleSettingsStepAndWrap) {
  Settings.BattleAnimation = 4;
  Settings.CommandInterrupt = 0;
  Settings.SpeechOff = 0;
  // Animation 4 clicked twice wraps to 0, the interrupt and speech settings each toggle once, and
  // a right click leaves with effect 1.
  Play(
      "frames 2\nclick 670 170\nframes 2\nclick 670 170\nframes 2\nclick 670 220\nframes 2\n"
      "click 670 270\nframes 2\nrclick 10 10\nframes 2\n");
  RunBattleSettingsMenu(0);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  EXPECT_EQ(Settings.BattleAnimation, 0) << "簡易表示2 wraps to 通常1";
  EXPECT_EQ(Settings.CommandInterrupt, 1);
  EXPECT_EQ(Settings.SpeechOff, 1);
  EXPECT_EQ(Played().back(), 1);
}

// CanUseDivisionItem(side) greys when that side's leader (unit 1 or 7) is down, stunned, paralysed
// or has Condition3, or when that side's item is used.
TEST_F(BattleMenuTest, DivisionItemButtonGreysForTheSidesOwnLeader) {
  EXPECT_EQ(CanUseDivisionItem(0), 1);
  EXPECT_EQ(CanUseDivisionItem(1), 1);
  BattleUnits[7].Stun = 1;
  EXPECT_EQ(CanUseDivisionItem(1), 0) << "a stunned leader";
  EXPECT_EQ(CanUseDivisionItem(0), 1);
  BattleUnits[7].Stun = 0;
  // Pointers to members let one loop set and clear each of the three fields on unit 1.
  for (int32_t BattleUnit::*field :
       {&BattleUnit::Down, &BattleUnit::Paralysis, &BattleUnit::Condition3}) {
    BattleUnits[1].*field = 1;
    EXPECT_EQ(CanUseDivisionItem(0), 0);
    BattleUnits[1].*field = 0;
  }
  BattleState.DefenderItemUsed = 1;
  EXPECT_EQ(CanUseDivisionItem(1), 0);
  EXPECT_EQ(CanUseDivisionItem(0), 1);
}

// A right click anywhere starts the fighting just as the button at (670, 170) does; both return
// and play effect 4.
TEST_F(BattleMenuTest, RightClickStartsTheFightingAsStartDoes) {
  for (const char* script :
       {"frames 3\nrclick 400 300\nframes 3\n", "frames 3\nclick 670 170\nframes 3\n"}) {
    SCOPED_TRACE(script);
    ClearHeadlessSoundLog();
    Play(script);
    RunBattleCommandMenu(0);
    EXPECT_EQ(IsHeadlessWindowClosed(), 0) << "returned on the click";
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_EQ(Played().back(), 4);
  }
}

TEST_F(BattleMenuTest, AreaArtNeedsNoTargetAndSetsTargetZero) {
  constexpr int kArt = 42;
  AddArt(kArt, 1, 0, 0);
  // Scope 1 makes it an area art, so no single target is picked.
  ArtDefinitions[kArt].Scope = 1;  // the front row
  BattleUnits[1].Command = kCommandArt;
  BattleUnits[1].ArtOrSlot = kArt;
  BattleUnits[1].Target = 8;
  Play("frames 5\n");
  // With no input for five frames, target selection for an area art returns 100.
  EXPECT_EQ(RunTargetSelect(1, kArt), 100);
  // The choice succeeds with Target cleared to 0.
  EXPECT_EQ(ChooseCommandTarget(1), 1);
  EXPECT_EQ(BattleUnits[1].Target, 0);
  EXPECT_EQ(Played().back(), 4);

  // A defending fighter has no target to choose.
  BattleUnits[1].Command = kCommandDefend;
  BattleUnits[1].Target = 8;
  // A defend command asks for no target; the call returns 0 and clears the target.
  EXPECT_EQ(ChooseCommandTarget(1), 0);
  EXPECT_EQ(BattleUnits[1].Target, 0);
}

TEST_F(BattleMenuTest, TargetListSkipsGreyedNames) {
  constexpr int kArt = 43;
  AddArt(kArt, 1, 1, 0);  // a sword art of the weapon's reach
  BattleUnits[8].Row = 1;
  BattleUnits[1].Command = kCommandArt;
  BattleUnits[1].ArtOrSlot = kArt;
  // Enemy lines at 165 (unit 7), 185 (unit 8, back row: greyed), 205 (unit 9).
  Play("frames 2\nclick 660 190\nframes 2\nclick 660 210\nframes 2\n");
  EXPECT_EQ(ChooseCommandTarget(1), 1);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  EXPECT_EQ(BattleUnits[1].Target, 9);
  // A right click cancels: the call returns 0 with no target.
  Play("frames 2\nclick 660 190\nframes 2\nrclick 660 210\nframes 2\n");
  EXPECT_EQ(ChooseCommandTarget(1), 0);
  EXPECT_EQ(BattleUnits[1].Target, 0);
}

// Units 7 and 8 (characters 9, 10) robbers of the monster side, unit 9
// (character 11) a beast that cannot be persuaded.
class PersuasionMenuTest : public BattleMenuTest {
 protected:
  // Effect 9 is loaded, and the defenders become kind 3 of the monster country with pride 5;
  // character 11 gets nature 1.
  void SetUp() override {
    BattleMenuTest::SetUp();
    WriteGameFile("se/se009.wav", ShortWav());
    LoadSoundEffect(9);
    for (int c : {9, 10, 11}) {
      CharacterStates[c].Country = kMonsterCountry;
      CharacterProfiles[c].Kind = 3;
      CharacterProfiles[c].Pride = 5;
    }
    CharacterProfiles[11].Nature = 1;
    SetFieldText(CharacterNames[10].Text, 32, "盗賊");
    // Auto 0 makes the battle manual, so the menus run.
    BattleState.Auto = 0;
  }
};

TEST_F(PersuasionMenuTest, TargetListGreysTheBeastAndNegotiatorListShowsTheChance) {
  // Enemy lines at 165 (unit 7), 185 (unit 8), 205 (unit 9, greyed).
  Play("frames 2\nclick 660 210\nframes 2\nclick 660 190\nframes 2\n");
  // The click on the greyed beast is ignored, and unit 8 is chosen next.
  EXPECT_EQ(ChoosePersuasionTarget(0), 8);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0) << "the greyed beast was not taken";
  EXPECT_EQ(Played().back(), 4);
  Play("frames 2\nrclick 660 190\nframes 2\n");
  EXPECT_EQ(ChoosePersuasionTarget(0), 0);
  EXPECT_EQ(Played().back(), 1);

  // 2000/200 + 100 - 5*2 - 10*2 - 100/2 = 30 for unit 2 on unit 8.
  Countries[kPlayer].Prestige = 7000;
  CharacterProfiles[2].Pride = 2;
  CharacterStates[10].Hp = CharacterStates[10].MaxHp;
  CharacterStates[2].Level = CharacterStates[10].Level;
  CharacterStates[10].Class = CharacterStates[2].Class + 1;
  ASSERT_EQ(ComputePersuasionChance(2, 8), 30);
  BattleUnits[3].Paralysis = 1;  // greyed: not chosen
  // The greyed unit 3 is clicked first and ignored; moving to unit 2 makes the last frames draw
  // the chance box for unit 2.
  Play("frames 2\nclick 660 210\nframes 2\nmove 660 190\nframes 2\nclick 660 190\nframes 1\n");
  EXPECT_EQ(ChooseNegotiator(0, 8), 2);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0);
  // The last frame hovered unit 2: the chance box at (635, 305).
  EXPECT_TRUE(ShowsText(650, 320, "成功率", 255, 255, 255, NormalFont));
  // The chance is right-aligned to end at x 725, with % just after it at 727.
  const int w = MeasureTextWidth("30", 2, NormalFont);
  EXPECT_TRUE(ShowsText(635 + 90 - w, 320, "30", 255, 255, 255, NormalFont));
  EXPECT_TRUE(ShowsText(635 + 92, 320, "%", 255, 255, 255, NormalFont));
}

TEST_F(PersuasionMenuTest, PersuadedLeaderClosesTheCommandMenu) {
  // High prestige, skills 81 and 89 on the negotiator, and seed 3 make the persuasion of the
  // leader succeed.
  Countries[kPlayer].Prestige = 25000;
  Skills(2, {81, 89});
  FixRandomSeeds(3);
  ASSERT_EQ(CanPersuade(0), 1);
  // "説得" (the fifth button), the leader (unit 7), the negotiator (unit 2).
  Play("frames 2\nclick 690 350\nframes 2\nclick 660 170\nframes 2\nclick 660 190\nframes 600\n");
  RunBattleCommandMenu(0);
  EXPECT_EQ(IsHeadlessWindowClosed(), 0) << "closed by the battle's end";
  EXPECT_EQ(BattleState.Result, kAttackerWon);
  EXPECT_EQ(BattleUnits[7].Persuaded, 1);
  EXPECT_EQ(BattleState.PersuasionTried, 1);
  const std::vector<int> played = Played();
  EXPECT_NE(std::find(played.begin(), played.end(), 9), played.end()) << "the success sound";
}

TEST_F(PersuasionMenuTest, SpeechBubbleFollowsTheBodyAndEnds) {
  // Each unit needs a body before an anchor can be read from it.
  for (int unit : {2, 8}) ASSERT_NE(CreateUnitBody(unit, 0, 0), kNoEffect);
  Effect& a = *BattleUnitBody(2);
  Effect& b = *BattleUnitBody(8);
  a.X = 450, a.Y = 250, a.Mirror = 0;
  b.X = 300, b.Y = 260, b.Mirror = 1;
  struct Case {
    int unit, zoom, x, y;
  } cases[] = {{2, 100, 470, 255}, {8, 100, 300, 265}, {2, 50, 430, 260}, {8, 70, 370, 260}};
  for (const Case& c : cases) {
    BattleState.ZoomPercent = c.zoom;
    int x = 0, y = 0;
    ASSERT_EQ(BattleSpeechAnchor(c.unit, &x, &y), 1);
    EXPECT_EQ(x, c.x) << c.unit << " " << c.zoom;
    EXPECT_EQ(y, c.y) << c.unit << " " << c.zoom;
  }
  // Unit 4 has no body, so the call returns 0 without writing through its pointers.
  EXPECT_EQ(BattleSpeechAnchor(4, nullptr, nullptr), 0) << "no body";
  // 100 frames unless clicked; the camera went to the speaker first.
  Play("frames 300\n");
  int start = GetHeadlessFrameCount();
  ShowBattleSpeech(2, 8, "仲間にならないか？", 0);
  const int whole = GetHeadlessFrameCount() - start;
  // Left alone, the speech lasts 100 frames plus up to 6 more, and the camera ends at zoom 50.
  EXPECT_GE(whole, 100);
  EXPECT_LE(whole, 106);
  EXPECT_EQ(BattleState.ZoomPercent, 50);
  // A click ends the speech within 20 frames.
  Play("frames 10\nclick 400 300\nframes 200\n");
  start = GetHeadlessFrameCount();
  ShowBattleSpeech(8, 2, "断る！", 1);
  EXPECT_LE(GetHeadlessFrameCount() - start, 20);
}

}  // namespace
