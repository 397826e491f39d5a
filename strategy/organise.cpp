/*
 * Decides which common types a country may organise, prices them in materials and money, creates
 * the commons and keeps the player's table of types already announced. CanOrganiseClass is the
 * gate: it checks tech levels, the type's flag, the required characters (HasRequiredCharacter) and
 * then the materials (HasMaterialsForType, built on GetTypeMaterialPrice). BuildOrganiseList runs
 * that gate for every type and adds the money check and the count of idle commons;
 * SortOrganiseList then orders the rows. MakeCommons creates commons one at a time and afterwards
 * charges the materials and the fund only for those actually made.
 */
#include "strategy/organise.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "story/speech.h"
#include "strategy/screen_kit.h"

// Set to 1 here only, by UpdateOrganisableClasses, once the player's country passes
// CanOrganiseClass for the type; nothing in this file resets an entry to 0.
int32_t OrganisableClasses[kOrganisableClassRows];

namespace {

// The highest template id that the update and list builders scan, starting from 1.
constexpr int kMaxOrganiseType = 599;

// Treats the int32 fields from Str onward as one array, so stat 0 is Str and each later index is
// the next field in declaration order.
const int32_t& CharacterStat(const CharacterState& s, int stat) { return (&s.Str)[stat]; }

}  // namespace

// The price starts at zero, so a type that is not a template id costs no materials. Each of the
// four equipment slots adds the counts of its item's three material entries. For example, two
// slots whose items each need 2 of material 5 give price[5] = 4.
void GetTypeMaterialPrice(int type, int64_t (&price)[kMaterialPriceWords]) {
  std::memset(price, 0, sizeof price);
  if (!IsTemplateId(type)) return;
  for (int slot = 0; slot < 4; slot++) {
    int item = CommonTemplates[type].Equipment[slot];
    if (!IsItemId(item)) continue;
    const ItemDefinition& d = ItemDefinitions[item];
    for (int m = 0; m < 3; m++) {
      // Material id 0, and ids of 30 or more, add nothing to the price.
      if (d.Materials[m] > 0 && d.Materials[m] < kMaterialPriceWords)
        price[d.Materials[m]] += d.MaterialCounts[m];
    }
  }
}

// Each material's price is multiplied by count in 64 bits before it is compared with the stock,
// and the first short material gives 0. An invalid country also gives 0.
int HasMaterialsFor(int country, int type, int64_t count) {
  if (!IsCountryId(country)) return 0;
  int64_t price[kMaterialPriceWords];
  GetTypeMaterialPrice(type, price);
  for (int m = 0; m < kMaterialPriceWords; m++) {
    if (MaterialStocks[country].Amounts[m] < price[m] * count) return 0;
  }
  return 1;
}

int HasMaterialsForType(int country, int type) { return HasMaterialsFor(country, type, 1); }

// Does not check the stock itself; RunOrganiseDialog checks with HasMaterialsFor before calling
// CreateCommons. Each new amount goes through Clamp32.
void ChargeTypeMaterials(int country, int type, int64_t count) {
  if (!IsCountryId(country)) return;
  int64_t price[kMaterialPriceWords];
  GetTypeMaterialPrice(type, price);
  for (int m = 0; m < kMaterialPriceWords; m++) {
    MaterialStocks[country].Amounts[m] =
        Clamp32(MaterialStocks[country].Amounts[m] - price[m] * count);
  }
}

// Takes the stat-th int32 counted from BaseHp and multiplies it by the class multiplier in 64 bits
// before dividing by 100. A base of 120 with a multiplier of 150 shows 180.
int GetShownTypeStat(int type, int stat) {
  const CommonTemplate& t = CommonTemplateOf(type);
  int64_t v = static_cast<int64_t>((&t.BaseHp)[stat]) *
              ClassDefinitionOf(t.Class).StatMultipliers[stat] / 100;
  return Clamp32(v);
}

// Only living characters (Status above 0) of the country count, and those of Kind 3 are skipped.
// The first character that meets the value ends the scan with 1.
int HasRequiredCharacter(int country, int value, int mode) {
  if (value == 0) return 1;
  // Values outside 1..599 name no stat: nobody meets them.
  if (mode == 0 && (value < 1 || value > 599)) return 0;
  if (mode == 1 && !IsSkillId(value)) return 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status <= 0 || s.Country != country || CharacterProfiles[id].Kind == 3) continue;
    // value / 100 picks the stat and value itself is the threshold: 150 needs stat 1 at 150 or
    // more. In mode 1, any positive count of the skill is enough.
    if (mode == 0 ? CharacterStat(s, value / 100) >= value : CountCharacterSkill(id, value) > 0)
      return 1;
  }
  return 0;
}

// Checks run in this order: quest mode, the ids, all five tech levels, the flag, the stat and
// skill holders, and finally the materials, which choose between 1 and 2. Money is not checked
// here; BuildOrganiseList adds it to the row's State.
int CanOrganiseClass(int country, int type) {
  if (ScenarioState.QuestMode == 1 || !IsCountryId(country) || !IsTemplateId(type)) return 0;
  const CommonTemplate& t = CommonTemplates[type];
  for (int f = 0; f < 5; f++) {
    if (Countries[country].TechLevels[f] < t.RequiredTechLevels[f]) return 0;
  }
  if (t.NotOrganisable == 1) return 0;
  if (!HasRequiredCharacter(country, t.RequiredStat, 0) ||
      !HasRequiredCharacter(country, t.RequiredSkill, 1))
    return 0;
  return HasMaterialsForType(country, type) ? 1 : 2;
}

namespace {

// A base of 0 or less becomes the sovereign's base, and a base that is still invalid makes
// nothing. Creation stops at the first failed id, so made can be below count. Materials and fund
// are then charged for made only, so nothing is charged when made is 0.
int MakeCommons(int country, int type, int base, int count, int recount) {
  if (!IsCountryId(country) || !IsTemplateId(type) || count < 1) return 0;
  Country& k = Countries[country];
  if (base <= 0 && IsCharacterId(k.Sovereign)) base = CharacterStates[k.Sovereign].Base;
  if (!IsBaseId(base)) return 0;
  int last = 0;
  int made = 0;
  for (; made < count; made++) {
    int id = CreateCharacterFromTemplate(type, country);
    if (id <= 0) break;
    CharacterState& s = CharacterStates[id];
    s.Status = 1;
    s.Country = country;
    s.Base = base;
    s.Cell = Bases[base].Cell;
    // Upkeep grows by each new common's own Cost, while the fund below is charged the template's
    // Cost.
    k.Upkeep = Clamp32(static_cast<int64_t>(k.Upkeep) + s.Cost);
    last = id;
  }
  ChargeTypeMaterials(country, type, made);
  k.Fund = Clamp32(k.Fund - static_cast<int64_t>(CommonTemplates[type].Cost) * made);
  k.CharacterCount += made;
  // The bases' counts follow at once, so no save holds them stale.
  if (made > 0 && recount) RecountCountryResources(1);
  // The sound and the spoken line come only for the player's country, and only while ComActing is
  // 0.
  if (made > 0 && country == ScenarioState.PlayerCountry && k.ComActing == 0) {
    PlaySoundEffect(10, 0, Settings.SoundOff);
    SaySituationLine(last, kSituationNewMember);
  }
  return last;
}

}  // namespace

int CreateCommons(int country, int type, int base, int count) {
  return MakeCommons(country, type, base, count, 1);
}

int CreateCommonsUncounted(int country, int type, int base, int count) {
  return MakeCommons(country, type, base, count, 0);
}

int ShowOrganisableNotice(int type) {
  if (QuitFlag != 0 || !IsTemplateId(type)) return 0;
  // One byte longer than the name and zero-filled, so a name that fills NameText still ends in a
  // terminator.
  char name[sizeof(NameText) + 1] = {};
  std::memcpy(name, CommonTemplateNames[type].Text, sizeof(NameText));
  char text[kJoinWorkSmall];
  JoinTextSmall(text, name, "が編成可能になりました。");
  // The face is loaded for the notice's panel drawing and freed once the notice returns.
  LoadCommonTypeFace(type, kTypeFaceSlot);
  int result = RunSlideInNotice(
      -500, 150, 180, 370, text, [](int id, int x, int y) { DrawCommonTypePanel(id, x, y, 0); },
      type);
  FreeFaceSlot(kTypeFaceSlot);
  return result;
}

// Only the player's country is checked, and types with no BaseLevel or a nonzero MonsterValues[0]
// are skipped. A result of 2 (short of materials) still sets the entry. An entry is never cleared
// when the type stops qualifying. A notice appears only for an entry going from 0 to 1 while quiet
// is 0; once the player skips, the remaining types are set silently.
void UpdateOrganisableClasses(int quiet) {
  int player = ScenarioState.PlayerCountry;
  for (int type = 1; type <= kMaxOrganiseType; type++) {
    const CommonTemplate& t = CommonTemplates[type];
    if (t.BaseLevel <= 0 || t.MonsterValues[0] != 0) continue;
    int old = OrganisableClasses[type];
    if (CanOrganiseClass(player, type) == 0) continue;
    OrganisableClasses[type] = 1;
    if (quiet == 0 && old == 0 && ShowOrganisableNotice(type) == 1) quiet = 1;
  }
}

void BuildOrganiseList(int country, OrganiseListEntry* list, OrganiseListState* state) {
  // All 600 entries are zeroed, so the entry after the last row has TemplateId 0, and
  // SortOrganiseList counts rows up to that entry.
  std::memset(list, 0, sizeof(OrganiseListEntry) * kOrganiseListEntries);
  int n = 0;
  if (IsCountryId(country)) {
    for (int type = 1; type <= kMaxOrganiseType && n < kOrganiseListEntries; type++) {
      const CommonTemplate& t = CommonTemplates[type];
      if (t.BaseLevel <= 0 || t.NotOrganisable != 0) continue;
      int can = CanOrganiseClass(country, type);
      if (can == 0) continue;
      OrganiseListEntry& e = list[n++];
      e.TemplateId = type;
      // State 2 when materials are short (can 2) or the fund is below one common's cost; otherwise
      // 0.
      e.State = can == 2 || Countries[country].Fund < t.Cost ? 2 : 0;
      e.Cost = t.Cost;
      // FreeCount counts living Kind 3 characters of the country whose PersonalId is this type and
      // whose Division is 0 or less.
      for (int id = 1; id <= kMaxCharacterId; id++) {
        const CharacterState& s = CharacterStates[id];
        const CharacterProfile& p = CharacterProfiles[id];
        if (s.Status > 0 && s.Country == country && p.Kind == 3 && p.PersonalId == type &&
            s.Division <= 0)
          e.FreeCount++;
      }
    }
  }
  state->Count = n;
  // With 13 rows a page, 27 rows give (27 - 1) / 13 = 2, so pages 0 to 2. An empty list gives
  // LastPage 0, and a page past the end falls back to 0.
  state->LastPage = n > 0 ? (n - 1) / kOrganiseRowsPerPage : 0;
  if (state->Page > state->LastPage) state->Page = 0;
}

namespace {

// 0 when a and b tie, above 0 when a's key is greater.
int CompareOrganiseKey(const OrganiseListEntry& a, const OrganiseListEntry& b, int key) {
  // Key 1 compares names byte by byte up to the NameText length, and keys 2 to 9 compare shown
  // stat key - 2. Any other key, such as 10 or 11, ties every pair and leaves the order as it is.
  auto cmp = [](int64_t x, int64_t y) { return x > y ? 1 : (x < y ? -1 : 0); };
  if (key == 1) {
    return std::strncmp(CommonTemplateNames[a.TemplateId].Text,
                        CommonTemplateNames[b.TemplateId].Text, sizeof(NameText));
  }
  if (key >= 2 && key <= 9)
    return cmp(GetShownTypeStat(a.TemplateId, key - 2), GetShownTypeStat(b.TemplateId, key - 2));
  if (key == 12)
    return cmp(CommonTemplateOf(a.TemplateId).BaseLevel, CommonTemplateOf(b.TemplateId).BaseLevel);
  if (key == 13) return cmp(a.Cost, b.Cost);
  if (key == 14) return cmp(a.FreeCount, b.FreeCount);
  return 0;
}

}  // namespace

void SortOrganiseList(OrganiseListEntry* list, OrganiseListState* state) {
  // Rows are counted up to the first empty entry that BuildOrganiseList left.
  int n = 0;
  while (n < kOrganiseListEntries && list[n].TemplateId != 0) n++;
  // Selection by greatest key: the strict > keeps the earliest of equal rows as best. With keys
  // 3,5,5, the first pass gives 5,3,5 and the second gives 5,5,3.
  for (int i = 0; i < n; i++) {
    int best = i;
    for (int j = i + 1; j < n; j++) {
      if (CompareOrganiseKey(list[j], list[best], state->SortKey) > 0) best = j;
    }
    // Moving the best down keeps the others in their order.
    OrganiseListEntry chosen = list[best];
    // Shifts the best - i rows starting at i up by one slot; when best equals i, nothing moves.
    std::memmove(&list[i + 1], &list[i], sizeof(OrganiseListEntry) * (best - i));
    list[i] = chosen;
  }
}
