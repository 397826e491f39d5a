// The drawn battle's set-up and finish: screen copy, intro, loads, backdrop,
// fighters' bodies and faces, entrances, and the releases at the end.
#pragma once

// The backdrop picture 0..13 for a division status, the terrain of its cell,
// the explored dungeon and floor; -1 for none.
int BattleBackdropNumber(int status, int terrain, int dungeon, int floor);
// The body's home on the field for a position 1..6 of a side; 0 for a bad position.
int BattleHomePosition(int side, int position, int* x, int* y);

// The entrance effect of a character: 201 for the two story characters,
// 157 for the ghostly, else 156.
int EntranceEffectId(int character);
// Moves the unit's body home (and there) for a position 1..6.
void SetBodyHome(int unit, int position);

// Set-up before the fighters are filled: screen copy, intro, music, loads,
// backdrop, an empty effect pool.
void StartDrawnBattle(int musicContext);
// The fighter's face slot and body at its home.
void PlaceDrawnFighter(int unit);
// After the fighters: the battle field shown, its entrance and the fighters'.
void EnterDrawnBattle();
// The finish: transitions, releases and the saved background back.
void CloseDrawnBattle();

void PlayBattleIntro();
// The effect images a battle shows (50 to 349) loaded and decoded, and the
// common images decoded, at once, as the intro does a share after each of
// its frames; an effect image kept from an earlier battle is used as it is
// unless its file has changed since.
void PrepareBattleImages();
void PlayFieldEntrance();
void StartUnitEntrances();
