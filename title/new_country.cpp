/*
 * Lets the player found a new country on an unowned base from characters in the registry.
 * RunNewCountryScreen draws the sovereign, four member entries and a decide box each frame.
 * Clicking an entry runs PickRegisteredCharacter, which copies each filled registry entry into a
 * work character from 1900 up, shows them in the character list, maps the pick back to its
 * registry entry and deletes every work id again. Confirming fills the TitleChoice request and
 * gives the base to kNewCountryId.
 */
#include "title/new_country.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "title/scenario_start.h"
#include "title/title_scene.h"

namespace {

// Terrain value of a dungeon cell; IsFoundableBase refuses a base on such a cell.
constexpr int kTerrainDungeon = 15;
// First character id used for temporary copies of registry entries; every id from here to
// kMaxCharacterId is deleted after each pick.
constexpr int kFirstWorkSlot = 1900;
// y of the sovereign's row (member 0) and of the four members' rows below it.
constexpr int kMemberY[kNewCountryMembers] = {20, 45, 65, 85, 105};

const char* HelpFor(int hovered) {
  if (hovered == 1) return "新勢力の君主を登録キャラから選んでください。";
  if (hovered >= 2 && hovered <= 5) return "新勢力の配下を登録キャラから選んでください。";
  if (hovered == kNewCountryDecide) return "君主と配下の設定を終了しゲームを開始します。";
  return "新勢力の君主と配下を登録キャラから選んでください。";
}

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

const char* MemberName(int entry) {
  // An entry outside the registry range, including the 0 of an empty member, shows the name of
  // entry 0.
  if (entry < kFirstRegisteredEntry || entry > kLastRegisteredEntry) entry = 0;
  return RegistryNames[entry].Text;
}

int IsOwnInstallation(const CharacterProfile& p) {
  return p.CreatorInstallIdA == SystemRecord.InstallIdA &&
         p.CreatorInstallIdB == SystemRecord.InstallIdB;
}

}  // namespace

int IsFoundableBase(int base) {
  if (!IsBaseId(base) || Bases[base].Owner != 0) return 0;
  const int cell = Bases[base].Cell;
  if (cell <= 0 || !IsMapCell(cell)) return 0;
  return MapCells[cell].Terrain != kTerrainDungeon ? 1 : 0;
}

int PickRegisteredCharacter(TitleChoice* choice) {
  static ListEntry rows[kCharacterListCapacity];
  std::memset(rows, 0, sizeof rows);
  const NewCountryRequest& request = choice->NewCountry;
  int row = 0;
  int slot = kFirstWorkSlot;
  // The loop stops when entries run out or the work ids pass kMaxCharacterId, so at most
  // kMaxCharacterId-1899 entries can be listed.
  for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry && slot <= kMaxCharacterId; ++e) {
    if (RegistryProfiles[e].PersonalId <= 0) continue;
    const int w = slot++;
    LoadCharacterFromRegistry(e, w, 0);
    CharacterStates[w].Status = 1;
    rows[row][0] = w;
    // Column 3 holds ten times the cost, widened to 64 bits before multiplying and clamped back to
    // 32.
    rows[row][3] = Clamp32(static_cast<int64_t>(CharacterStates[w].Cost) * 10);
    int chosen = 0;
    for (int m : request.Members) chosen |= m == e;
    // Column 1 greys a row when the entry is already in any member place or was made on an
    // installation whose two ids differ from this system record's.
    rows[row][1] = chosen || !IsOwnInstallation(RegistryProfiles[e]) ? 1 : 0;
    ++row;
  }
  MoveMouse(10, 30);
  ListState state{};
  state.Words[3] = 1;
  const int picked = RunCharacterListScreen(rows, &state);
  // Only a picked work id maps back to a registry entry; any other return gives 0, which empties
  // the member place it was picked for.
  const int result =
      IsCharacterId(picked) && picked >= kFirstWorkSlot ? FindRegistryEntry(picked) : 0;
  for (int w = kFirstWorkSlot; w <= kMaxCharacterId; ++w) DeleteCharacter(w);
  return result;
}

int RunNewCountryScreen(TitleChoice* choice, int base) {
  NewCountryRequest& request = choice->NewCountry;
  request = NewCountryRequest{};
  if (!IsFoundableBase(base)) return 0;
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, 0, 255);
    SetDrawBlendMode(kBlendNone, 255);
    DrawWorldMap(-1, 0, 4);
    DrawWindowFrame(5, 5, 145, 135, -1);
    int hovered = 0;
    for (int k = 0; k < kNewCountryMembers; ++k) {
      if (DrawTextItem(20, kMemberY[k], MemberName(request.Members[k]), 0)) hovered = k + 1;
    }
    // The decide box is greyed while no sovereign is set, and clicks on it are ignored then.
    if (DrawLabelBox("決定", 5, 145, 60, request.Members[0] == 0 ? 1 : 0)) {
      hovered = kNewCountryDecide;
    }
    DrawHelpBox(HelpFor(hovered), 5, 195);
    EndFrame();

    if (WasMouseClicked(1, 1)) {
      Sound(1);
      request = NewCountryRequest{};
      return 0;
    }
    if (!WasMouseClicked(0, 1) || hovered == 0) continue;
    if (hovered == kNewCountryDecide && request.Members[0] == 0) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    Sound(32);
    if (hovered <= kNewCountryMembers) {
      request.Members[hovered - 1] = PickRegisteredCharacter(choice);
    } else if (AskYesNo("この勢力で始めますか？")) {
      request.HomeBase = base;
      request.Country = kNewCountryId;
      // The base changes owner here, before the game starts, so IsFoundableBase rejects it from
      // now on.
      Bases[base].Owner = kNewCountryId;
      return 1;
    }
    MoveMouse(x, y);
  }
  request = NewCountryRequest{};
  return 0;
}
