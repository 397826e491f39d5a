/*
 * Plays a quest headlessly: it starts scenario 6 as the quest guild, builds a party of created
 * characters, raises and arms them from the quest shop, then fights every wandering encounter set
 * on one floor of the quest cave. WalkQuestCave drives the steps in order, and any failed step
 * returns the outcome counted so far. FightAutomatically is installed as the encounter battle hook
 * so each fight runs without prompts, and it leaves the result in gResult. Between fights
 * RecoverAtCamp spends recovery points, and a defeated party goes back to town and ends the walk.
 */
#include "tools/headless/quest_cave_run.h"

#include <cstdio>

#include "battle/battle_flow.h"
#include "com/com_equipment.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "quest/character_editor.h"
#include "quest/quest_party.h"
#include "quest/quest_return.h"
#include "quest/quest_shop.h"
#include "quest/quest_tavern.h"
#include "quest/quest_town.h"
#include "roster/class_change.h"
#include "roster/equipment_rules.h"
#include "roster/roster_rules.h"
#include "strategy/field_actions.h"
#include "title/title_scene.h"
#include "tools/headless/final_battle_run.h"
#include "tools/headless/story_steps.h"

namespace {

constexpr int kCandidateRows = 100;
constexpr int kBattleWon = 1;

// The base values (0 Hp .. 7 Com) a player raises for a class: its
// fighting stats, in the order the points go round.
struct ClassPlan {
  int Class;
  // Only the first Count entries are read.
  int Stats[3];
  int Count;
};
// For example, class 2 has Count 2, so points alternate between base values 1 and 6.
constexpr ClassPlan kPlans[] = {
    {1, {0, 2, 3}, 3}, {3, {0, 2, 3}, 3}, {5, {0, 2, 3}, 3},
    {2, {1, 6}, 2},    {6, {1, 6}, 2},    {4, {4, 5}, 2},
};

const ClassPlan& PlanFor(int cls) {
  for (const ClassPlan& p : kPlans) {
    if (p.Class == cls) return p;
  }
  // A class with no plan falls back to class 3's plan.
  return kPlans[1];
}

int IsListed(int character, int cls) {
  static ListEntry list[kCandidateRows];
  ListState view{};
  ListClassChangeCandidates(character, list, &view);
  // The scan stops at the first row whose first column is 0, or after 100 rows.
  for (int i = 0; i < kCandidateRows && list[i][0] != 0; i++) {
    if (list[i][0] == cls && list[i][1] == 0) return 1;
  }
  return 0;
}

// The pool slot of the best item of the type the character can wear and the
// fund can pay; -1 when there is none.
int BestPoolItem(int character, int type, int fund) {
  int chosen = -1, best = 0;
  for (int s = 0; s < kQuestShopSlots; s++) {
    const ItemRecord& item = QuestShopItems[s];
    if (item.ItemId == 0 || ItemDefinitionOf(item.ItemId).Type != type) continue;
    if (ItemDefinitions[item.ItemId].Price > fund || !CanEquipItem(character, item)) continue;
    const int score = ScoreItemForCharacter(character, item, type);
    // The score must be strictly greater to replace the choice, so on a tie the lower shop slot
    // wins.
    if (chosen < 0 || score > best) chosen = s, best = score;
  }
  return chosen;
}

int HoldsWeapon(int character) {
  for (int s = 0; s < 4; s++) {
    const int type = ItemDefinitionOf(CharacterEquipmentSets[character].Slots[s].ItemId).Type;
    // A character counts as armed when any of its four slots holds an item of type 1 to 7.
    if (type >= 1 && type <= 7) return 1;
  }
  return 0;
}

// The awareness of the encounter being fought: the prompt's automatic battle
// passes it as the surprise.
int gAwareness = 0;
int gResult = 0;

int FightAutomatically(int attacker, int defender, int kind, int, int, int music) {
  // The two unnamed arguments are dropped, and gAwareness is passed in their place. gResult keeps
  // the result for WalkQuestCave to read once RunDungeonEncounter returns.
  gResult = RunBattle(attacker, defender, kind, 1, gAwareness, music);
  return gResult;
}

// Between battles the party spends its recovery points on whoever is below
// half his Hp, the worst first, as a player at the camp menu would.
void RecoverAtCamp(int party) {
  Division& d = Divisions[party];
  while (d.Rp > 0) {
    int worst = -1;
    int64_t worstShare = 0;
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      const int m = d.Members[slot];
      if (!IsCharacterId(m) || m == 0) continue;
      const CharacterState& s = CharacterStates[m];
      // The Hp share is a percentage: Hp 30 of MaxHp 80 gives 37. A MaxHp of 0 counts as 100, so
      // that member is never healed.
      const int64_t share = s.MaxHp > 0 ? int64_t{s.Hp} * 100 / s.MaxHp : 100;
      if (share < 50 && (worst < 0 || share < worstShare)) worst = slot, worstShare = share;
    }
    // Healing stops once no member is below 50 percent, even if points are left.
    if (worst < 0) return;
    HealMember(party, worst);
  }
}

// A room of the floor with a wall code, the first; 0 when none.
int FirstRoomOf(int floor) {
  // The floor's first 196 cells are scanned. A return of 0 means either cell 0 or no room at all.
  for (int r = 0; r < 196; r++) {
    if (DungeonCells[floor][r].WallCode > 0) return r;
  }
  return 0;
}

int StartNewQuest() {
  TitleChoice choice{};
  choice.Scenario = 6;
  choice.PlayerCountry = kQuestGuild;
  RunNewGame(&choice);
  if (QuitFlag != 0 || SceneId != kSceneQuestStart) return 0;
  StartQuestMode();
  return QuitFlag == 0 && SceneId == kSceneQuestTown;
}

}  // namespace

int MakeQuestCharacter(int cls) {
  int bounds[kEditorBaseBounds];
  int bonus = StartNewCharacter(kEditorWorkSlot, bounds);
  const ClassPlan& plan = PlanFor(cls);
  // Points go round the plan one at a time until the class is offered or the bonus runs out. For
  // the {0,2,3} plan, turns 0, 1, 2 and 3 raise base values 0, 2, 3 and 0.
  for (int turn = 0; bonus > 0 && !IsListed(kEditorWorkSlot, cls); turn++)
    StepBaseValue(kEditorWorkSlot, plan.Stats[turn % plan.Count], 1, &bonus, bounds);
  if (!IsListed(kEditorWorkSlot, cls)) cls = 3;  // always offered
  // Any points left after the class is offered are still spent in the plan's order.
  for (int turn = 0; bonus > 0; turn++)
    StepBaseValue(kEditorWorkSlot, plan.Stats[turn % plan.Count], 1, &bonus, bounds);
  CharacterStates[kEditorWorkSlot].Class = cls;
  ApplyCreationChoices(kEditorWorkSlot, 0);
  // The finished character is placed under a new id, and the editor's work slot is then cleared.
  const int id = PlaceCreatedCharacter(kEditorWorkSlot);
  DeleteCharacter(kEditorWorkSlot);
  return id;
}

int ArmFromQuestShop(int character) {
  if (!IsCharacterId(character) || character == 0) return 0;
  const int guild = ScenarioState.PlayerCountry;
  int bought = 0;
  // Only empty slots are filled, and the wanted type is asked for again on each pass.
  for (int slot = 0; slot < 4; slot++) {
    if (CharacterEquipmentSets[character].Slots[slot].ItemId != 0) continue;
    const int type = TypeForEmptySlot(character);
    const int pool = BestPoolItem(character, type, Countries[guild].Fund);
    if (pool < 0) continue;
    const int item = QuestShopItems[pool].ItemId;
    if (NeedsFreeSlotToEquip(character, slot, item)) continue;
    // A bought item is found in the guild's storehouse and equipped from there. A failed purchase
    // or lookup leaves the slot empty.
    if (!BuyQuestShopItem(QuestShopEntry{item, 0, pool, 1, {}})) continue;
    const int stored = FindStorehouseItem(guild, item, 1);
    if (stored < 0) continue;
    EquipItem(character, slot, guild, stored, kItemSourceStorehouse);
    bought++;
  }
  // Stats are recalculated once, after all four slots have been tried.
  RecalculateCharacter(character, 1);
  return bought;
}

QuestCaveOutcome WalkQuestCave(const QuestCaveOptions& options, FILE* out) {
  QuestCaveOutcome o;
  if (!StartNewQuest()) return o;
  int draft[kPartyDraftEntries] = {};
  for (int i = 0; i < options.Size && i < kPartyDraftEntries; i++) {
    draft[i] = MakeQuestCharacter(kQuestCaveClasses[i]);
    // A single character that cannot be made aborts the run before any party exists.
    if (draft[i] == 0) return o;
  }
  ScenarioState.OperatedParty = 0;
  const int party = CreateParty(draft);
  if (party == 0) return o;
  ScenarioState.OperatedParty = party;
  // Members are armed and filled to full Hp and Ap only after the level is raised, so they start
  // at the raised maxima.
  RaisePartyLevel(party, options.Level);
  for (int m : Divisions[party].Members) {
    if (!IsCharacterId(m) || m == 0) continue;
    o.Party++;
    ArmFromQuestShop(m);
    o.Armed += HoldsWeapon(m);
    CharacterState& s = CharacterStates[m];
    s.Hp = s.MaxHp;
    s.Ap = s.MaxAp;
    if (out != nullptr) {
      std::fprintf(out, "member %d class=%d lv=%d pos=%d hp=%d items=", m, s.Class, s.Level,
                   s.Position, s.MaxHp);
      for (int slot = 0; slot < 4; slot++)
        std::fprintf(out, "%s%d", slot > 0 ? "," : "",
                     CharacterEquipmentSets[m].Slots[slot].ItemId);
      std::fprintf(out, "\n");
    }
  }
  StartPartyExploration(0);
  EnterDungeon();
  if (SceneId != kSceneDungeon) return o;
  Division& d = Divisions[party];
  const int floor = options.Floor;
  // A party that is not on the requested floor is moved to that floor's first room.
  if (d.Floor != floor) {
    d.Floor = floor;
    d.FloorCell = FirstRoomOf(floor);
    CurrentFloor = floor;
  }
  EncounterBattleHook = FightAutomatically;
  for (int r = 1; r <= kLastWanderingEncounter; r++) {
    const int32_t* w = DungeonEncounters[r].Words;
    // Only encounters of the quest cave on this floor are fought, in their record order.
    if (w[kEncounterDungeon] != kQuestCave || w[kEncounterFloor] != floor) continue;
    const int group = w[kEncounterGroup];
    char monsters[64] = "";
    int at = 0;
    for (int i = 0; i < 6 && group == 1; i++) {
      if (w[kEncounterTemplates + i] == 0) continue;
      // The snprintf return values add up in at, so templates are appended comma-separated. Only
      // group 1 lists its monsters.
      at += std::snprintf(monsters + at, sizeof monsters - at, "%s%d", at > 0 ? "," : "",
                          w[kEncounterTemplates + i]);
    }
    RecoverAtCamp(party);
    // The party is set on the encounter's cell, and gAwareness is set before the encounter so the
    // hook can pass it.
    d.FloorCell = w[kEncounterCell];
    gAwareness = w[kEncounterAwareness];
    // Resetting gResult means an encounter that fights no battle counts as not won.
    gResult = 0;
    RunDungeonEncounter(r, 1, 1);
    o.Battles++;
    // A battle counts as won only when the result is 1 and the party is not defeated.
    const int won = gResult == kBattleWon && !IsDivisionDefeated(party);
    o.Won += won;
    if (out != nullptr)
      std::fprintf(out, "quest battle=%d floor=%d group=%d result=%d aware=%d monsters=%s\n",
                   o.Battles, floor, group, gResult, gAwareness, group == 1 ? monsters : "-");
    if (IsDivisionDefeated(party)) {
      ReturnPartyToTown();  // the guild pays with its gold
      break;
    }
  }
  EncounterBattleHook = nullptr;
  return o;
}

void RunQuestCaveScene(const QuestCaveOptions& options) {
  const QuestCaveOutcome o = WalkQuestCave(options, stdout);
  std::printf("quest-cave party=%d level=%d battles=%d won=%d floor=%d\n", o.Party, options.Level,
              o.Battles, o.Won, options.Floor);
  QuitFlag = 1;
}
