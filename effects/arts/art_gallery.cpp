/*
 * Runs a test screen that plays arts directly on twelve fighters taken from the loaded world.
 * PlaceArtFighters fills the units. RunArtGallery borrows art row 1 and the animation setting,
 * then shows three fixed pages: an attack, a heal and number popups. Each is built from
 * hand-filled hit records and drawn by ShowPage until a click or Enter. With the setting put back,
 * it plays every row of the kind-page table through ShowKindPage. ShowKindPage snapshots the
 * fighters' character data, runs the begin, frame-done and end calls of the kind play in that
 * order, then restores the data. The result of each kind page is kept in gKindResults, in page
 * order.
 */
#include "effects/arts/art_gallery.h"

#include <cstring>
#include <vector>

#include "effects/arts/art_kind_pages.h"
#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/number_popups.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/face_slots.h"

namespace {

constexpr int kGalleryArtRow = 1;  // borrowed for the page, restored after

// A character counts only with a valid id, a nonzero PersonalId, a status of 1 or 2 and HP above
// 0.
int IsStanding(int c) {
  return IsCharacterId(c) && CharacterProfiles[c].PersonalId != 0 &&
         (CharacterStates[c].Status == 1 || CharacterStates[c].Status == 2) &&
         CharacterStates[c].Hp > 0;
}

// This list is cleared at the start of every gallery run.
std::vector<ArtKindResult> gKindResults;

}  // namespace

int PlaceArtFighters() {
  ClearAllEffects();
  int placed = 0, c = 1;
  for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
    // Every unit is zeroed, even one left empty, so no fighter from an earlier page stays on the
    // field.
    std::memset(&BattleUnits[unit], 0, sizeof(BattleUnit));
    BattleUnits[unit].SpriteEffect = kNoEffect;
    while (c <= kMaxCharacterId && !IsStanding(c)) c++;
    // c is never reset between units, so no character is placed twice. Once the characters run
    // out, the remaining units stay empty and the count returned falls below 12.
    if (c > kMaxCharacterId) continue;
    BattleUnits[unit].Character = c++;
    BattleUnits[unit].Side = UnitSideOf(unit);
    LoadCharacterFace(BattleUnits[unit].Character, unit, 0);
    const int row = (unit - 1) % 6;
    // Rows alternate by 50 pixels. Unit 8 (row 1) stands at x 150, y 180, and unit 1 (row 0) at x
    // 560, y 120.
    const int x = unit <= 6 ? 560 + 50 * (row % 2) : 200 - 50 * (row % 2);
    if (CreateUnitBody(unit, x, 120 + 60 * row) != kNoEffect) placed++;
  }
  BattleState.BackdropShade = 0;
  return placed;
}

namespace {

int PlaceFighters() { return PlaceArtFighters(); }

void Fill(int unit, int slot, int art, int state, int amount) {
  HitRecord& h = HitRecords[unit][slot];
  // The record is reset first, so no field from an earlier page survives. As the header states,
  // state 1 is a hit, 0 a miss and -1 a nullified hit.
  h = HitRecord{};
  h.Art = art;
  h.State = state;
  h.Amount = amount;
  h.Valid = 1;
}

// Battle frames of the layers until a click or Enter; 0 when quitting.
int ShowPage(const char* title) {
  // A false BeginFrame ends the page with 0.
  while (BeginFrame(0, 5)) {
    DrawBlendedBox(0, 0, 800, 600, MakeColor(34, 40, 52), 0, 0, 255);
    // Six lighter bands, at y 140 to 440, mark the rows the fighters stand on.
    for (int band = 0; band < 6; band++) {
      DrawBlendedBox(0, 140 + 60 * band, 800, 22, MakeColor(70, 76, 60), 0, 0, 255);
    }
    DrawColoredText(20, 20, title, 255, 230, 150, NormalFont);
    RunEffectLayer(1);
    RunBattleEffectPasses();
    EndFrame();
    if (WasMouseClicked(0, 1) || WasKeyPressed(kSlotEnter, 0)) return 1;
  }
  return 0;
}

// One kind page: the kind played once at the run's setting until its records
// have ended (or a click or Enter); the fighters' states put back after.
// 0 when quitting.
int ShowKindPage(const ArtKindPage& page) {
  // Without all twelve fighters the page is not played and returns 0. The gallery loop still goes
  // on to the next page.
  if (PlaceFighters() < 12) return 0;
  std::memset(HitRecords, 0, sizeof HitRecords);
  // Character data is saved per unit, so whatever the art does to HP or profiles is undone after
  // the page.
  CharacterState states[kLastArtUnit + 1];
  CharacterProfile profiles[kLastArtUnit + 1];
  for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
    states[unit] = CharacterStates[BattleUnits[unit].Character];
    profiles[unit] = CharacterProfiles[BattleUnits[unit].Character];
  }
  // Battle lines off: their bubbles would cover the fighters the page shows.
  const int savedSpeech = Settings.SpeechOff;
  Settings.SpeechOff = 1;
  BeginArtKindPlay(page);
  int shown = 0, going = 1;
  // going comes from the previous frame, so the frame on which the play first reports it is done
  // is still drawn.
  while (going && BeginFrame(0, 5)) {
    if (page.Frame != nullptr) {
      page.Frame();
    } else {
      RunArtFieldFrame();
    }
    DrawColoredText(20, 20, page.Title, 255, 230, 150, NormalFont);
    EndFrame();
    going = ArtKindPlayFrameDone();
    // shown stays 0 only when BeginFrame fails on the first try.
    shown = 1;
    if (WasMouseClicked(0, 1) || WasKeyPressed(kSlotEnter, 0)) break;
  }
  // EndArtKindPlay runs on every way out of the loop, so the hooks are put back even after a click
  // or a quit.
  gKindResults.push_back(EndArtKindPlay());
  Settings.SpeechOff = savedSpeech;
  ClearAllEffects();
  std::memset(HitRecords, 0, sizeof HitRecords);
  for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
    CharacterStates[BattleUnits[unit].Character] = states[unit];
    CharacterProfiles[BattleUnits[unit].Character] = profiles[unit];
  }
  BattleState.BackdropShade = 0;
  return shown && QuitFlag == 0;
}

}  // namespace

const std::vector<ArtKindResult>& ArtKindPageResults() { return gKindResults; }

void LoadArtGallerySounds() {
  for (int n = kFirstBattleSound; n <= kLastBattleSound; n++) LoadSoundEffect(n);
}

int RunArtGallery() {
  gKindResults.clear();
  // Effect images 50 to 179 are loaded once, before any page is shown.
  for (int n = 50; n <= 179; n++) LoadEffectImage(n);
  LoadArtGallerySounds();
  // The borrowed art row and the animation setting are saved here and restored at the end.
  const ArtDefinition saved = ArtDefinitions[kGalleryArtRow];
  const int savedAnimation = Settings.BattleAnimation;
  Settings.BattleAnimation = 4;
  int pages = 0;
  if (PlaceFighters() < 12) return 0;

  // An attack art: a hit with fire, a miss and a nullified hit.
  std::memset(HitRecords, 0, sizeof HitRecords);
  ArtDefinitions[kGalleryArtRow] = ArtDefinition{};
  ArtDefinitions[kGalleryArtRow].Kind = 1;
  ArtDefinitions[kGalleryArtRow].HitCount = 1;
  Fill(8, 0, kGalleryArtRow, 1, 120);
  // Unit 8's hit carries condition 13 with the value 1234.
  HitRecords[8][0].Condition1 = 13;
  HitRecords[8][0].Condition1Value = 1234;
  Fill(9, 0, kGalleryArtRow, 0, 0);
  Fill(10, 0, kGalleryArtRow, -1, 0);
  StartArtEffect(kGalleryArtRow, 2, 9);
  if (ShowPage("直接表示: 命中・回避・無効")) pages++;

  // A healing art on two fighters.
  if (QuitFlag == 0 && PlaceFighters() == 12) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[kGalleryArtRow].Kind = 3;
    ArtDefinitions[kGalleryArtRow].Side = 1;
    Fill(3, 0, kGalleryArtRow, 1, 80);
    Fill(4, 0, kGalleryArtRow, 1, 80);
    StartArtEffect(kGalleryArtRow, 1, 3);
    if (ShowPage("直接表示: 回復")) pages++;
  }

  // Numbers 0, 7 and 1234, normal above and large below.
  if (QuitFlag == 0 && PlaceFighters() == 12) {
    const int values[3] = {0, 7, 1234};
    for (int k = 0; k < 6; k++) {
      // Six popups: k = 0..2 show 0, 7 and 1234 in the normal style on units 7..9. k = 3..5 show
      // the same values with Param2 1 and tint 13 on units 10..12.
      int index = AllocateEffect(1);
      if (index == kNoEffect) break;
      Effect& n = Effects[index];
      n.Id = kNumberPopupEffectId;
      n.Layer = 4;
      n.WaitClass = 1;
      n.ActingUnit = 7 + k;
      n.Param1 = values[k % 3];
      n.Param2 = k / 3;
      n.Tint = k < 3 ? 0 : 13;
    }
    if (ShowPage("数字: 0, 7, 1234")) pages++;
  }
  // One page a kind, at the run's own setting.
  Settings.BattleAnimation = savedAnimation;
  for (int k = 0; k < kArtKindPageCount && QuitFlag == 0; k++) {
    if (ShowKindPage(kArtKindPages[k])) pages++;
  }
  std::memset(HitRecords, 0, sizeof HitRecords);
  ArtDefinitions[kGalleryArtRow] = saved;
  Settings.BattleAnimation = savedAnimation;
  ClearAllEffects();
  // This frees the face slots that PlaceArtFighters loaded for each unit.
  for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) FreeFaceSlot(unit);
  return pages;
}
