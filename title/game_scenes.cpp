/*
 * Wires the game's scenes and subsystems together. RegisterGameScenes binds each scene id to its
 * handler and each background id to its drawing function, and points the dungeon layer's treasure,
 * exit, face and random-item hooks at higher-level code. InstallGame runs that registration once
 * and hands RegisterGameScenes to SetSceneInstaller. It then fills the hook variables and hook
 * structs through which the frame, model, battle, quest, story and world-event layers call upward.
 * It finishes by adding clear functions to MasterResets and WorldResets and registering the
 * strategy and dungeon saved tables. The small functions in the anonymous namespace adapt game
 * data to the shapes those hooks take.
 */
#include "title/game_scenes.h"

#include <cstdio>

#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/field_arts.h"
#include "com/com_turn.h"
#include "com/formation.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_saved_tables.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/encounters.h"
#include "dungeon/movement.h"
#include "dungeon/screen_parts.h"
#include "effects/arts/field_art_kit.h"
#include "effects/disband_burst.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/rift_effects.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/model_hooks.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "quest/quest_town.h"
#include "roster/character_detail.h"
#include "roster/division_formation.h"
#include "roster/division_items.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "roster/pickers.h"
#include "roster/placement.h"
#include "roster/roster_rules.h"
#include "story/battle_lines.h"
#include "story/demon_king.h"
#include "story/ending.h"
#include "story/speech.h"
#include "story/story_scenes.h"
#include "story/world_events.h"
#include "strategy/crafting.h"
#include "strategy/diplomacy.h"
#include "strategy/end_of_round.h"
#include "strategy/field_actions.h"
#include "strategy/map_screen.h"
#include "strategy/modification_screen.h"
#include "strategy/movement.h"
#include "strategy/organise.h"
#include "strategy/personnel_screens.h"
#include "strategy/play_tables.h"
#include "strategy/recruit.h"
#include "strategy/save_load_screen.h"
#include "strategy/system_menu.h"
#include "strategy/turn_scheduler.h"
#include "title/free_characters.h"
#include "title/scenario_start.h"
#include "title/title_scene.h"
#include "title/treasures.h"

namespace {

// Gives the character's name for a speaker id; any id that IsCharacterId rejects gives nullptr
// instead of reading CharacterNames out of range.
const char* SpeakerName(int speaker) {
  return IsCharacterId(speaker) ? CharacterNames[speaker].Text : nullptr;
}

// A summon in a dungeon: the party panel's faces again.
void ReloadDungeonFaces(int division) {
  // Only the dungeon scene with this very division exploring reloads; a summon in any other scene,
  // or into another division, leaves the loaded faces as they are.
  if (SceneId == kSceneDungeon && ExploringDivision() == division) LoadDivisionFaces(division);
}

int SpeakerPortrait(int faceSlot) {
  // Reads column 1 of the face-slot row; a slot outside 0..kFaceSlotRows-1, such as -1, gives -1
  // without touching FaceSlots.
  return faceSlot >= 0 && faceSlot < kFaceSlotRows ? FaceSlots[faceSlot][1] : -1;
}

// Rebuilds the known recipes and then the organisable classes, passing the same quiet flag to
// both.
void RefreshPlayerTables(int quiet) {
  UpdateKnownRecipes(quiet);
  UpdateOrganisableClasses(quiet);
}

// Handler of kSceneTurn: the player's country gets the interactive map turn, and every other
// country gets the computer's turn.
void RunActingCountryTurn() {
  if (CurrentCountry == ScenarioState.PlayerCountry) {
    RunPlayerMapTurn();
  } else {
    RunComCountryTurn();
  }
}

// A file the game could not read or write: told on the terminal too, since the
// screen behind the notice may be black.
void ShowFileNotice(const char* text) {
  // The terminal gets the text converted from Shift JIS to UTF-8, while the notice receives the
  // text unconverted.
  std::fprintf(stderr, "%s\n", SjisToUtf8(text).c_str());
  ShowNotice(text);
}

}  // namespace

// InstallGame hands this function to SetSceneInstaller, so scene and background registrations
// belong here, and every call sets them all again.
void RegisterGameScenes() {
  static const SceneEntry kScenes[] = {
      {kSceneTurn, RunActingCountryTurn},   {kSceneScheduler, ScheduleNextTurn},
      {kSceneDungeonEntry, EnterDungeon},   {kSceneDungeon, RunDungeonScreen},
      {kSceneQuestStart, StartQuestMode},   {kSceneQuestTown, RunQuestTown},
      {kSceneReturnToTitle, ReturnToTitle}, {kSceneTitle, RunTitleScene},
      {kSceneEnding, RunGameClearedScene},
  };
  for (const SceneEntry& s : kScenes) RegisterSceneHandler(s.Scene, s.Handler);
  RegisterSceneBackground(kBackgroundStrategyMap, DrawStrategyBackground);
  RegisterSceneBackground(kBackgroundBattle, DrawBattleBackground);
  RegisterSceneBackground(kBackgroundDungeon, DrawDungeonBackground);
  RegisterSceneBackground(kBackgroundQuestTown, DrawQuestTownBackground);
  // The dungeon-side hooks are set here rather than in InstallGame, so each call of
  // RegisterGameScenes points them back at treasure creation, leaving by an art, face reloads and
  // the random item skill, bonus and art code.
  RegisterDungeonPlace(CurrentDungeonPlace);
  EncounterTreasureHook = CreateTreasure;
  LeaveDungeonByArtHook = LeaveDungeon;
  DungeonFacesChangedHook = ReloadDungeonFaces;
  AddRandomItemSkillHook = AddRandomItemSkill;
  GetAreaTreasureLevelHook = GetAreaTreasureLevel;
  AddRandomItemBonusHook = AddRandomItemBonus;
  AddRandomItemArtHook = AddRandomItemArt;
}

void InstallGame() {
  // A function-local static, so only the first call in the process installs anything.
  static bool installed = false;
  if (installed) return;  // a test's own handlers stay until RestoreSceneHandlers
  installed = true;
  // The installer is handed over before the first registration runs, so both go through
  // RegisterGameScenes.
  SetSceneInstaller(RegisterGameScenes);
  RegisterGameScenes();
  // After each scene frame the map scroll is clamped.
  SceneFrameDoneHook = ClampMapScroll;
  SpeakerNameHook = SpeakerName;
  LoadSpeakerFaceHook = LoadCharacterFace;
  FreeSpeakerFaceHook = FreeFaceSlot;
  SpeakerPortraitHook = SpeakerPortrait;
  // The model layer calls roster, battle, map and file-notice code through these fields; Notice
  // goes through ShowFileNotice, so file errors reach stderr as well as the screen.
  ModelHooks.ClampCharacterStats = ClampCharacterStats;
  ModelHooks.DisbandDivision = DisbandDivision;
  ModelHooks.ResetDivisionPositions = ResetDivisionPositions;
  ModelHooks.AssignBattleLines = AssignBattleLines;
  ModelHooks.RefreshPlayerTables = RefreshPlayerTables;
  ModelHooks.MapLoaded = BuildMapImages;
  ModelHooks.IsUniqueItemOwned = IsUniqueItemOwned;
  ModelHooks.Notice = ShowFileNotice;
  ModelHooks.Progress = ShowProgress;
  // The calls of the lower libraries up into the higher ones.
  ApplyDamageHitHook = ApplyDamageHit;
  ApplySupportHitHook = ApplySupportHit;
  CollectAreaTargetsHook = PickRandomAreaTarget;
  DisbandBurstHook = SpawnDisbandBurst;
  CanReorganiseCommonHook = CanReorganiseCommon;
  ChooseReorganisationClassHook = ChooseReorganisationClass;
  RunBattleFramesHook = RunBattleFrames;
  // EndingHooks, QuestHooks, RevivalHooks and WorldEventHooks are structs of function pointers
  // filled field by field; any field not assigned here keeps whatever value it already had.
  EndingHooks.ClearEffects = ClearAllEffects;
  EndingHooks.RunEffectLayer = RunEffectLayer;
  EndingHooks.ReleaseDungeon = ReleaseDungeonForEnding;
  RunDungeonFramesHook = RunDungeonFrames;
  EnterAdjacentBaseHook = EnterAdjacentBase;
  UseArtsOnFieldHook = UseArtsOnField;
  RecoverWithRpHook = RecoverWithRp;
  ReviveCharacterHook = ReviveCharacter;
  RunSaveLoadScreenHook = RunSaveLoadScreen;
  RunSettingsScreenHook = RunSettingsScreen;
  QuestHooks.DrawDivisionPanel = DrawDivisionPanel;
  QuestHooks.LoadDivisionFaces = LoadDivisionFaces;
  QuestHooks.ResumeExploration = ResumeSavedExploration;
  QuestHooks.RunSettingsScreen = RunSettingsScreen;
  QuestHooks.RunModification = RunQuestModification;
  QuestHooks.LoadDungeonMap = LoadDungeonMap;
  QuestHooks.CenterDungeonCamera = CenterDungeonCamera;
  QuestHooks.RenewDungeonEncounters = RenewDungeonEncounters;
  QuestHooks.ReleaseDungeonTileset = ReleaseDungeonTileset;
  QuestHooks.ClearAllEffects = ClearAllEffects;
  QuestHooks.RollCharacterStats = RollCharacterStats;
  QuestHooks.AssignUniqueCharacterNumber = AssignUniqueCharacterNumber;
  RunDelegatedComBaseHook = RunDelegatedComBase;
  RegenerateDungeonTreasuresHook = RegenerateDungeonTreasures;
  SaySituationLineHook = SaySituationLine;
  MapViewKeysHook = HandleMapViewKeys;
  UseArtOutsideBattleHook = UseArtOutsideBattle;
  ChooseUserAndTargetHook = ChooseUserAndTarget;
  PickDivisionMembersHook = PickDivisionMembers;
  SeparateDivisionsFromBasesHook = SeparateDivisionsFromBases;
  RevivalHooks.StartRiftEffects = StartRiftEffects;
  RevivalHooks.AnnexCountry = AnnexCountry;
  WorldEventHooks.AddMonsterToDivision = AddMonsterToDivision;
  WorldEventHooks.BuildMoveCostMap = BuildMoveCostMap;
  WorldEventHooks.CreateGarrisons = CreateGarrisons;
  WorldEventHooks.RecruitUnique = RecruitUnique;
  // Four clear functions join MasterResets (dungeon master tables, quest shop, face-slot marks,
  // move maps) and five join WorldResets (battle records, effect records, strategy play tables,
  // exploration tables, map animation).
  MasterResets.Add(ClearDungeonMasterTables);
  MasterResets.Add(ClearQuestShop);
  MasterResets.Add(ClearFaceSlotMarks);
  MasterResets.Add(ClearMoveMaps);
  WorldResets.Add(ClearBattleRecords);
  WorldResets.Add(ClearEffectRecords);
  WorldResets.Add(ClearStrategyPlayTables);
  WorldResets.Add(ClearExplorationTables);
  WorldResets.Add(ResetMapAnimation);
  // The strategy's and the dungeon's tables are registered for saving after the reset lists are
  // filled.
  RegisterStrategySaveTables();
  RegisterDungeonSaveTables();
}
