// The quest party's way into the quest cave and back to the town.
#pragma once

// The town's exploration screen: "探索開始" and "中継地点".
void RunExplorationStart();
// Sends the operated party in: mode 0 at the entrance (the dungeon entry
// scene follows), 1 straight onto the relay point.
void StartPartyExploration(int mode);
// 1 when the relay point names a floor 0..19 and a room of it.
int HasRelayPoint();
// Ends the quest party's exploration and goes back to the quest town.
void ReturnPartyToTown();
// The floor's music and tile set after the quest party changed floors, and
// the cave's encounters renewed every third floor change.
void UpdateDungeonFloorMusic();
