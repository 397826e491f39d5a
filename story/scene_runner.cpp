/*
 * Plays or counts the story scenes' scripts. SceneCast turns a space-separated name list into
 * actors, with "P<n>" looked up by personal id and other names taken from the extras.
 * PlaySceneScript and CountSceneScript both run ScriptWalk::Run over the same tokens. With play
 * on, it places bubbles, shows each line and narration by its key, and plays music, sounds and
 * frames. With play off, it only advances the counters, so both walks number the keys the same
 * way. Every speaker of a line takes a key even when he has no bubble, so an absent actor never
 * shifts the keys that follow.
 */
#include "story/scene_runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "story/event_texts.h"

// Takes at most 12 names of at most 7 bytes each, so each fits its 8-byte row with its terminator.
SceneCast::SceneCast(const char* list, const SceneActor* extras, int extraCount) {
  const char* p = list;
  while (*p != 0 && count < 12) {
    while (*p == ' ') p++;
    int n = 0;
    while (p[n] != 0 && p[n] != ' ' && n < 7) n++;
    if (n == 0) break;
    std::memcpy(names[count], p, n);
    names[count][n] = 0;
    int id = 0;
    // A "P" name reads the digits after it, so "P12" looks up personal id 12. A character not in
    // play leaves the id at 0.
    if (names[count][0] == 'P') {
      id = FindCharacterByPersonalId(std::atoi(names[count] + 1));
    } else {
      // Unmatched names stay 0, and if several extras share a name the last one wins.
      for (int e = 0; e < extraCount; e++) {
        if (std::strcmp(extras[e].Name, names[count]) == 0) id = extras[e].Character;
      }
    }
    // The actor's Name points into this cast's own names array.
    actors[count] = {names[count], id};
    count++;
    p += n;
  }
}

namespace {

// The standard places of a conversation: x, y and bubble type.
const int kPlaces[6][3] = {{0, 0, 0},    {100, 150, 0}, {700, 300, 1},
                           {60, 100, 0}, {740, 350, 1}, {780, 400, 1}};

// Splits on spaces and newlines only. Runs of separators add no empty token, so "m14  cP1" gives
// "m14" and "cP1".
std::vector<std::string> Tokens(const char* script) {
  std::vector<std::string> out;
  std::string word;
  for (const char* p = script;; p++) {
    if (*p == ' ' || *p == '\n' || *p == 0) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      if (*p == 0) break;
    } else {
      word += *p;
    }
  }
  return out;
}

// The actor of a name, its index; -1 for a name the scene does not know.
int ActorIndex(const std::string& name, const SceneActor* actors, int count) {
  for (int i = 0; i < count; i++) {
    if (actors[i].Name != nullptr && name == actors[i].Name) return i;
  }
  return -1;
}

// Reads a decimal number starting at from, so "w10" from 1 gives 10. ok is only ever cleared,
// never set, so one failure stays visible across later calls that share the flag.
int Number(const std::string& text, size_t from, bool* ok) {
  if (from >= text.size()) {
    *ok = false;
    return 0;
  }
  char* end = nullptr;
  long n = std::strtol(text.c_str() + from, &end, 10);
  if (end == text.c_str() + from) *ok = false;
  return static_cast<int>(n);
}

struct Speaker {
  int actor;
  int style;
};

// "P19+P20!" into its speakers; false when a name is unknown.
bool ParseLine(const std::string& token, const SceneActor* actors, int count,
               std::vector<Speaker>* out) {
  // A '!' ending the whole token makes every speaker shout. A '!' on one name marks only that
  // speaker: "P19!+P20" has P19 shout, while "P19+P20!" has both shout.
  out->clear();
  std::string group = token;
  int groupStyle = 0;
  if (!group.empty() && group.back() == '!') {
    groupStyle = 1;
    group.pop_back();
  }
  size_t start = 0;
  // Splits at each '+'. An empty piece, such as the one after a trailing '+', must itself match an
  // actor name or the line fails.
  while (start <= group.size()) {
    size_t plus = group.find('+', start);
    std::string name =
        group.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    int style = groupStyle;
    if (!name.empty() && name.back() == '!') {
      style = 1;
      name.pop_back();
    }
    int actor = ActorIndex(name, actors, count);
    if (actor < 0) return false;
    out->push_back({actor, style});
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return !out->empty();
}

// "P4@2" or "P3@250,200,0": the actor and its x, y and type.
bool ParseCast(const std::string& token, const SceneActor* actors, int count, int* actor,
               int place[3]) {
  // "P4@2" takes row 2 of kPlaces, giving x 700, y 300 and type 1. Row 0 cannot be chosen because
  // n must be 1..5.
  size_t at = token.find('@');
  if (at == std::string::npos) return false;
  *actor = ActorIndex(token.substr(0, at), actors, count);
  if (*actor < 0) return false;
  bool ok = true;
  std::string where = token.substr(at + 1);
  if (where.find(',') == std::string::npos) {
    int n = Number(where, 0, &ok);
    if (!ok || n < 1 || n > 5) return false;
    for (int i = 0; i < 3; i++) place[i] = kPlaces[n][i];
    return true;
  }
  size_t c1 = where.find(',');
  size_t c2 = where.find(',', c1 + 1);
  // The explicit form needs two commas. x and y are not range-checked, so "P3@-1,-1,0" is
  // accepted, but the type must be 0 or 1.
  if (c2 == std::string::npos) return false;
  place[0] = Number(where, 0, &ok);
  place[1] = Number(where, c1 + 1, &ok);
  place[2] = Number(where, c2 + 1, &ok);
  return ok && (place[2] == 0 || place[2] == 1);
}

// Walks the script; with play false only counts. Answers false on a fault.
struct ScriptWalk {
  // Start of every text key, for example "story.301".
  const char* prefix = "";
  const SceneActor* actors = nullptr;
  int actorCount = 0;
  bool play = false;
  // Counts every speaker, including those with no bubble, so it gives the key number of the last
  // line.
  int lineKey = 0;     // lines of the script so far
  int narrations = 0;  // narrations so far
  // Counts only lines actually put in a bubble, which can be fewer than lineKey.
  int shown = 0;       // lines shown

  // With prefix "story.301", Key("", 3) gives "story.301.3" and Key("n", 2) gives "story.301.n2".
  std::string Key(const char* kind, int n) const {
    char key[96];
    std::snprintf(key, sizeof key, "%s.%s%d", prefix, kind, n);
    return key;
  }

  // An id outside the character table is treated as 0, meaning not in play.
  int CharacterOf(int actor) const {
    int id = actors[actor].Character;
    return IsCharacterId(id) ? id : 0;
  }

  void Centre(int actor) {
    MapViewMode = 0;
    int base = CharacterStates[CharacterOf(actor)].Base;
    // The map is centred only for a character in play with a valid base, but a scene frame runs
    // either way.
    if (CharacterOf(actor) > 0 && IsBaseId(base)) CenterMapOnCell(Bases[base].Cell);
    RunSceneFrames(0);
  }

  // Each speaker first takes his key, then is skipped if he has no bubble. All the bubbles that
  // were set are shown at once, and their Front flag is cleared afterwards.
  void Say(const std::vector<Speaker>& speakers, const int slots[]) {
    int said[kSpeechBubbleCount];
    int n = 0;
    for (const Speaker& s : speakers) {
      lineKey++;
      int slot = slots[s.actor];
      if (slot < 0) continue;  // not in play, or no free slot
      SetSpeechBubble(EventText(Key("", lineKey).c_str()), s.style, slot);
      said[n++] = slot;
    }
    if (n == 0) return;
    shown += n;
    ShowSpeechBubbles();
    for (int i = 0; i < n; i++) SpeechBubbles[said[i]].Front = 0;
  }

  // "{" starts a part in cast mode, ":" switches to lines, and "}" closes the part. Bubble slots
  // are reset for each part, with -1 meaning no bubble. The first fault returns false at once,
  // possibly leaving bubbles behind.
  bool Run(const char* script) {
    std::vector<std::string> tokens = Tokens(script);
    std::vector<int> slots(actorCount, -1);
    bool inPart = false, inCast = false;
    std::vector<Speaker> speakers;
    for (const std::string& t : tokens) {
      bool ok = true;
      if (t == "{") {
        if (inPart) return false;
        inPart = inCast = true;
        slots.assign(actorCount, -1);
      } else if (t == ":") {
        if (!inCast) return false;
        inCast = false;
      } else if (t == "}") {
        if (!inPart || inCast) return false;
        inPart = false;
        if (play) ClearSpeechBubbles(-1);
      } else if (inCast) {
        int actor = 0, place[3];
        if (!ParseCast(t, actors, actorCount, &actor, place)) return false;
        int id = CharacterOf(actor);
        if (play && id > 0 && slots[actor] < 0)
          slots[actor] = AddSpeechBubble("", id, place[0], place[1], place[2], 0);
      } else if (t[0] >= 'A' && t[0] <= 'Z') {
        if (!inPart || !ParseLine(t, actors, actorCount, &speakers)) return false;
        if (play) {
          Say(speakers, slots.data());
        } else {
          lineKey += static_cast<int>(speakers.size());
        }
      } else if (t[0] == 'c' && t.size() > 1) {
        int actor = ActorIndex(t.substr(1), actors, actorCount);
        if (actor < 0) return false;
        if (play) Centre(actor);
      } else if (t == "f") {
        if (play) RunSceneFrames(0);
      } else {
        // Every other token is a letter followed by a number; an unknown letter is a fault.
        int n = Number(t, 1, &ok);
        if (!ok) return false;
        switch (t[0]) {
          case 'm':
            if (play) PlayContextMusic(n, 0);
            break;
          case 'w':
            if (play) RunSceneFrames(n);
            break;
          case 's':
            if (play) PlaySoundEffect(n, 0, Settings.SoundOff);
            break;
          case 'n':
            // "n4" takes the next four narration keys, and counting advances them even without
            // playing.
            for (int i = 0; i < n; i++) {
              narrations++;
              if (play) ShowSceneNotice(EventText(Key("n", narrations).c_str()));
            }
            break;
          default:
            return false;
        }
      }
    }
    // A part that is never closed makes the whole script fail.
    if (inPart) return false;
    return true;
  }
};

}  // namespace

// A null prefix or script is read as empty. A fault stops the walk, but the lines shown before it
// are still returned.
int PlaySceneScript(const char* keyPrefix, const char* script, const SceneActor* actors,
                    int actorCount) {
  ScriptWalk walk;
  walk.prefix = keyPrefix != nullptr ? keyPrefix : "";
  walk.actors = actors;
  walk.actorCount = actorCount;
  walk.play = true;
  walk.Run(script != nullptr ? script : "");
  // A part cut short by a fault leaves no bubble behind.
  ClearSpeechBubbles(-1);
  return walk.shown;
}

// No prefix is set because counting reads no texts. On a fault, narrations still holds the count
// reached before the fault.
void CountSceneScript(const char* script, const SceneActor* actors, int actorCount, int* lines,
                      int* narrations) {
  ScriptWalk walk;
  walk.actors = actors;
  walk.actorCount = actorCount;
  bool ok = walk.Run(script != nullptr ? script : "");
  if (lines != nullptr) *lines = ok ? walk.lineKey : -1;
  if (narrations != nullptr) *narrations = walk.narrations;
}
