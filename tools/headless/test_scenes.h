// Test screens of the transitions: scenario 1's world set up without the
// title, then the transitions played over it; the program ends after.
#pragma once

// Field view on country 1's capital; for kinds 0 to 8: 5 frames of map, the
// out-half, PlayTransitionIn.
void RunTransitionTestScene();
// The world of these test screens: scenario 1 set up for country 1 without
// the title, the field view on its capital.
void SetUpTestWorld();
// The same world with division 1 exploring dungeon 4 in room 1: 5 frames,
// the fall, PlayTransitionIn.
void RunFallTestScene();
// Scenario 1's characters as battle bodies: the body gallery's pages, each
// closed by the script; then the program ends.
void RunBodyTestScene();
// Speech bubbles over scenario 1's map: a face-off of two sovereigns line by
// line (the second style last), a portrait message, then the aide's
// turn-start message; each closed by the script; then the program ends.
void RunSpeechTestScene();
// Arts shown directly over twelve of scenario 1's fighters: the art
// gallery's pages, each closed by the script; then the program ends.
// Then one line a kind page: "art kind= shown= hits= applied= twice= left=
// frames=". The kind pages play at ArtTestBattleAnimation (0-5; -1 keeps the
// settings file's).
void RunArtTestScene();
extern int ArtTestBattleAnimation;
// A new game of scenario 1 for country 1, as the title starts it, in the
// tactics turn: division 1 on the first of two neighbouring plain cells
// nearest its home (away from the map's edges), country 9's division 2 on the
// other, the field view centred there. 1 when set up, 0 when the game did not
// start, -1 when the divisions cannot be placed (nothing was changed).
int SetUpAttackTestScene();
// Two neighbouring open plain cells in a row, far from the map's edges,
// nearest to the cell home; the first, or 0 when the map has none.
int FindOpenPlainPair(int home);
// The attacker on the cell and the defender on the one to its right, in the
// tactics turn, the flat field view centred there, the attacker the last
// commanded division: the attack set-up's clicks apply.
void PlaceAttackPair(int attacker, int defender, int cell);
// The division on the cell in the tactics turn, not yet acted, the flat field
// view centred there, the last commanded division.
void PlaceCommandedDivision(int division, int cell);
// A new game of scenario 1 for country 1 in the tactics turn with division 1
// on the entrance of dungeon 4 (cell 3558), not sent in: its field command
// offers "潜入". 1, 0 or -1 as for the attack.
int SetUpInfiltrateTestScene();
// The same with a monster band (country 199) on the right in place of
// country 9's division: robbers 512 (leader), 505 and 505 and the beast 514
// in member slots 0..3. The band's division, 0 or -1 as for the attack.
int SetUpMonstersTestScene();
// The members of a division made far stronger (base Hp x4, the other base
// stats +60, recalculated and healed): the attack set-up's winning side.
void StrengthenDivision(int division);
// A new game of scenario 1 for country 1 with division 1 going into dungeon 4
// (base 120's cell) in the tactics turn, exploring at once; 1, 0 or -1 as for
// the attack.
int SetUpDungeonTestScene();
// The same for dungeon D (scenario 1 for dungeon 4, else 3) through its first
// base, the division's stored place floor and room (floor -1: the entrance).
int SetUpDungeonStart(int dungeon, int floor, int room);
// Country 1's division on a dungeon's cell in the tactics turn, sent in to
// explore: the exploration phase, with the dungeon's entry the next scene.
void SendDivisionExploring(int division, int cell);
