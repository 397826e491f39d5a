// The drawn steps around a turn: the start-skill glow, the ready poses of the
// waiting fighters, the marks of special moves, the cover step, the walk home
// after an action and the victory line. Drawn battles only.
#pragma once

constexpr int kFirstStartSkill = 136;
constexpr int kLastStartSkill = 140;
constexpr int kVictoryLine = 16;

// Tint of the glow after the start skills, by the last one applied; 0 for a
// skill that is none of them.
int StartSkillTint(int skill);
// The glow over the unit's body for its start skills (lastSkill the last one
// applied); its record, or kNoEffect.
int SpawnStartSkillGlow(int unit, int lastSkill);

// Pose of a fighter waiting for its turn, by its command and state.
int ReadyPose(int unit);
// Every fighter with a body other than the actor takes its ready pose.
void ShowReadyPoses(int actor);

// The burst of a special move (28, burstParam1 its camera mode) and the
// move's label (14 with the effect image) at the unit.
void MarkSpecialMove(int unit, int labelImage, int burstParam1);
// A coverer stepping in front of the covered fighter; waits until it stands.
void StartCoverStep(int coverer, int covered);

// After an action: fighters off their homes walk back (a coverer by the cover
// step), the downed lie down; waits while anybody walks. 1 when somebody walked.
int WalkFightersHome();
// The actor's victory line when the other side has nobody standing.
void CheckVictoryLine(int actor);
// Waits for the effects of an action as the animation setting says; 1 when the
// player clicked or pressed a key meanwhile.
int WaitForActionEffects();
