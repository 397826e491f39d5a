// tarnveil-headless: the game on the headless backend, driven by a script.
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "battle/division_battle.h"
#include "dungeon/dungeon_scene.h"
#include "effects/effect_gallery.h"
#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "effects/map_effects.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "frame/ui/test_screen.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/lists.h"
#include "strategy/movement.h"
#include "title/game_scenes.h"
#include "title/program.h"
#include "title/scenario_start.h"
#include "title/title_scene.h"
#include "tools/headless/diplomacy_scene.h"
#include "tools/headless/final_battle_run.h"
#include "tools/headless/observe.h"
#include "tools/headless/quest_cave_run.h"
#include "tools/headless/registered.h"
#include "tools/headless/story_steps.h"
#include "tools/headless/test_scenes.h"
#include "tools/worldcheck/world_invariants.h"

namespace {

// Seed for both random sources when no --seed is given; PrintUsage also puts it into the usage
// text's %u.
constexpr uint32_t kDefaultSeed = 20240101u;

// A printf format, not plain text: PrintUsage fills its %u with kDefaultSeed and its %s with the
// story steps' usage, so any literal percent sign added here must be written as %% or fprintf will
// read an argument that is not there.
const char kUsage[] =
    "usage: tarnveil-headless --game DIR [--script FILE] [--seed N] [--sound-log FILE]\n"
    "                         [--test-screen draw|dialogs|items|effects|attack|attack-win|\n"
    "                         monsters|transitions|fall|dungeon|bodies|diplomacy|speech|arts|\n"
    "                         final|final-guardians|quest-cave|infiltrate]\n"
    "                         [--registered N] [--all-manual]\n"
    "                         [--battle-log FILE] [--dungeon-log FILE] [--dungeon-start D[,F,R]]\n"
    "                         [--party-level N] [--revival-turns N] [--prestige N]\n"
    "                         [--party-size N] [--floor N]\n"
    "                         [--story-log FILE] [--story-step NAME[:ARGS]] [--end-turns]\n"
    "                         [--notice-log FILE] [--frame-times FILE] [--memory-log FILE]\n"
    "\n"
    "Runs the game from DIR on the headless backend: no window, no audio, a\n"
    "virtual clock. Both random sources are seeded from N (default %u).\n"
    "\n"
    "Script, one command a line ('#' starts a comment); each message pump is a frame:\n"
    "  frames N              let N frames pass with no input\n"
    "  key NAME              hold NAME down for one frame; released on the next\n"
    "  hold NAME N           hold NAME down for N frames, then release\n"
    "  click X Y             move to (X, Y), left button down for one frame\n"
    "  rclick X Y            the same with the right button\n"
    "  move X Y              move the pointer to (X, Y)\n"
    "  shot FILE.png         write the last presented frame (800x600) as PNG\n"
    "  until-scene N [MAX]   run frames until SceneId is N, at most MAX (10000)\n"
    "  type TEXT             type TEXT (UTF-8) into an open entry field, one frame\n"
    "  quit                  close the window\n"
    "Keys: Enter Space Left Right Up Down Home End Backspace Minus LShift RShift\n"
    "      Escape 0-9 A C D F S V X Z\n"
    "--test-screen draw shows the drawing kit's test screen (fonts, blend types,\n"
    "frames, gauges) in place of the title; it closes on a click or Enter.\n"
    "--test-screen dialogs opens in turn a notice, a yes/no dialog, a choice, the\n"
    "20- and 30-entry pop-up menus, the number pad and the window colour dialog\n"
    "in place of the title, each closed by the script's input; then the program ends.\n"
    "--test-screen items sets up scenario 1 (seeded) and opens the storehouse of\n"
    "country 1, then the item notice of its slot 0, each closed by the script;\n"
    "it prints storehouse=<chosen slot or -1>.\n"
    "--test-screen attack starts a new game of scenario 1 for country 1 in the\n"
    "tactics phase, with division 1 on a plain cell and division 2 of country 9\n"
    "on the cell to its right, the field map centred on division 1 (click 432 304\n"
    "opens its field command, click 464 304 attacks); then play goes on.\n"
    "--test-screen attack-win is the same with division 1 made far stronger, so\n"
    "that the player's division wins (loot, the loser's gold, the messages).\n"
    "--test-screen monsters is the attack set-up with a monster band of country\n"
    "199 on the right: the robbers 512 (leader), 505 and 505, who can be\n"
    "persuaded, and the beast 514, who cannot; the same clicks attack it.\n"
    "--test-screen infiltrate starts a new game of scenario 1 for country 1 in the\n"
    "tactics phase with division 1 on the entrance of dungeon 4 (cell 3558), not\n"
    "sent in, the field map centred on it; then play goes on.\n"
    "--battle-log FILE appends the lines of every battle fought to FILE; each hit\n"
    "handed to the rules (at once, or by a drawn battle's animation) adds a line\n"
    "'apply UNIT slot=N'; each action record a drawn battle starts (a charge's\n"
    "follow-up too) adds 'anim UNIT art=A kind=K', K the kind started; after\n"
    "each battle's 'end' line a line 'after loose= faces= images= sounds=\n"
    "resident= start= background= valid=' counts what the battle\n"
    "left: effect records not held, battle face slots, effect images from 50 (kept\n"
    "for the next battle) and sounds 50-149 still loaded, resident sounds 0-39\n"
    "loaded now and at its start,\n"
    "the scene background and 1 when the world's invariants hold. A persuasion adds\n"
    "'persuade N T chance=P ok=0|1' per attempt, 'moved T to=F char=C div=D' when\n"
    "a fighter changes sides and 'transfer D country=K' for a persuaded leader's\n"
    "division; after the 'after' line, 'joined C country=K div=D slot=S' for each\n"
    "character won over, as the world's tables hold him.\n"
    "--battle-animation N (0-5) sets the battle animation setting for the run.\n"
    "--all-manual makes every member of the player's divisions manual in drawn\n"
    "battles (after the attack or dungeon set-up). The battle log then adds\n"
    "'menu side= round=' when the command menu opens and, when it closes,\n"
    "'order UNIT mode= cmd= art= target=' for each fighter of the player's side.\n"
    "--test-screen dungeon starts a new game of scenario 1 for country 1, sends\n"
    "division 1 into dungeon 4 (cell 3558) and explores it.\n"
    "--dungeon-start D[,F,R] does the same for dungeon D (scenario 1 for D = 4,\n"
    "else 3) through its first base, the division standing in floor F room R\n"
    "(the entrance when F,R is left out); it prints 'rogue obj= code= floor= room=\n"
    "char=' for each rogue waiting in that dungeon. Dungeons 6 and 80-83 are the\n"
    "rifts, opened first as the demon king's revival opens them. After that set-up\n"
    "--party-level N (1-99) raises division 1's members to level N (recalculated,\n"
    "full Hp), --revival-turns N sets the revival counter and --prestige N the\n"
    "player's prestige (0-10000).\n"
    "--test-screen final sets up scenario 3 for country 1 with a party of six (P1,\n"
    "P11, P3, P12, P2, P10) at --party-level N (default 60) in the best gear the\n"
    "shops of scenario 3 can stock, fights the demon king's form for\n"
    "--revival-turns N (default 30) as an automatic battle and prints 'member P=\n"
    "class= lv= pos= hp= items=' per member and 'final level= turns= guardians=\n"
    "form= result= rounds= standing= king=HP/MAX'; then the program ends.\n"
    "--test-screen final-guardians fights country 1's guardians first; the demon\n"
    "king meets the party as they left it.\n"
    "--test-screen quest-cave starts a new quest (scenario 6), makes --party-size N\n"
    "(1-5, default 5) characters as the character editor makes them (classes 1, 3,\n"
    "6, 4, 2 in turn, bonus points on the class's stats), forms them into a party,\n"
    "raises it to --party-level N (default 1), buys each member's gear at the\n"
    "quest shop from the guild's starting gold and equips it, starts the\n"
    "exploration and fights the wandering encounters of --floor N (default 19,\n"
    "the entrance floor) in record order as automatic battles (recovery points\n"
    "spent between them on members below half Hp; a wipe ends the walk). It prints\n"
    "'member ID class= lv= pos= hp= items=' per member, 'quest battle=K floor=F\n"
    "group=G result=R aware=A monsters=T,..' per battle (R 1 won) and last\n"
    "'quest-cave party=P level=L battles=N won=W floor=F'; then the program ends.\n"
    "--dungeon-log FILE appends an 'enter' and a 'leave' line per exploration,\n"
    "and between them 'move kind= floor= room= turn=' per move, 'wait turn=',\n"
    "'stairs floor= room=', 'teleport room= rock=' and, after a fight,\n"
    "'encounter rec= group= aware= members= outcome= chest='; 'event obj= code=\n"
    "floor= room= cleared=0|1' after each event script, 'fall floor= room=' and\n"
    "'flag N=V' for each change of the dungeon's flags 0-15, and 'chest obj=\n"
    "kind= traplock= member= step=examine|unlock|open result=' per chest step.\n"
    "--test-screen diplomacy sets up scenario 3 for country 1 (its first other\n"
    "country made an ally) and opens the diplomacy screen for the gift, the\n"
    "alliance, the surrender demand and the breaking in turn, each closed by the\n"
    "script; then that ally offers 2000 gold. It prints '<kind> fund= prestige='\n"
    "and '<kind> <country> status= friendship=' for each relation changed.\n"
    "--test-screen effects shows a looping gallery of generic sprites (scale curves,\n"
    "closing and opening transitions, pulses, the 90 tints, directed sprites and\n"
    "the disband burst) in place of the title; it closes on a click or Enter.\n"
    "--test-screen transitions sets up scenario 1 on country 1's capital (field\n"
    "view) and plays, for kinds 0 to 8, 5 frames of map, the out-half and the\n"
    "in-half; --test-screen fall puts division 1 in room 1 of dungeon 4 and plays\n"
    "5 frames, the fall and the in-half. Then the program ends.\n"
    "--test-screen bodies sets up scenario 1 and shows its characters as battle\n"
    "bodies: every weapon group in the named poses facing left (two pages), the\n"
    "same facing right, then twelve fighters with names, gauges and conditions;\n"
    "each page closes on a click or Enter; it prints body pages=<pages shown>.\n"
    "--test-screen speech sets up scenario 1 and shows over its map a face-off of\n"
    "two sovereigns in speech bubbles (three lines), a portrait message and the\n"
    "aide's turn-start message, each closed by the script; then the program ends.\n"
    "--test-screen arts sets up scenario 1 and shows arts the direct way over twelve\n"
    "of its fighters: an attack art (a hit with fire, a miss, a nullified hit), a\n"
    "healing art on two, then numbers 0, 7 and 1234 in both styles; each page\n"
    "closes on a click or Enter. Then one page per effect kind of the kind-page\n"
    "table, played once at --battle-animation's setting and ended by itself 20\n"
    "frames after all it started has ended (at most 600; a click or Enter ends\n"
    "it sooner); each prints 'art kind= shown= hits= applied= twice= left=\n"
    "frames='. Last it prints art pages=<pages shown>.\n"
    "--registered N (1-80): after start-up's loading, registry entries 200 to\n"
    "199 + N become this installation's registered copies of the shipped entries\n"
    "from 100 up with Nature 0 and a StartLevel, written to chadata and sy00/sy01.\n"
    "--notice-log FILE appends each notice's text (Shift-JIS) to FILE as it opens.\n"
    "--frame-times FILE appends a line per presented frame: its number, the\n"
    "processor time of the main thread since the present before (the first: since\n"
    "the game's start) in microseconds, and the page faults taken meanwhile.\n"
    "--memory-log FILE appends a line per presented frame: its number, the\n"
    "process's resident memory and its peak so far, in KB.\n"
    "\n"
    "--story-log FILE appends the story's lines to FILE: 'ending stage= frames=' per\n"
    "stage of the ending, 'ending scenario= turn= chronicle= clears= hardmode=',\n"
    "'register char= personal= slot=', 'systemsave written= failed=' and the story\n"
    "events' own lines.\n"
    "--end-turns ends the player's strategy and tactics turns by themselves, as the\n"
    "turn-end command answered yes does, once their opening messages are closed.\n"
    "--story-step NAME[:ARGS] runs a story set-up in place of the title (once):\n"
    "%s"
    "When the script ends the window is closed. The last line printed is\n"
    "  scene=<SceneId> quit=<QuitFlag> frames=<frames run> exit=<exit code>\n"
    "\n"
    "Observation (test tooling, see docs/testing.md):\n"
    "  --observe        after the new game's set-up every country plays as a\n"
    "                   computer, frame loops return at once, the script's end\n"
    "                   closes nothing; the world is checked every round and a\n"
    "                   broken invariant ends the run with exit code 3; a run\n"
    "                   that never reaches a game exits with code 4\n"
    "  --armies         at each round's first tactics pass, bases with two or\n"
    "                   more divisions send all but one out as attackers\n"
    "                   (also without --observe, in the game as it stands)\n"
    "  --rounds N       quit after N rounds (or when the game ends sooner)\n"
    "  --report FILE    write a JSON report of the world at exit (also without\n"
    "                   --observe: the player's country and the bases changed\n"
    "                   since the game began are counted from its first round);\n"
    "                   round_frames gives the frames of every round played\n"
    "\n"
    "--registered N (1-80): after start-up's loading, registry entries 200 to\n"
    "199 + N become registered copies of the shipped characters from 100 up\n"
    "with nature 0 and a start level, written to the registry files.\n";

// Handed to the headless backend by SetHeadlessSceneProbe; it reads the global SceneId fresh on
// each call, which is what the script's until-scene command compares against.
int SceneProbe() { return SceneId; }

// --frame-times: each present's processor time and page faults since the one before.
FILE* gFrameTimes = nullptr;
// Numbers the frame-times lines from 1; only presents with pixels are counted.
int gFramesTimed = 0;
// Main thread's processor time, in seconds, at the previous call (the priming call from main or
// the last present); each new line measures from here.
double gFrameStart = 0;
// Minor plus major page faults at that same previous call, so each line reports only the faults
// taken since.
long gFrameFaults = 0;

// --memory-log: each present's resident and peak memory.
FILE* gMemoryLog = nullptr;
// Numbers the memory-log lines on its own counter, so that log is numbered correctly with or
// without --frame-times.
int gFramesLogged = 0;

// Set as the headless present hook and called once from main with nullptr. A null call writes no
// line to either log but still takes the baseline time and faults, so the first real frame is
// measured from the game's start.
void NoteFrameTime(const uint32_t* pixels) {
  if (gMemoryLog != nullptr && pixels != nullptr) {
    long rss = -1, peak = -1;
    // Reads the Linux status file of this process; if it cannot be opened, rss and peak stay -1
    // and the line is still written with those values.
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
      char line[128];
      // Every line is tried against both patterns; sscanf stops at the first literal that does not
      // match and leaves the variable untouched, so only the VmRSS and VmHWM lines set rss and
      // peak (in kB, as the kernel writes them).
      while (std::fgets(line, sizeof line, status) != nullptr) {
        std::sscanf(line, "VmRSS: %ld", &rss);
        std::sscanf(line, "VmHWM: %ld", &peak);
      }
      std::fclose(status);
    }
    std::fprintf(gMemoryLog, "%d %ld %ld\n", ++gFramesLogged, rss, peak);
  }
  // The timing part needs its own log; with only --memory-log given, the function ends here.
  if (gFrameTimes == nullptr) return;
  timespec ts;
  // Processor time of the calling thread only, so time spent waiting and work done by other
  // threads are not counted.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  rusage use;
  // RUSAGE_THREAD is Linux-specific and counts the calling thread's faults, to match the thread
  // clock above.
  getrusage(RUSAGE_THREAD, &use);
  // Seconds as one double, e.g. tv_sec 2 and tv_nsec 500000000 give 2.5.
  const double now = static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
  const long faults = use.ru_minflt + use.ru_majflt;
  if (pixels != nullptr) {
    // Delta in whole microseconds: with a previous 2.4837 s and now 2.5 s, the line shows 16300.
    std::fprintf(gFrameTimes, "%d %.0f %ld\n", ++gFramesTimed, (now - gFrameStart) * 1e6,
                 faults - gFrameFaults);
  }
  // Updated on every call, the null one included, so each line covers exactly the span since the
  // call before it.
  gFrameStart = now;
  gFrameFaults = faults;
}

// Observation flags: 1 when argv[*i] was one (i moved past its value), 0 when
// not, -1 on a bad value.
int ParseObserveFlag(int argc, char** argv, int* i, ObserveOptions* o) {
  std::string arg = argv[*i];
  // These two take no value; the conditional picks which field becomes true.
  if (arg == "--observe" || arg == "--armies") {
    (arg == "--observe" ? o->Observe : o->Armies) = true;
    return 1;
  }
  // Anything else is left for main's own parsing, with *i untouched.
  if (arg != "--rounds" && arg != "--report") return 0;
  // Returns -1 with *i still on the flag; main reads that as a missing value.
  if (*i + 1 >= argc) return -1;
  // *i moves past the value before it is checked, so on a bad value main sees i past the flag and
  // reports "bad value" rather than "missing value".
  const char* value = argv[++*i];
  if (arg == "--report") {
    o->Report = value;
    // An empty --report path is refused.
    return o->Report.empty() ? -1 : 1;
  }
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  // Whole numbers 1 to 100000 only; "12x" leaves end on 'x' and an empty value fails the first
  // test, both giving -1.
  if (!value[0] || *end != '\0' || n < 1 || n > 100000) return -1;
  o->Rounds = static_cast<int>(n);
  return 1;
}

// Stand in for the title: a test screen, then the program ends.
void RunTestScreenScene() {
  RunDrawingTestScreen();
  QuitFlag = 1;
}

// Same pattern as the drawing screen: the dialogs are closed by the script's input, then QuitFlag
// 1 ends the run.
void RunDialogTestScene() {
  RunDialogTestScreens();
  QuitFlag = 1;
}

// A seeded scenario-1 world: the storehouse of country 1, then the notice of
// its slot 0, each closed by the script.
void RunItemTestScene() {
  const int country = 1;
  // Map files are loaded for scenario 1, the scenario started next.
  LoadMapFiles(1);
  NewCountryRequest request{};
  // The next check tests QuitFlag, not this return value, so the scene also stops if QuitFlag is 1
  // after the start for any other reason.
  if (!StartScenario(1, &request, country)) QuitFlag = 1;
  if (QuitFlag == 1) return;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = country;
  BackgroundMode = 1;
  // The map is centred on the sovereign's base only when both the character id and his base id are
  // valid; otherwise it stays where the start left it.
  int sovereign = Countries[country].Sovereign;
  if (IsCharacterId(sovereign) && IsBaseId(CharacterStates[sovereign].Base)) {
    CenterMapOnCell(Bases[CharacterStates[sovereign].Base].Cell);
  }
  // The chosen slot, or -1, is printed for the test to compare.
  int slot = RunStorehouseScreen();
  std::printf("storehouse=%d\n", slot);
  // If the script closed the window during the storehouse screen, the item notice is skipped.
  if (QuitFlag != 1) {
    // Always slot 0's name and item, whichever slot was chosen above.
    ShowItemAcquired(StorehouseItemNames[country].Names[0].Text, &Storehouses[country].Slots[0]);
  }
  QuitFlag = 1;
}

// ---- battle test tools: --test-screen attack and --battle-log

FILE* gBattleLog = nullptr;

// Compared once when a battle's "battle " line is written and again in its after line, showing
// what the battle left loaded among sounds 0-39.
int CountLoadedResidentSounds() {
  int n = 0;
  for (int s = 0; s <= 39; s++) n += SoundEffectLoaded[s] != 0;
  return n;
}
// Set on each "battle " line; it stays 0 until the first battle starts.
int gResidentSoundsAtStart = 0;
constexpr int kBattleFaceSlots = 20;  // the fighters' face slots 0-19

// After a battle's end line, what the battle left behind: records neither held
// nor the scene's lasting ambient effects (clouds, rift markers, drift),
// loaded battle face slots, battle effect images 50.. (kept for the next
// battle), battle sounds 50-149,
// resident sounds 0-39 (now and at the battle's start), the scene background
// and whether the world's invariants hold.
void WriteBattleAfterLine() {
  // Each test below yields a bool that adds 1 or 0.
  int loose = 0, faces = 0, images = 0, sounds = 0;
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    // An effect is loose when it is in use (Id above 0), not held (HoldMark other than 1) and not
    // a lasting ambient effect of the scene.
    loose += e.Id > 0 && e.HoldMark != 1 && !IsLastingAmbientEffect(e.Id);
  }
  for (int slot = 0; slot < kBattleFaceSlots; slot++) faces += FaceSlotLoaded[slot] != 0;
  // Images below 50 are not counted; the range runs from 50 to kEffectImageCount - 1.
  for (int n = 50; n < kEffectImageCount; n++) images += EffectImageLoaded[n] != 0;
  // Inclusive range: 100 sound slots, 50 through 149.
  for (int n = 50; n <= 149; n++) sounds += SoundEffectLoaded[n] != 0;
  // valid is 1 only when CheckWorldInvariants reports no broken invariant, so the whole world is
  // checked after each battle.
  std::fprintf(gBattleLog,
               "after loose=%d faces=%d images=%d sounds=%d resident=%d start=%d background=%d "
               "valid=%d\n",
               loose, faces, images, sounds, CountLoadedResidentSounds(), gResidentSoundsAtStart,
               static_cast<int>(BackgroundMode), CheckWorldInvariants().empty() ? 1 : 0);
  // Whom a persuasion won over, as the saved tables hold him now.
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    // Units 1 to kLastBattleUnit inclusive; unit 0 is not scanned.
    const int c = BattleUnits[unit].Character;
    // Only fighters marked Persuaded 1 who have a valid character id are listed.
    if (BattleUnits[unit].Persuaded != 1 || !IsCharacterId(c)) continue;
    // Read after the battle, so country, division and slot show where the persuaded character now
    // stands in the saved tables.
    const CharacterState& s = CharacterStates[c];
    std::fprintf(gBattleLog, "joined %d country=%d div=%d slot=%d\n", c, s.Country, s.Division,
                 s.DivisionSlot);
  }
}

// Installed as BattleLogSink when --battle-log is given; each line gets a newline and is flushed
// at once, so the file holds every line written even if the run never reaches the closing at the
// end of main.
void WriteBattleLogLine(const char* line) {
  // The 7-character prefix includes the space, so "battle 3" matches but "battles" does not; the
  // snapshot is taken before the line is written.
  if (std::strncmp(line, "battle ", 7) == 0) gResidentSoundsAtStart = CountLoadedResidentSounds();
  std::fputs(line, gBattleLog);
  std::fputc('\n', gBattleLog);
  // The after line is written right behind its end line, so the two are always adjacent in the
  // log.
  if (std::strncmp(line, "end ", 4) == 0) WriteBattleAfterLine();
  std::fflush(gBattleLog);
}

// The battle rules' hit application, logged as each hit is handed over.
void LogAppliedDamageHit(int actor, int target, int slot) {
  // Installed as ApplyDamageHitHook; the apply line is logged before the hit is handed on, so it
  // comes ahead of any line logged while the hit is applied.
  LogBattleLine("apply %d slot=%d", target, slot);
  ApplyDamageHit(actor, target, slot);
}
void LogAppliedSupportHit(int actor, int target, int slot) {
  // Same order for support hits, through ApplySupportHitHook.
  LogBattleLine("apply %d slot=%d", target, slot);
  ApplySupportHit(actor, target, slot);
}

// Set by main together with ArtTestBattleAnimation, so the attack set-ups and the arts pages use
// the same setting.
int gBattleAnimation = -1;  // --battle-animation; -1 keeps the settings file's
// Read by the attack, monsters and dungeon set-ups only, after a successful placement.
bool gAllManual = false;    // --all-manual

void RunAttackTestScene() {
  // Below 0 the divisions could not be placed and the run ends; at exactly 0 neither the error nor
  // the overrides below apply.
  const int placed = SetUpAttackTestScene();
  if (placed < 0) {
    std::fprintf(stderr, "attack test screen: divisions 1 and 2 cannot be placed\n");
    QuitFlag = 1;
  }
  if (placed > 0 && gBattleAnimation >= 0) Settings.BattleAnimation = gBattleAnimation;
  if (placed > 0 && gAllManual) ScenarioState.AllMembersManual = 1;
}

// The attack set-up against a monster band.
void RunMonstersTestScene() {
  // Same contract as the attack set-up, with a monster band as the opponent.
  const int placed = SetUpMonstersTestScene();
  if (placed < 0) {
    std::fprintf(stderr, "monsters test screen: division 1 and the band cannot be placed\n");
    QuitFlag = 1;
  }
  if (placed > 0 && gBattleAnimation >= 0) Settings.BattleAnimation = gBattleAnimation;
  if (placed > 0 && gAllManual) ScenarioState.AllMembersManual = 1;
}

// The attack set-up with the player's division 1 strengthened, so that it wins.
void RunAttackWinTestScene() {
  RunAttackTestScene();
  // QuitFlag also stays 0 when the set-up returned 0, so division 1 is strengthened in that case
  // as well.
  if (QuitFlag == 0) StrengthenDivision(1);
}

// ---- story test tools: --story-log

FILE* gStoryLog = nullptr;

// Installed as StoryLogSink when --story-log is given; each line is flushed as it is written.
void WriteStoryLogLine(const char* line) {
  std::fputs(line, gStoryLog);
  std::fputc('\n', gStoryLog);
  std::fflush(gStoryLog);
}

// The temporary string from StoryStepUsage lives until fprintf returns, so its c_str can fill
// kUsage's %s.
void PrintUsage(FILE* out) { std::fprintf(out, kUsage, kDefaultSeed, StoryStepUsage().c_str()); }

// ---- dungeon test tools: --test-screen dungeon and --dungeon-log

FILE* gDungeonLog = nullptr;

// Installed as DungeonLogSink when --dungeon-log is given; flushed line by line like the other
// logs.
void WriteDungeonLogLine(const char* line) {
  std::fputs(line, gDungeonLog);
  std::fputc('\n', gDungeonLog);
  std::fflush(gDungeonLog);
}

void RunDungeonTestScene() {
  // Unlike the attack set-ups, only --all-manual is applied here, not --battle-animation.
  const int placed = SetUpDungeonTestScene();
  if (placed < 0) {
    std::fprintf(stderr, "dungeon test screen: division 1 cannot be placed\n");
    QuitFlag = 1;
  }
  if (placed > 0 && gAllManual) ScenarioState.AllMembersManual = 1;
}

void RunInfiltrateTestScene() {
  // Only failure is checked here; neither --all-manual nor --battle-animation is applied.
  if (SetUpInfiltrateTestScene() < 0) {
    std::fprintf(stderr, "infiltrate test screen: division 1 cannot be placed\n");
    QuitFlag = 1;
  }
}

// --dungeon-start D[,F,R]
int gStartDungeon = 0, gStartFloor = -1, gStartRoom = -1;

// The trailing %c catches extra text: "4,2,3" gives n 3 (floor 2, room 3), "4,2,3x" gives n 4 and
// "4,2" gives n 2, both refused; "4" with no comma gives n 1 and the entrance (-1, -1).
bool ParseDungeonStart(const char* text) {
  int d = 0, f = -1, r = -1;
  char tail = 0;
  const int n = std::sscanf(text, "%d,%d,%d%c", &d, &f, &r, &tail);
  if (n == 1 && std::strchr(text, ',') == nullptr) {
    f = r = -1;
  } else if (n != 3 || f < 0 || f > 19 || r < 0 || r > 195) {
    return false;
  }
  // Dungeons 1-90 in both forms.
  if (d < 1 || d > 90) return false;
  // The globals are written only after every check has passed, so a refused value leaves them as
  // they were.
  gStartDungeon = d;
  gStartFloor = f;
  gStartRoom = r;
  return true;
}

// --party-level N, --revival-turns N and --prestige N after the dungeon start.
int gPartyLevel = 0, gRevivalTurns = -1, gPrestige = -1;

// Base-10 whole numbers in lo..hi inclusive; end == text catches an empty or non-numeric value and
// *end catches trailing text such as "5 " or "5x"; *out is untouched on failure.
bool ParseWhole(const char* text, int lo, int hi, int* out) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || n < lo || n > hi) return false;
  *out = static_cast<int>(n);
  return true;
}

void ApplyFinalBattleOptions() {
  // Division 1 is raised only when --party-level was given, since 0 means not given.
  if (gPartyLevel > 0) RaisePartyLevel(1, gPartyLevel);
  if (gRevivalTurns >= 0) ScenarioState.RevivalTurns = gRevivalTurns;
  const int player = ScenarioState.PlayerCountry;
  // Prestige is set only when the player's country id is valid; -1 means not given.
  if (gPrestige >= 0 && IsCountryId(player)) Countries[player].Prestige = gPrestige;
}

// --test-screen final and final-guardians: the final battle for
// --party-level and --revival-turns, the guardians first or not.
void RunFinalBattleTestScene() {
  // gPartyLevel 0 and gRevivalTurns -1 mean the flags were absent; an explicit --revival-turns 0
  // is kept, because the test is >= 0.
  RunFinalBattleScene(gPartyLevel > 0 ? gPartyLevel : 60, gRevivalTurns >= 0 ? gRevivalTurns : 30,
                      0);
}
// --test-screen quest-cave: --party-level, --party-size and --floor.
QuestCaveOptions gQuestCave;
void RunQuestCaveTestScene() {
  // Works on a copy so the parsed options stay as given; Level is overridden only when
  // --party-level was set.
  QuestCaveOptions o = gQuestCave;
  if (gPartyLevel > 0) o.Level = gPartyLevel;
  RunQuestCaveScene(o);
}
// Identical to the unguarded scene except for the last argument, 1, which fights the guardians
// first.
void RunGuardedFinalBattleTestScene() {
  RunFinalBattleScene(gPartyLevel > 0 ? gPartyLevel : 60, gRevivalTurns >= 0 ? gRevivalTurns : 30,
                      1);
}

void RunDungeonStartScene() {
  // Below 0 the division could not be sent in; at 0 the options are not applied but the rogue
  // listing still runs.
  const int placed = SetUpDungeonStart(gStartDungeon, gStartFloor, gStartRoom);
  if (placed < 0) {
    std::fprintf(stderr, "dungeon start: division 1 cannot be sent into dungeon %d\n",
                 gStartDungeon);
    QuitFlag = 1;
    return;
  }
  // The level, revival and prestige options are applied only after the division is in the dungeon,
  // as the usage describes.
  if (placed > 0) ApplyFinalBattleOptions();
  // Where the world events left rogues in this dungeon.
  for (int o = 0; o < kDungeonObjectRows - 2; o++) {
    const DungeonObject& x = DungeonObjects[o];
    if (x.Kind != 3 || x.Dungeon != gStartDungeon || (x.Content != 100 && x.Content != 101))
      continue;
    std::printf("rogue obj=%d code=%d floor=%d room=%d char=%d\n", o, x.Content, x.Floor, x.Cell,
                x.TrapLock);
  }
}

// --test-screen effects: the effect gallery, then the program ends.
void RunEffectGalleryScene() {
  RunEffectGallery();
  QuitFlag = 1;
}

// Binary mode keeps the bytes as they are; the whole file goes into *out, and false comes only
// when the file cannot be opened.
bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

// errno is cleared first so that an overflow from strtoull shows up as ERANGE.
bool ParseSeed(const char* text, uint32_t* out) {
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  // strtoull accepts a leading '-' and wraps, so "-1" is refused by its first character and " -1"
  // by the size test; "4294967296" is above 32 bits and refused too.
  if (errno != 0 || !text[0] || *end != '\0' || v > 0xFFFFFFFFull || text[0] == '-') return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Opened in append mode by main; when it is set, NoticeHook points at LogAndShowNotice.
FILE* gNoticeLog = nullptr;

// Each notice's text (Shift-JIS, as shown) on a line of the log; then the
// notice runs as it would.
void LogAndShowNotice(const char* text) {
  // The text is written as shown, with no conversion, and flushed before the notice runs.
  std::fprintf(gNoticeLog, "%s\n", text);
  std::fflush(gNoticeLog);
  // The hook is cleared around ShowNotice so that, if ShowNotice goes through NoticeHook, it
  // reaches the plain notice instead of coming back here; it is put back for the next notice.
  NoticeHook = nullptr;
  ShowNotice(text);
  NoticeHook = LogAndShowNotice;
}

// 1 when path can be opened for writing; a file made by the test is removed.
bool CanWriteFile(const std::string& path) {
  // Remembered so that a file created only by this test is removed again, while an existing file
  // is kept.
  const bool existed = access(path.c_str(), F_OK) == 0;
  // Append mode leaves an existing file's contents untouched.
  FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return false;
  std::fclose(file);
  if (!existed) std::remove(path.c_str());
  return true;
}

std::string Absolute(const std::string& path, const std::string& cwd) {
  // Absolute paths are kept as given; any other path is joined to cwd, so an empty path gives cwd
  // followed by "/". This matters because main later changes into the game folder.
  if (!path.empty() && path[0] == '/') return path;
  return cwd + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  InstallGame();  // the game's handlers first; the flags below may replace some
  std::string gameDir, scriptPath, soundLogPath, testScreen, battleLogPath, dungeonLogPath;
  std::string storyLogPath, noticeLogPath, frameTimesPath, memoryLogPath;
  bool endTurns = false;
  uint32_t seed = kDefaultSeed;
  ObserveOptions observe;
  int registered = 0;
  // Observation flags are tried first on each argument; the flags that take no value come next,
  // then those that do.
  for (int i = 1; i < argc; ++i) {
    const int flagAt = i;
    int observeFlag = ParseObserveFlag(argc, argv, &i, &observe);
    if (observeFlag < 0) {
      // i unchanged means the value itself was missing; otherwise it was present but bad.
      if (i == flagAt) {
        std::fprintf(stderr, "missing value for %s\n", argv[flagAt]);
      } else {
        std::fprintf(stderr, "bad value '%s' for %s\n", argv[i], argv[flagAt]);
      }
      // Every argument error exits with 2; only --help exits with 0.
      return 2;
    }
    if (observeFlag > 0) continue;
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (arg == "--all-manual") {
      gAllManual = true;
      continue;
    }
    if (arg == "--end-turns") {
      endTurns = true;
      continue;
    }
    // An argument not in this list is refused before any value is taken; the final else further
    // down is reached only by a name listed here that none of the branches handles.
    static const char* const kValueFlags[] = {
        "--game",        "--script",           "--test-screen",
        "--battle-log",  "--battle-animation", "--dungeon-start",
        "--party-level", "--revival-turns",    "--prestige",
        "--dungeon-log", "--story-log",        "--story-step",
        "--notice-log",  "--registered",       "--sound-log",
        "--seed",        "--party-size",       "--floor",
        "--frame-times", "--memory-log"};
    bool known = false;
    for (const char* flag : kValueFlags) known = known || arg == flag;
    if (!known) {
      std::fprintf(stderr, "unknown argument '%s'\n", arg.c_str());
      PrintUsage(stderr);
      return 2;
    }
    // Every listed flag needs a following value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "missing value for %s\n", arg.c_str());
      PrintUsage(stderr);
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--game") {
      gameDir = value;
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--test-screen") {
      testScreen = value;
      // Names are checked here, so a misspelt screen fails before the game starts; the dispatch's
      // last else therefore only ever receives "fall".
      if (testScreen != "draw" && testScreen != "dialogs" && testScreen != "items" &&
          testScreen != "attack" && testScreen != "attack-win" && testScreen != "monsters" &&
          testScreen != "effects" && testScreen != "transitions" && testScreen != "fall" &&
          testScreen != "dungeon" && testScreen != "bodies" && testScreen != "diplomacy" &&
          testScreen != "speech" && testScreen != "arts" && testScreen != "final" &&
          testScreen != "final-guardians" && testScreen != "quest-cave" &&
          testScreen != "infiltrate") {
        std::fprintf(stderr, "unknown test screen '%s'\n", value);
        return 2;
      }
    } else if (arg == "--battle-log") {
      battleLogPath = value;
    } else if (arg == "--battle-animation") {
      char* end = nullptr;
      long n = std::strtol(value, &end, 10);
      // Values 0-5 only; an empty value or trailing text is refused.
      if (*value == 0 || *end != 0 || n < 0 || n > 5) {
        std::fprintf(stderr, "bad battle animation '%s' (0-5)\n", value);
        return 2;
      }
      gBattleAnimation = static_cast<int>(n);
      // The arts test screen reads its own copy of the setting.
      ArtTestBattleAnimation = gBattleAnimation;
    } else if (arg == "--dungeon-start") {
      if (!ParseDungeonStart(value)) {
        std::fprintf(stderr, "bad dungeon start '%s' (D or D,F,R)\n", value);
        return 2;
      }
    } else if (arg == "--party-level" || arg == "--revival-turns" || arg == "--prestige") {
      const bool level = arg == "--party-level";
      // The ranges follow from the call below: level 1-99, revival turns 0-9999, prestige 0-10000;
      // for example --revival-turns 10000 is refused.
      int* out = level ? &gPartyLevel : arg == "--revival-turns" ? &gRevivalTurns : &gPrestige;
      if (!ParseWhole(value, level ? 1 : 0, level ? 99 : (arg == "--prestige" ? 10000 : 9999),
                      out)) {
        std::fprintf(stderr, "bad value '%s' for %s\n", value, arg.c_str());
        return 2;
      }
    } else if (arg == "--party-size" || arg == "--floor") {
      const bool size = arg == "--party-size";
      // Party size 1-5 and floor 0-19 go straight into gQuestCave.
      if (!ParseWhole(value, size ? 1 : 0, size ? 5 : 19,
                      size ? &gQuestCave.Size : &gQuestCave.Floor)) {
        std::fprintf(stderr, "bad value '%s' for %s\n", value, arg.c_str());
        return 2;
      }
    } else if (arg == "--dungeon-log") {
      dungeonLogPath = value;
    } else if (arg == "--story-log") {
      storyLogPath = value;
    } else if (arg == "--notice-log") {
      noticeLogPath = value;
    } else if (arg == "--frame-times") {
      frameTimesPath = value;
    } else if (arg == "--memory-log") {
      memoryLogPath = value;
    } else if (arg == "--story-step") {
      if (!SelectStoryStep(value)) {
        std::fprintf(stderr, "unknown story step or bad arguments '%s'\n", value);
        return 2;
      }
    } else if (arg == "--registered") {
      registered = ParseRegisteredCount(value);
      // ParseRegisteredCount gives 0 for a value it refuses.
      if (registered == 0) {
        std::fprintf(stderr, "bad registered count '%s' (1-80)\n", value);
        return 2;
      }
    } else if (arg == "--sound-log") {
      soundLogPath = value;
    } else if (arg == "--seed") {
      if (!ParseSeed(value, &seed)) {
        std::fprintf(stderr, "bad seed '%s'\n", value);
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown argument '%s'\n", arg.c_str());
      PrintUsage(stderr);
      return 2;
    }
  }
  // --game is the only required flag.
  if (gameDir.empty()) {
    PrintUsage(stderr);
    return 2;
  }

  // Taken before the chdir into the game folder, so every relative path the user gave can still be
  // resolved against the starting directory.
  char cwdBuf[PATH_MAX];
  if (!getcwd(cwdBuf, sizeof cwdBuf)) {
    std::perror("getcwd");
    return 2;
  }
  const std::string cwd = cwdBuf;

  std::vector<ScriptCommand> script;
  if (!scriptPath.empty()) {
    std::string text, error;
    if (!ReadFile(scriptPath, &text)) {
      std::fprintf(stderr, "cannot read script %s\n", scriptPath.c_str());
      return 2;
    }
    // The script is parsed before any log is opened, so a bad script fails with nothing written.
    if (!ParseHeadlessScript(text, &script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    // Shots are named from where the tool was started.
    for (ScriptCommand& cmd : script) {
      // Shot files are written after the chdir, so their paths are made absolute now.
      if (cmd.kind == kScriptShot) cmd.text = Absolute(cmd.text, cwd);
    }
  }
  if (!soundLogPath.empty()) soundLogPath = Absolute(soundLogPath, cwd);
  if (!observe.Report.empty()) observe.Report = Absolute(observe.Report, cwd);
  // Both are written at exit: a path that cannot be written is refused now,
  // before the run, as the logs are.
  if (!soundLogPath.empty() && !CanWriteFile(soundLogPath)) {
    std::fprintf(stderr, "cannot write sound log %s\n", soundLogPath.c_str());
    return 2;
  }
  if (!observe.Report.empty() && !CanWriteFile(observe.Report)) {
    std::fprintf(stderr, "cannot write report %s\n", observe.Report.c_str());
    return 2;
  }
  if (!battleLogPath.empty()) {
    // Every log is opened in append mode, so repeated runs add to the same file; each hook is
    // installed only once its file is open.
    gBattleLog = std::fopen(Absolute(battleLogPath, cwd).c_str(), "a");
    if (!gBattleLog) {
      std::fprintf(stderr, "cannot write battle log %s\n", battleLogPath.c_str());
      return 2;
    }
    BattleLogSink = WriteBattleLogLine;
    ApplyDamageHitHook = LogAppliedDamageHit;
    ApplySupportHitHook = LogAppliedSupportHit;
  }
  if (!dungeonLogPath.empty()) {
    gDungeonLog = std::fopen(Absolute(dungeonLogPath, cwd).c_str(), "a");
    if (!gDungeonLog) {
      std::fprintf(stderr, "cannot write dungeon log %s\n", dungeonLogPath.c_str());
      return 2;
    }
    DungeonLogSink = WriteDungeonLogLine;
  }

  if (!noticeLogPath.empty()) {
    gNoticeLog = std::fopen(Absolute(noticeLogPath, cwd).c_str(), "a");
    if (!gNoticeLog) {
      std::fprintf(stderr, "cannot write notice log %s\n", noticeLogPath.c_str());
      return 2;
    }
    NoticeHook = LogAndShowNotice;
  }

  if (!storyLogPath.empty()) {
    gStoryLog = std::fopen(Absolute(storyLogPath, cwd).c_str(), "a");
    if (!gStoryLog) {
      std::fprintf(stderr, "cannot write story log %s\n", storyLogPath.c_str());
      return 2;
    }
    StoryLogSink = WriteStoryLogLine;
  }

  // The present hook for this log and the memory log is installed after the backend is reset.
  if (!frameTimesPath.empty()) {
    gFrameTimes = std::fopen(Absolute(frameTimesPath, cwd).c_str(), "a");
    if (!gFrameTimes) {
      std::fprintf(stderr, "cannot write frame times %s\n", frameTimesPath.c_str());
      return 2;
    }
  }
  if (!memoryLogPath.empty()) {
    gMemoryLog = std::fopen(Absolute(memoryLogPath, cwd).c_str(), "a");
    if (!gMemoryLog) {
      std::fprintf(stderr, "cannot write memory log %s\n", memoryLogPath.c_str());
      return 2;
    }
  }

  char gameBuf[PATH_MAX];
  // realpath resolves the folder against the starting directory before the chdir; the game then
  // reads its files relative to that folder.
  if (!realpath(gameDir.c_str(), gameBuf) || chdir(gameBuf) != 0) {
    std::fprintf(stderr, "cannot enter game folder %s\n", gameDir.c_str());
    return 2;
  }
  SetGameFolder(gameBuf);

  UseHeadlessBackend();
  ResetHeadlessBackend();
  // The priming call with nullptr sets the baseline, so the first logged frame counts from here.
  if (gFrameTimes || gMemoryLog) {
    NoteFrameTime(nullptr);
    SetHeadlessPresentHook(NoteFrameTime);
  }
  SetHeadlessScript(script);
  SetHeadlessSceneProbe(SceneProbe);
  // Both random sources are seeded from the same value, so runs with the same seed and script can
  // be compared.
  FixRandomSeeds(seed);
  // Replaces whichever handler runs scene 51; the test-screen loop that follows runs later, so
  // --test-screen takes over from --dungeon-start when both are given.
  if (gStartDungeon > 0) {
    for (int i = 0; i < kSceneHandlerCount; ++i) {
      if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = RunDungeonStartScene;
    }
  }
  if (!testScreen.empty()) {
    for (int i = 0; i < kSceneHandlerCount; ++i) {
      if (SceneDispatchOrder[i] == 51) {
        if (testScreen == "draw")
          SceneHandlers[i] = RunTestScreenScene;
        else if (testScreen == "dialogs")
          SceneHandlers[i] = RunDialogTestScene;
        else if (testScreen == "items")
          SceneHandlers[i] = RunItemTestScene;
        else if (testScreen == "attack")
          SceneHandlers[i] = RunAttackTestScene;
        else if (testScreen == "monsters")
          SceneHandlers[i] = RunMonstersTestScene;
        else if (testScreen == "attack-win")
          SceneHandlers[i] = RunAttackWinTestScene;
        else if (testScreen == "effects")
          SceneHandlers[i] = RunEffectGalleryScene;
        else if (testScreen == "transitions")
          SceneHandlers[i] = RunTransitionTestScene;
        else if (testScreen == "dungeon")
          SceneHandlers[i] = RunDungeonTestScene;
        else if (testScreen == "infiltrate")
          SceneHandlers[i] = RunInfiltrateTestScene;
        else if (testScreen == "bodies")
          SceneHandlers[i] = RunBodyTestScene;
        else if (testScreen == "diplomacy")
          SceneHandlers[i] = RunDiplomacyTestScene;
        else if (testScreen == "speech")
          SceneHandlers[i] = RunSpeechTestScene;
        else if (testScreen == "arts")
          SceneHandlers[i] = RunArtTestScene;
        else if (testScreen == "final")
          SceneHandlers[i] = RunFinalBattleTestScene;
        else if (testScreen == "final-guardians")
          SceneHandlers[i] = RunGuardedFinalBattleTestScene;
        else if (testScreen == "quest-cave")
          SceneHandlers[i] = RunQuestCaveTestScene;
        else
          SceneHandlers[i] = RunFallTestScene;
      }
    }
  }

  InstallStorySteps(endTurns);

  // Registered characters, made once before the title (or test screen) starts.
  if (registered > 0) InstallRegisteredCharacters(registered);

  // Installed just before the run; FinishObserver may change the exit code, for example to 3 or 4
  // as the usage describes.
  InstallObserver(observe);
  int code = RunProgram();
  code = FinishObserver(code);

  if (!soundLogPath.empty()) {
    // Unlike the other logs, the sound log is written once here and replaces any earlier file,
    // since ofstream truncates by default.
    std::ofstream log(soundLogPath, std::ios::binary);
    for (const std::string& line : GetHeadlessSoundLog()) log << line << '\n';
    if (!log) std::fprintf(stderr, "cannot write sound log %s\n", soundLogPath.c_str());
  }
  // Logs opened with fopen are closed here; their lines were already flushed as they were written.
  if (gBattleLog) std::fclose(gBattleLog);
  if (gDungeonLog) std::fclose(gDungeonLog);
  if (gStoryLog) std::fclose(gStoryLog);
  if (gNoticeLog) std::fclose(gNoticeLog);
  // Always the last line printed, including when the observer changed the exit code.
  std::printf("scene=%d quit=%d frames=%d exit=%d\n", static_cast<int>(SceneId),
              static_cast<int>(QuitFlag), GetHeadlessFrameCount(), code);
  return code;
}
