#include "roster/placement.h"

#include <cstring>

#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"

namespace {

// A common's skills, worn items and colours back from his type.
void ResetCommonFromTemplate(int c) {
  int t = CharacterProfiles[c].PersonalId;
  if (!IsTemplateId(t)) return;
  const CommonTemplate& tmpl = CommonTemplates[t];
  std::memset(CharacterSkillSets[c].Acquired, 0, kSkillUsedWords * 4);
  for (int k = 0; k < 6; k++) {
    CharacterProfiles[c].EquippedSkills[k] = tmpl.Skills[k];
    if (IsSkillId(tmpl.Skills[k])) CharacterSkillSets[c].Acquired[tmpl.Skills[k]] = 1;
  }
  for (int s = 0; s < 4; s++) {
    ItemRecord* item = &CharacterEquipmentSets[c].Slots[s];
    ItemName* name = &CharacterEquipmentNameSets[c].Names[s];
    int id = tmpl.Equipment[s];
    if (IsItemId(id)) {
      std::memcpy(item, &ItemTemplates[id], kItemRecordCopiedBytes);
      *name = ItemNames[id];
    } else if (ItemDefinitionOf(item->ItemId).Type != 13) {
      ClearItem(name, item);
    }
  }
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    FacePaletteEntry& to = CharacterFacePalettes[c].Entries[e];
    const FacePaletteEntry& from = CommonTemplateFacePalettes[t].Entries[e];
    to.Red = from.Red;
    to.Green = from.Green;
    to.Blue = from.Blue;
    to.On = from.On;
  }
}

// Takes the character out of a division of another country; a leader takes
// every member with him, which leaves the division to be disbanded.
void LeaveForeignDivision(int c) {
  CharacterState& s = CharacterStates[c];
  int d = s.Division;
  int slot = s.DivisionSlot;
  s.Division = 0;
  s.DivisionSlot = 0;
  if (!IsDivisionId(d) || !IsMemberSlot(slot) || Divisions[d].Members[slot] != c) return;
  Divisions[d].Members[slot] = 0;
  if (slot != 0) return;
  for (int m = 1; m < kDivisionMembers; m++) {
    int other = Divisions[d].Members[m];
    if (!IsCharacterId(other)) continue;
    if (CharacterStates[other].Division == d) {
      CharacterStates[other].Division = 0;
      CharacterStates[other].DivisionSlot = 0;
    }
  }
}

}  // namespace

int MoveToNearestOwnBase(int character) {
  if (!IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  if (!IsCountryId(s.Country)) return 0;
  int from = IsBaseId(s.Base) && Bases[s.Base].Cell > 0 ? Bases[s.Base].Cell : s.Cell;
  int best = 0;
  int bestDistance = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != s.Country || Bases[b].Cell <= 0) continue;
    int distance = GetCellDistance(from, Bases[b].Cell);
    if (best == 0 || distance < bestDistance) {
      best = b;
      bestDistance = distance;
    }
  }
  if (best == 0) return 0;
  s.Cell = Bases[best].Cell;
  s.Base = best;
  return 1;
}

void CheckCharacterPlace(int character) {
  if (!IsCharacterId(character)) return;
  if (CharacterProfiles[character].Kind == 3) ResetCommonFromTemplate(character);
  CharacterState& s = CharacterStates[character];
  if (!IsCountryId(s.Country)) return;
  if (!IsBaseId(s.Base) || Bases[s.Base].Owner != s.Country) MoveToNearestOwnBase(character);
  if (s.Division != 0 &&
      (!IsDivisionId(s.Division) || Divisions[s.Division].Country != s.Country)) {
    LeaveForeignDivision(character);
  }
  if (IsDivisionId(s.Division)) {
    const Division& d = Divisions[s.Division];
    s.Status = d.Status;
    s.Cell = d.Cell;
    s.Base = d.HomeBase;
  }
}

void RelocateAllCharacters() {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (CharacterStates[c].Status > 0) CheckCharacterPlace(c);
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Status <= 0) continue;
    int leader = Divisions[d].Members[0];
    if (!IsCharacterId(leader) || CharacterStates[leader].Status < 1) DisbandDivision(d);
  }
}

// TODO(stub): the move of a character (or his whole division) to another
// base; tells the player the command is not there yet and moves nobody.
int MoveCharacterCommand(int character) {
  (void)character;
  ShowNotice("このコマンドはまだ使えません");
  return 0;
}

// TODO(stub): the dismissal with its scene; tells the player the command is
// not there yet and dismisses nobody (0).
int RunDismissal(int character) {
  (void)character;
  ShowNotice("このコマンドはまだ使えません");
  return 0;
}
