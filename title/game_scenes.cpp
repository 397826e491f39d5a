#include "title/game_scenes.h"

#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "com/com_turn.h"
#include "dungeon/dungeon_scene.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/sound.h"
#include "model/scenario_state.h"
#include "quest/quest_town.h"
#include "story/ending.h"
#include "strategy/map/map_view.h"
#include "strategy/map_screen.h"
#include "strategy/turn_scheduler.h"
#include "title/title_scene.h"
#include "title/treasures.h"

namespace {

void RunActingCountryTurn() {
  if (CurrentCountry == ScenarioState.PlayerCountry) {
    RunPlayerMapTurn();
  } else {
    RunComCountryTurn();
  }
}

}  // namespace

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
  RegisterDungeonPlace(CurrentDungeonPlace);
  AddRandomItemSkillHook = AddRandomItemSkill;
  GetAreaTreasureLevelHook = GetAreaTreasureLevel;
  AddRandomItemBonusHook = AddRandomItemBonus;
  AddRandomItemArtHook = AddRandomItemArt;
}
