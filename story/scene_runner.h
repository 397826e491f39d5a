// The story scenes' player: a short script of presentation steps over the
// live map (music, centring, narration notices, conversations in speech
// bubbles, pauses and sounds), its texts read from the event text table.
#pragma once

// A name the script uses for a speaker ("P12", "W") and the character who
// plays him; 0 for one not in play, whose lines are left out.
struct SceneActor {
  const char* Name;
  int Character;
};

// The cast of a scene as actors, from its names split by spaces: "P<n>" the
// character of personal id n (0 when not in play), the rest from the extras.
struct SceneCast {
  SceneActor actors[12];
  char names[12][8];
  int count = 0;

  explicit SceneCast(const char* list, const SceneActor* extras = nullptr, int extraCount = 0);
};

// The script, tokens split by spaces:
//   m13        music code 13 (PlayContextMusic)
//   cP3        the field map centred on P3's base, one frame shown
//   f          one scene frame;  w10  ten scene frames
//   n4         the next four narration notices
//   s52        sound effect 52
//   {          a conversation part: its cast first, "P4@2" at place 2,
//              "P3@250,200,0" at x 250, y 200, type 0; then ":" and the lines
//   P12 P1!    a line of P12, a shout of P1; "P19+P20!" both together
//   }          the part's end: every bubble cleared
// Line k of the script (counting every speaker of a joint line) says the text
// "PREFIX.k", narration k the text "PREFIX.nk". Answers the lines shown.
int PlaySceneScript(const char* keyPrefix, const char* script, const SceneActor* actors,
                    int actorCount);

// What a script holds, without playing it: its lines and narrations, or -1
// in *lines when the script does not parse (a name without an actor, a line
// outside a part, an unknown step).
void CountSceneScript(const char* script, const SceneActor* actors, int actorCount, int* lines,
                      int* narrations);
