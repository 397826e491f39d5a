// The story scenes of the campaign scenarios: their scripts and casts, and
// the scene operations the dispatcher and the fall of a country call.
#pragma once

// One scene's script (scene_runner.h) and the names of its cast, split by
// spaces: "P12" the character of personal id 12, others the scene's extras.
struct StorySceneScript {
  int Flag;
  const char* Cast;
  const char* Script;
};
// Every scripted story scene, by flag; nullptr past the last.
const StorySceneScript* StorySceneScriptAt(int index);
// The script of the flag's scene; nullptr when the flag has none.
const StorySceneScript* FindStorySceneScript(int flag);
// The text table's key prefix of a flag's scene ("story.301").
void StorySceneKeyPrefix(int flag, char (&out)[16]);

void PlayScenario1OpeningScene();
void PlayBanditRumourScene();
void PlayScenario2OpeningScene();
void PlayAllyCoupScene();
void PlayAllianceProposalScene();
void PlayNewAllianceScene();
void RunDemonKingRevival();
// The opening of a story country of scenario 3 (3, 1, 4, 5, 6, 7 or 8).
void PlayScenario3OpeningScene(int country);
void PlayOldRetainerDeathScene();

// Sets the flags of every scene that opens a new game (301, 303 and the
// openings of scenario 3), as if they had played: for set-ups that test
// something else.
void MarkOpeningScenesPlayed();

// Templates of the country-5 council's four extras, in the order they speak
// for: the war party's retainer, then the three of the surrender party.
constexpr int kCouncilExtraTemplates[4] = {31, 21, 41, 51};
constexpr int kCouncilSounds[3] = {52, 54, 55};

// The map's push of field divisions off the other side's bases (registered
// by the game).
extern void (*SeparateDivisionsFromBasesHook)(int a, int b);
