// Organising commons: which types a country may organise, their price in
// money and materials, the creation of commons and the per-game table of the
// types the player has been told about.
#pragma once

#include <cstdint>

constexpr int kOrganisableClassRows = 602;  // by common template id 1..599
extern int32_t OrganisableClasses[kOrganisableClassRows];

constexpr int kOrganiseListEntries = 600;
constexpr int kOrganiseRowsPerPage = 13;
constexpr int kTypeFaceSlot = 60;  // the previewed type's face

struct OrganiseListEntry {
  int32_t TemplateId;  // 0 = empty entry
  int32_t State;       // 0 may be organised now, 2 lacks money or materials
  int32_t Cost;
  int32_t FreeCount;  // the country's commons of the type in no division
};
static_assert(sizeof(OrganiseListEntry) == 16);

struct OrganiseListState {
  int32_t Page;
  int32_t LastPage;
  int32_t SortKey;  // 1 name, 2..9 a shown stat, 12 level, 13 cost, 14 free count
  int32_t Count;
};

// Material price of one common of the type: per material id, the amounts of
// the material slots of its equipment slots 0..3.
constexpr int kMaterialPriceWords = 30;  // material ids 0..29
void GetTypeMaterialPrice(int type, int64_t (&price)[kMaterialPriceWords]);
// 1 when the country's stock holds count commons' worth of every material.
int HasMaterialsFor(int country, int type, int64_t count);
// 1 when the country's stock holds one common's worth of every material.
int HasMaterialsForType(int country, int type);
// Takes count commons' worth of the type's materials from the country's stock.
void ChargeTypeMaterials(int country, int type, int64_t count);
// A type's shown stat (0 Hp .. 7 Com): base value times the class multiplier / 100.
int GetShownTypeStat(int type, int stat);

// 0 not organisable, 1 organisable now, 2 organisable but lacking materials.
int CanOrganiseClass(int country, int type);
// value 0: 1. mode 0: a stat threshold (1..99 Str, 100..199 Vit, .. 500..599
// Com); mode 1: a skill id. 1 when one of the country's non-common characters meets it.
int HasRequiredCharacter(int country, int value, int mode);
// Pays the price of count commons (slots 0..3 materials and the money) and
// creates them in the base (0 or less: the sovereign's); only commons made
// are paid and counted. The last id made, 0 if none.
int CreateCommons(int country, int type, int base, int count);
// CreateCommons without its closing recount, for a caller that recounts next.
int CreateCommonsUncounted(int country, int type, int base, int count);

// Refreshes the common types the player may organise; quiet 0 tells of new ones.
void UpdateOrganisableClasses(int quiet);
// The notice of a newly organisable type; 1 when the player skips the rest.
int ShowOrganisableNotice(int type);

void BuildOrganiseList(int country, OrganiseListEntry* list, OrganiseListState* state);
// Descending by the state's key, stable; keeps the page.
void SortOrganiseList(OrganiseListEntry* list, OrganiseListState* state);
