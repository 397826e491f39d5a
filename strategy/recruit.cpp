/*
 * Lists and hires the free characters waiting in a country's bases, and moves that country's
 * commons into upgrade types its technology reaches. A hire charges ten times the character's Cost
 * and gives him the new country. When he leads a division, the division and its members change
 * country with him; a non-leader is first taken out of his division. A reorganisation charges a
 * quarter of the type's cost plus one common's materials, rebuilds the character from the type's
 * template, and resets his growth values and equipment. The bulk pass, the list builder and
 * CanReorganiseCommon all test upgrades through ReachesTechOf.
 */
#include "strategy/recruit.h"

#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "story/speech.h"
#include "strategy/organise.h"

namespace {

// Answers 1 only when each of the country's five tech levels is at least the template's
// requirement. A bad country or template id answers 0, so an unknown upgrade never counts as
// reachable.
int ReachesTechOf(int country, int type) {
  if (!IsCountryId(country) || !IsTemplateId(type)) return 0;
  for (int f = 0; f < 5; f++) {
    if (Countries[country].TechLevels[f] < CommonTemplates[type].RequiredTechLevels[f]) return 0;
  }
  return 1;
}

// Zeroes every row up to capacity, so the row after the last filled one has id 0 and ends the
// list.
void ClearRows(ListEntry* rows) {
  std::memset(rows, 0, sizeof(ListEntry) * kCharacterListCapacity);
}

}  // namespace

void BuildRecruitList(int country, ListEntry* rows) {
  ClearRows(rows);
  if (!IsCountryId(country)) return;
  int n = 0;
  // Stops one row short of capacity, so the last row always stays zero as the list's end.
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListCapacity - 1; id++) {
    const CharacterState& s = CharacterStates[id];
    // Only characters with Status 1, no pending offer and no country (Country 0 or below) qualify,
    // and only when their base is owned by this country.
    if (s.Status != 1 || s.RecruitOffer != 0 || s.Country >= 1) continue;
    if (!IsBaseId(s.Base) || Bases[s.Base].Owner != country) continue;
    // The price is worked out in 64 bits. Column 3 holds it clamped to 32 bits, and column 1 is 1
    // when the fund is below it. Example: Cost 120 gives a price of 1200, so a fund of 1000 marks
    // the row with 1.
    int64_t price = static_cast<int64_t>(s.Cost) * 10;
    rows[n][0] = id;
    rows[n][3] = Clamp32(price);
    rows[n][1] = Countries[country].Fund < price;
    n++;
  }
}

int RecruitUnique(int country, int character, int ignorePrestige) {
  if (!IsCountryId(country) || !IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  // With ignorePrestige 0, a country whose Prestige is below the profile's RequiredPrestige is
  // refused with a sound and a notice, and nothing changes, fund included.
  if (ignorePrestige == 0 &&
      Countries[country].Prestige < CharacterProfiles[character].RequiredPrestige) {
    PlaySoundEffect(15, 0, Settings.SoundOff);
    ShowNotice("登用を拒否されました…。");
    return 0;
  }
  // The sound and the new-member line play only for the player's country; a computer country hires
  // silently.
  if (country == ScenarioState.PlayerCountry) {
    PlaySoundEffect(10, 0, Settings.SoundOff);
    SaySituationLine(character, kSituationNewMember);
  }
  // The same ten-times-Cost price as the recruit list, subtracted in 64 bits and clamped to 32.
  Countries[country].Fund = Clamp32(Countries[country].Fund - static_cast<int64_t>(s.Cost) * 10);
  int division = s.Division;
  // Members[0] is the division's leader. Anyone else is detached here, and division becomes 0, so
  // only he changes country below.
  if (IsDivisionId(division) && Divisions[division].Members[0] != character) {
    // Only a leader brings his division: a member leaves it and stays in his base.
    if (IsBaseId(s.Base) && IsMemberSlot(s.DivisionSlot) &&
        Divisions[division].Members[s.DivisionSlot] == character) {
      // This branch is taken when he sits in his recorded slot of a base-held division. Otherwise
      // every slot from 1 up that names him is cleared by hand, and his own division fields are
      // reset.
      ReleaseDivisionMember(division, s.DivisionSlot);
    } else {
      for (int m = 1; m < kDivisionMembers; m++) {
        if (Divisions[division].Members[m] == character) Divisions[division].Members[m] = 0;
      }
      s.Division = 0;
      s.DivisionSlot = 0;
    }
    division = 0;
  }
  s.Country = country;
  // For a leader, the division and every valid character in slots 1 to 5 take the new country.
  if (IsDivisionId(division)) {
    Divisions[division].Country = country;
    for (int m = 1; m < 6; m++) {
      int member = Divisions[division].Members[m];
      if (IsCharacterId(member)) CharacterStates[member].Country = country;
    }
  }
  RecountCountryResources(0);
  return 1;
}

// Tests the three upgrade slots of the template named by the profile's PersonalId, where 0 means
// no upgrade. Reach is judged for CurrentCountry, and no level, money or material test is made
// here.
int CanReorganiseCommon(int character) {
  if (!IsCharacterId(character)) return 0;
  const CommonTemplate& t = CommonTemplateOf(CharacterProfiles[character].PersonalId);
  for (int k = 0; k < 3; k++) {
    if (t.Upgrades[k] != 0 && ReachesTechOf(CurrentCountry, t.Upgrades[k])) return 1;
  }
  return 0;
}

void ReorganiseCommon(int country, int character, int type) {
  if (!IsCharacterId(character) || !IsCountryId(country) || !IsTemplateId(type)) return;
  const CommonTemplate& t = CommonTemplates[type];
  Country& k = Countries[country];
  // The charge uses integer division, so a cost of 1000 takes 250 from the fund. Fund and
  // materials are not tested here; ReorganiseAllCommonsOf tests them before calling.
  k.Fund = Clamp32(k.Fund - t.Cost / 4);
  ChargeTypeMaterials(country, type, 1);
  ApplyCommonTemplate(character, type);
  CharacterProfile& p = CharacterProfiles[character];
  // The growth values are set to fixed numbers after the template is applied, replacing whatever
  // they held before.
  p.GrowthHp = 1580;
  p.GrowthAp = 100;
  p.GrowthStr = p.GrowthVit = p.GrowthDex = p.GrowthAgi = p.GrowthMag = p.GrowthCom = 50;
  // For each of the four slots, a template item replaces the record and its name. With no template
  // item, the old item is cleared only when its definition Type is below 13; higher types stay
  // equipped.
  for (int slot = 0; slot < 4; slot++) {
    ItemRecord& item = CharacterEquipmentSets[character].Slots[slot];
    ItemName& name = CharacterEquipmentNameSets[character].Names[slot];
    int id = t.Equipment[slot];
    if (IsItemId(id)) {
      std::memcpy(&item, &ItemTemplates[id], kItemRecordCopiedBytes);
      name = ItemNames[id];
    } else if (ItemDefinitionOf(item.ItemId).Type < 13) {
      ClearItem(&name, &item);
    }
  }
  // The recalculation runs after the equipment change, so the derived values include the new
  // items.
  RecalculateCharacter(character, 1);
  if (country == ScenarioState.PlayerCountry && k.ComActing == 0)
    PlaySoundEffect(10, 0, Settings.SoundOff);
  RecountCountryResources(1);
}

void ReorganiseAllCommonsOf(int country, int* lack, int* done) {
  *lack = 0;
  *done = 0;
  if (!IsCountryId(country)) return;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterProfile& p = CharacterProfiles[id];
    const CharacterState& s = CharacterStates[id];
    // Only characters with a PersonalId, Status 1, Kind 3 and this country are considered.
    if (p.PersonalId <= 0 || s.Status != 1 || p.Kind != 3 || s.Country != country) continue;
    const CommonTemplate& current = CommonTemplateOf(p.PersonalId);
    // Upgrades are tried in slot order. One that is out of reach or not of a higher BaseLevel is
    // skipped silently; an unaffordable one sets lack and the next is tried. The first one that
    // CanOrganiseClass answers 1 for is applied and ends the loop, so each common changes at most
    // once a pass. Example: upgrades {12, 0, 15} with 12 unaffordable and 15 allowed give lack 1,
    // type 15 and done 1.
    for (int k = 0; k < 3; k++) {
      int u = current.Upgrades[k];
      if (u == 0 || !ReachesTechOf(country, u) || CommonTemplates[u].BaseLevel <= current.BaseLevel)
        continue;
      if (Countries[country].Fund < CommonTemplates[u].Cost / 4 ||
          !HasMaterialsForType(country, u)) {
        *lack = 1;
        continue;
      }
      if (CanOrganiseClass(country, u) == 1) {
        ReorganiseCommon(country, id, u);
        *done = 1;
        break;
      }
    }
  }
}

void ReorganiseAllCommons() {
  if (!AskYesNo("上位ＬＶに再編可能なコモンを全て再編しますか？")) return;
  int lack = 0, done = 0;
  ReorganiseAllCommonsOf(CurrentCountry, &lack, &done);
  // Both notices can show at once: some commons lacked money or materials, and none was
  // reorganised.
  if (lack) ShowNotice("物資か金や足りないため再編出来ないコモンがいます。");
  if (!done) ShowNotice("再編可能なコモンがいませんでした。");
}

void BuildReorganiseList(ListEntry* rows) {
  ClearRows(rows);
  int n = 0;
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListCapacity - 1; id++) {
    const CharacterProfile& p = CharacterProfiles[id];
    const CharacterState& s = CharacterStates[id];
    // Any Status above 0 is listed. Column 1 is 1 (greyed) when Status is not 1, so characters
    // that are not standing by are shown but marked.
    if (p.Kind != 3 || p.PersonalId <= 0 || s.Status <= 0 || s.Country != CurrentCountry) continue;
    if (!CanReorganiseCommon(id)) continue;
    rows[n][0] = id;
    rows[n][1] = s.Status != 1;
    n++;
  }
}
