/*
 * Builds the random free characters of a new scenario and, in scenarios 1 and 2, gathers them in
 * the story countries' bases. CreateFreeCharacters calls CreateRandomCharacter once per character.
 * Each call takes a free slot, gives it a unique personal number and a random base, then rolls
 * age, karma, pride, stats, class, speech, tendencies, prestige, name, equipment, skills, face
 * colours and lines, in that order. Stats read the age and the later steps read the class, so the
 * order matters. All results go into the global character tables.
 */
#include "title/free_characters.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/roster_rules.h"
#include "story/character_lines.h"
#include "title/random_names.h"

namespace {

// Base id where up to kGatheredCount free characters are collected when that base has a cell.
constexpr int kGatheringBase = 32;
constexpr int kGatheredCount = 5;
// Random skill draws use ids from 1 + RollRandom(kMaxDrawnSkill).
constexpr int kMaxDrawnSkill = 175;

// Characters made per scenario: 8 for scenario 1, 24 for 2, 250 for 5, and 200 for any other.
int FreeCharacterCount(int scenario) {
  switch (scenario) {
    case 1:
      return 8;
    case 2:
      return 24;
    case 5:
      return 250;
    default:
      return 200;
  }
}

// Owners counted as story countries: 1 and 9 in scenario 1, and 1, 10 and 11 otherwise.
int IsHomeCountry(int scenario, int owner) {
  if (scenario == 1) return owner == 1 || owner == 9;
  return owner == 1 || owner == 10 || owner == 11;
}

// Places scenario 1's and 2's free characters in the story countries' bases.
void PlaceScenarioFreeCharacters(int scenario) {
  // Collects every base with a cell that a story country owns, so one can be drawn per character.
  int bases[kBaseRows];
  int count = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell > 0 && IsHomeCountry(scenario, Bases[b].Owner)) bases[count++] = b;
  }
  // With no such base, the characters keep the bases PlaceAtRandomBase gave them.
  if (count == 0) return;
  int gathered = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    CharacterState& s = CharacterStates[id];
    CharacterProfile& p = CharacterProfiles[id];
    // Only characters with Status 1 and Kind 1 are moved.
    if (s.Status != 1 || p.Kind != 1) continue;
    int base = bases[RollRandom(count - 1)];
    // A character with a prestige requirement gets a new one from RollRandom(1500); one with none
    // stays at zero.
    if (p.RequiredPrestige > 0) p.RequiredPrestige = RollRandom(1500);
    s.RecruitOffer = 0;
    // Without a usable gathering base the drawn one stays.
    if (gathered < kGatheredCount && Bases[kGatheringBase].Cell > 0) base = kGatheringBase;
    // Counts every moved character, so only the first five can be sent to the gathering base.
    gathered++;
    s.Base = base;
    s.Cell = Bases[base].Cell;
  }
}

// The value drawn against the cap: lost when at or above the cap and a
// RollRandom(300) is 150 or more.
int IsDrawLost(int value, int cap) { return value >= cap && RollRandom(300) >= 150; }

// k must be 0 to 5, for Str, Vit, Dex, Agi, Mag and Com in that order.
int32_t* BaseStats(CharacterProfile& p, int k) {
  int32_t* stats[] = {&p.BaseStr, &p.BaseVit, &p.BaseDex, &p.BaseAgi, &p.BaseMag, &p.BaseCom};
  return stats[k];
}

int32_t* GrowthStats(CharacterProfile& p, int k) {
  int32_t* stats[] = {&p.GrowthStr, &p.GrowthVit, &p.GrowthDex,
                      &p.GrowthAgi, &p.GrowthMag, &p.GrowthCom};
  return stats[k];
}

// Keeps the start class, the first own class and the current class equal.
void SetClass(int id, int cls) {
  CharacterProfiles[id].StartClass = cls;
  CharacterProfiles[id].OwnClasses[0] = cls;
  CharacterStates[id].Class = cls;
}

// The prerequisite of a randomly drawn skill on the character's equipment
// and skills; 1 when it holds or the skill has none.
int MeetsSkillPrerequisite(int id, int skill) {
  auto has = [id](int kind) { return HasEquipmentOfKind(id, kind); };
  auto knows = [id](int s) { return CountCharacterSkill(id, s) > 0; };
  switch (skill) {
    case 3:
    case 11:
      return has(5);
    case 37:
      return has(5) && has(6);
    case 5:
    case 7:
    case 71:
      return has(1);
    case 8:
    case 38:
      return has(2);
    case 9:
    case 39:
      return has(3);
    case 10:
    case 40:
      return has(4);
    case 12:
    case 41:
      return has(6);
    case 13:
    case 42:
      return has(7);
    case 4:
      return has(98);
    case 62:
      return has(99);
    case 43:
    case 53:
      return knows(1) || knows(2) || knows(19) || knows(23);
    case 70:
      return knows(19) || knows(64);
    default:
      return 1;
  }
}

// Chance out of 15000 that a drawn skill of this worth is kept. Worth 0 gives 10000, worth 5 gives
// 5000 and worth 8 gives 2000. Worth 9 is lowered to 500, below the 1000 the formula would give,
// and worth 10 or more gets 250.
int SkillChance(int rank) {
  if (rank >= 10) return 250;
  if (rank == 9) return 500;
  return 10000 - 1000 * rank;
}

// Fills empty equip slots with acquired skills that are not yet equipped, in skill id order, until
// all six slots are full.
void EquipAcquiredSkills(int id) {
  CharacterProfile& p = CharacterProfiles[id];
  int place = 0;
  while (place < 6 && p.EquippedSkills[place] != 0) place++;
  for (int s = 1; s < kSkillRows - 2 && place < 6; s++) {
    if (CharacterSkillSets[id].Acquired[s] == 0) continue;
    int equipped = 0;
    for (int skill : p.EquippedSkills) equipped |= skill == s;
    if (equipped) continue;
    p.EquippedSkills[place] = s;
    while (place < 6 && p.EquippedSkills[place] != 0) place++;
  }
}

// Kit entries that IsItemId rejects give nothing. The name is copied so StoreItem gets its own
// copy.
void GiveItem(int id, int item) {
  if (!IsItemId(item)) return;
  ItemName name = ItemNames[item];
  StoreItem(id, kStoreEquipment, &name, &ItemTemplates[item]);
}

// One of n kits, each equally likely.
int DrawKit(int n) { return RollRandom(100 * n - 1) / 100; }

// Entry 2 has a spread of 130, entry 3 of 160 and the rest of 200. Green is scaled to 90% and blue
// to 80%, and entry 2 is darkened by a further 90%. Dark results are rolled again up to 100 times,
// and the last roll is kept. For example, r=g=b=100 gives 100, 90 and 80, a total of 270, which is
// kept.
void RollFaceColour(FacePaletteEntry& e, int entry) {
  const int spread = entry == 2 ? 130 : entry == 3 ? 160 : 200;
  e.On = 1;
  for (int tries = 0; tries < 100; tries++) {
    int r = 30 + RollRandom(spread);
    int g = 30 + RollRandom(spread);
    int b = 30 + RollRandom(spread);
    g = g * 90 / 100;
    b = b * 80 / 100;
    if (entry == 2) {
      r = r * 90 / 100;
      g = g * 90 / 100;
      b = b * 90 / 100;
    }
    e.Red = r;
    e.Green = g;
    e.Blue = b;
    if (r + g + b > 200) break;
  }
}

// A number clashes when another slot uses it, or when a registry row made on the same install
// (InstallIdA) uses it.
int NumberClashes(int id, int personalId) {
  for (int other = 1; other <= kMaxCharacterId; other++) {
    if (other != id && CharacterProfiles[other].PersonalId == personalId) return 1;
  }
  for (int e = 1; e < kRegistryClearedRows; e++) {
    const CharacterProfile& r = RegistryProfiles[e];
    if (r.PersonalId == personalId && r.CreatorInstallIdA == SystemRecord.InstallIdA) return 1;
  }
  return 0;
}

}  // namespace

// Stops early when no slot is free. If QuitFlag is set, it returns without placing the characters.
void CreateFreeCharacters(int scenario) {
  const int count = FreeCharacterCount(scenario);
  for (int i = 0; i < count; i++) {
    if (CreateRandomCharacter() == 0) break;
    if (QuitFlag == 1) return;
  }
  if (scenario == 1 || scenario == 2) PlaceScenarioFreeCharacters(scenario);
}

// Returns the new character's id, or 0 when no slot is free.
int CreateRandomCharacter() {
  const int id = FindFreeCharacterSlot();
  if (id == 0) return 0;
  AssignUniqueCharacterNumber(id);
  CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];
  p.Kind = 1;
  s.Status = 1;
  s.Life = 2;
  s.Level = 1;
  PlaceAtRandomBase(id);

  // Age starts at 16 plus a roll and a shift of -3 upward, and three extra rolls can each add up
  // to 10 more years.
  p.Gender = RollRandom(1000) >= 500 ? 1 : 0;
  p.Age = 16 + RollRandom(7);
  p.Age += RollRandom(6) - 3;
  if (RollRandom(1000) > 500) p.Age += RollRandom(10);
  if (RollRandom(1000) < 250) p.Age += RollRandom(10);
  if (RollRandom(1000) < 100) p.Age += RollRandom(10);

  p.Karma = 30 + RollRandom(50);
  if (RollRandom(800) >= 500) p.Karma += RollRandom(20) - 10;
  if (RollRandom(1200) >= 1000) p.Karma += RollRandom(20) - 10;
  if (RollRandom(1500) >= 1400) p.Karma += RollRandom(20) - 10;

  p.Pride = 3 + RollRandom(4);
  if (RollRandom(300) < 50) p.Pride += RollRandom(2) - 1;
  if (RollRandom(800) > 750) p.Pride += RollRandom(2) - 1;

  RollCharacterStats(id);
  RollCharacterClass(id);

  // Gender 1 gets odd speech types. Other characters get even ones, and a roll of 5 maps to 10
  // from age 45 and to 0 below it. A class-9 character has already been set to gender 1 at this
  // point.
  const int speech = RollRandom(5);
  if (p.Gender == 1) {
    p.SpeechType = 2 * speech + 1;
  } else {
    p.SpeechType = speech < 5 ? 2 * speech : (p.Age >= 45 ? 10 : 0);
  }

  p.OperationMode = 1;
  // The class has already added to the tendencies. The three are then raised one point at a time
  // at random until they sum to 100. Nothing is added when the class bonuses already reach 100.
  int32_t* tendencies[] = {&p.AttackTendency, &p.RecoveryTendency, &p.AssistTendency};
  int rest = 100 - (p.AttackTendency + p.RecoveryTendency + p.AssistTendency);
  for (int i = 0; i < 100 && rest > 0; i++) {
    (*tendencies[RollRandom(299) / 100])++;
    rest--;
  }

  // When this roll fails, RequiredPrestige is left unchanged.
  if (RollRandom(1000) > 250) {
    p.RequiredPrestige = RollRandom(3000);
    if (RollRandom(500) < 300) p.RequiredPrestige += RollRandom(1000);
    if (RollRandom(500) > 300) p.RequiredPrestige += RollRandom(1000);
    if (RollRandom(500) < 100) p.RequiredPrestige += RollRandom(1000);
    if (RollRandom(500) < 50) p.RequiredPrestige += RollRandom(1000);
  }

  GenerateCharacterName(id);
  GiveStartingEquipment(id);
  RollStartingSkills(id);
  RollFacePalette(id);
  GenerateCharacterLines(id);

  s.RecruitOffer = RollRandom(2000) < 1000 ? 1 : 0;
  // Karma was changed by the jitter above and by the class, so it is clamped last.
  ClampKarma(&p.Karma);
  return id;
}

void RollCharacterStats(int id) {
  if (!IsCharacterId(id)) return;
  CharacterProfile& p = CharacterProfiles[id];
  // Points start at 75 plus RollRandom(35), and four more rolls can each add up to 15.
  int points = 75 + RollRandom(35);
  if (RollRandom(1000) >= 700) points += RollRandom(15);
  if (RollRandom(800) < 400) points += RollRandom(15);
  if (RollRandom(400) > 200) points += RollRandom(15);
  if (RollRandom(200) > 100) points += RollRandom(15);

  p.BaseHp = 320;
  p.BaseAp = 80;
  for (int k = 0; k < 6; k++) *BaseStats(p, k) = 14;
  // k is 0 for HP (+20), 1 for AP (+5) and 2 to 7 for the six stats (+1). A lost draw keeps its
  // point but still counts toward the 1000-draw limit.
  for (int draw = 0; draw < 1000 && points > 0; draw++) {
    const int k = RollRandom(799) / 100;
    if (k == 0) {
      if (IsDrawLost(p.BaseHp, 600)) continue;
      p.BaseHp += 20;
    } else if (k == 1) {
      if (IsDrawLost(p.BaseAp, 120)) continue;
      p.BaseAp += 5;
    } else {
      int32_t* stat = BaseStats(p, k - 2);
      if (IsDrawLost(*stat, 32)) continue;
      (*stat)++;
    }
    points--;
  }
  // Three top-up passes raise low HP, AP and stats by small random amounts.
  for (int pass = 0; pass < 3; pass++) {
    if (p.BaseHp <= 600) p.BaseHp += 10 * RollRandom(10);
    if (p.BaseAp <= 120) p.BaseAp += 2 * RollRandom(15);
    for (int k = 0; k < 6; k++) {
      int32_t* stat = BaseStats(p, k);
      if (*stat < 30) *stat += RollRandom(8);
    }
  }

  int statSum = 0;
  for (int k = 0; k < 6; k++) statSum += *BaseStats(p, k);
  // Stronger starts get less growth. For HP 400, AP 100 and stats summing to 150, the value is
  // 2800 - 10*(20+20+150) = 900, minus RollRandom(100), with a floor of 50.
  p.GrowthPotential = 2800 - 10 * (p.BaseHp / 20 + p.BaseAp / 5 + statSum) - RollRandom(100);
  if (p.GrowthPotential < 50) p.GrowthPotential = 50;

  p.GrowthHp = 2 * p.BaseHp + RollRandom(p.BaseHp / 2);
  p.GrowthAp = p.BaseAp / 2 + RollRandom(p.BaseAp);
  for (int k = 0; k < 6; k++) {
    const int v = *BaseStats(p, k);
    *GrowthStats(p, k) = v * 150 / 100 + RollRandom(v * 150 / 100);
  }
  // Each base drops by 19% of its growth. For example, HP 400 with growth 900 becomes 400 - 171 =
  // 229.
  p.BaseHp -= p.GrowthHp * 19 / 100;
  p.BaseAp -= p.GrowthAp * 19 / 100;
  for (int k = 0; k < 6; k++) *BaseStats(p, k) -= *GrowthStats(p, k) * 19 / 100;

  // For age 25 the level is 5 + RollRandom(8) - 4, kept between 1 and 20.
  p.StartLevel = ClampRange(p.Age / 5 + RollRandom(8) - 4, 1, 20);
  CharacterStates[id].Level = p.StartLevel;
}

namespace {

// Scenarios from 3 on roll up to 8500, so the rare classes in the r >= 8000 branch come up more
// often. The bands are 1000 wide, except class 1 (1500) and class 11 (500).
void RollClassAndAdjustments(CharacterProfile& p, int id) {
  const int r = ScenarioState.ScenarioNumber >= 3 ? RollRandom(8500) : RollRandom(7999);
  if (r < 1500) {
    SetClass(id, 1);
    p.AttackTendency += RollRandom(30);
  } else if (r < 2500) {
    SetClass(id, 2);
    p.AttackTendency += RollRandom(10);
    p.AssistTendency += RollRandom(10);
  } else if (r < 3500) {
    SetClass(id, 3);
  } else if (r < 4500) {
    SetClass(id, 4);
    p.AttackTendency += RollRandom(30);
  } else if (r < 5500) {
    SetClass(id, 5);
    p.AttackTendency += RollRandom(30);
    p.Karma += RollRandom(10);
  } else if (r < 6500) {
    SetClass(id, 6);
    p.RecoveryTendency += RollRandom(30);
    p.AssistTendency += RollRandom(20);
    p.Karma += RollRandom(20);
  } else if (r < 7500) {
    SetClass(id, 7);
    p.AssistTendency += RollRandom(30);
  } else if (r < 8000) {
    SetClass(id, 11);
    p.AttackTendency += RollRandom(10);
    p.Karma -= RollRandom(10);
  } else {
    const int r2 = RollRandom(5000);
    if (r2 < 4000) {
      static const int kClasses[] = {10, 16, 12, 13};
      // r2 / 1000 picks 10, 16, 12 or 13 for r2 in 0-999, 1000-1999, 2000-2999 and 3000-3999.
      SetClass(id, kClasses[r2 / 1000]);
      p.AttackTendency += RollRandom(30);
      return;
    }
    const int r3 = RollRandom(3500);
    if (r3 < 1000) {
      SetClass(id, 15);
      p.AttackTendency += RollRandom(30);
    } else if (r3 < 2000) {
      SetClass(id, 14);
      p.AttackTendency += RollRandom(10);
      p.Karma -= RollRandom(20);
    } else {
      const int cls = RollRandom(1999) < 1000 ? 8 : 9;
      SetClass(id, cls);
      p.Karma += RollRandom(20);
      // Class 9 forces gender 1.
      if (cls == 9) p.Gender = 1;
    }
  }
}

}  // namespace

// The karma the class adds to is kept within its range.
void RollCharacterClass(int id) {
  if (!IsCharacterId(id)) return;
  CharacterProfile& p = CharacterProfiles[id];
  RollClassAndAdjustments(p, id);
  ClampKarma(&p.Karma);
}

void RollStartingSkills(int id) {
  if (!IsCharacterId(id)) return;
  CharacterProfile& p = CharacterProfiles[id];
  int32_t* acquired = CharacterSkillSets[id].Acquired;
  const int cls = p.StartClass;
  const ClassDefinition& c = ClassDefinitionOf(cls);
  // Each valid class skill is equipped in its own slot. A skill with positive Worth and a category
  // other than 2 may also be acquired at once.
  for (int i = 0; i < 6; i++) {
    const int skill = c.ClassSkills[i];
    if (!IsSkillId(skill)) continue;
    p.EquippedSkills[i] = skill;
    const SkillDefinition& d = SkillDefinitions[skill];
    if (d.Worth > 0 && d.Category != 2 && acquired[skill] == 0 && RollRandom(1000) > 700)
      acquired[skill] = 1;
  }

  // Extra random skills: usually none, sometimes one, rarely two or three.
  int extra = 0;
  if (RollRandom(1000) > 600) {
    extra = 1;
    if (RollRandom(1000) < 100) {
      extra = 2;
      if (RollRandom(1000) > 950) extra = 3;
    }
  }
  // Class 3 always gets at least one extra skill.
  if (cls == 3 && extra < 1) extra = 1;

  int firstTaken = 0;
  for (int draw = 0; draw < 100 && extra > 0; draw++) {
    const int skill = 1 + RollRandom(kMaxDrawnSkill);
    const SkillDefinition& d = SkillDefinitionOf(skill);
    if (d.Worth <= 0 || d.Category == 2 || d.Category == 3 || acquired[skill] != 0) continue;
    int chance = SkillChance(d.Worth);
    // Class 3 has double the chance until its first extra skill is kept.
    if (cls == 3 && !firstTaken) chance *= 2;
    // A skill whose equipment or skill prerequisite fails can't be kept from this draw.
    if (!MeetsSkillPrerequisite(id, skill)) chance = 0;
    if (RollRandom(15000) < chance) {
      acquired[skill] = 1;
      firstTaken = 1;
      extra--;
    }
  }
  // Skills acquired above fill whatever slots the class skills left empty.
  EquipAcquiredSkills(id);
}

void GiveStartingEquipment(int id) {
  if (!IsCharacterId(id)) return;
  static const int kFighterKits[5][3] = {{1, 2, 3}, {8, 2, 0}, {4, 2, 0}, {16, 2, 0}, {33, 2, 3}};
  static const int kArcherKits[4][3] = {{1, 9, 13}, {16, 9, 0}, {33, 9, 13}, {8, 9, 0}};
  static const int kFixedKits[17][3] = {
      {0, 0, 0},       {0, 0, 0},       {5, 6, 0},  {0, 0, 0},   {4, 2, 0},    {0, 0, 0},
      {5, 7, 0},       {34, 6, 0},      {0, 9, 13}, {0, 9, 14},  {34, 17, 35}, {0, 0, 0},
      {100, 102, 103}, {118, 102, 103}, {5, 6, 14}, {0, 6, 106}, {33, 9, 13},
  };
  const int cls = CharacterProfiles[id].StartClass;
  int kit[3] = {0, 0, 0};
  // Classes 1, 3 and 11 draw one of five fighter kits, class 5 one of four archer kits, and other
  // classes from 1 to 16 take their fixed row. Any other class gets nothing.
  if (cls == 1 || cls == 3 || cls == 11) {
    std::memcpy(kit, kFighterKits[DrawKit(5)], sizeof kit);
  } else if (cls == 5) {
    std::memcpy(kit, kArcherKits[DrawKit(4)], sizeof kit);
  } else if (cls >= 1 && cls <= 16) {
    std::memcpy(kit, kFixedKits[cls], sizeof kit);
    // Classes 8 and 9 get their unique item only if nobody owns it yet, otherwise a fixed
    // substitute.
    if (cls == 8) kit[0] = IsUniqueItemOwned(104) ? 47 : 104;
    if (cls == 9) kit[0] = IsUniqueItemOwned(105) ? 95 : 105;
    if (cls == 15) {
      static const int kFirst[] = {1, 34, 16, 8, 33};
      kit[0] = kFirst[RollRandom(499) / 100];
    }
  }
  for (int item : kit) GiveItem(id, item);
}

// Entry 1 is the skin. For r below 1300 it is switched off with all channels zero; otherwise it
// takes one of two fixed tones. Every other entry of the 12 gets a random colour.
void RollFacePalette(int id) {
  if (!IsCharacterId(id)) return;
  FacePaletteEntry* entries = CharacterFacePalettes[id].Entries;
  for (int e = 0; e < 12; e++) {
    if (e != 1) {
      RollFaceColour(entries[e], e);
      continue;
    }
    const int r = RollRandom(2200);
    FacePaletteEntry& skin = entries[1];
    if (r < 1300) {
      skin.Red = skin.Green = skin.Blue = 0;
      skin.On = 0;
    } else if (r < 2000) {
      skin.Red = 243;
      skin.Green = 222;
      skin.Blue = 193;
      skin.On = 1;
    } else {
      skin.Red = 223;
      skin.Green = 190;
      skin.Blue = 170;
      skin.On = 1;
    }
  }
}

// Draws numbers until one does not clash, stamping the creator install and the play clock on each
// try. After every 10000 clashes it pumps window messages and sleeps 30 ms. If the pump reports a
// quit, it sets QuitFlag and returns with the last number drawn.
void AssignUniqueCharacterNumber(int id) {
  if (!IsCharacterId(id)) return;
  CharacterProfile& p = CharacterProfiles[id];
  for (int clashes = 0;;) {
    p.PersonalId = 1000 + RollRandom(50000);
    p.CreatorInstallIdA = SystemRecord.InstallIdA;
    p.CreatorInstallIdB = SystemRecord.InstallIdB;
    // The last element counts seconds from the clock's Hours, Minutes and Seconds.
    const int32_t at[6] = {
        PlayClock.Year,   PlayClock.Month,
        PlayClock.Day,    PlayClock.Hour,
        PlayClock.Minute, PlayClock.Hours * 3600 + PlayClock.Minutes * 60 + PlayClock.Seconds};
    std::memcpy(p.CreatedAt, at, sizeof at);
    if (!NumberClashes(id, p.PersonalId)) return;
    if (++clashes % 10000 != 0) continue;
    if (PumpWindowMessages() == -1) {
      QuitFlag = 1;
      return;
    }
    Sleep(30);
  }
}
