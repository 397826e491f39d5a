// Parser of the headless runner's script.
#include "platform/headless_script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/platform.h"

namespace {

struct KeyName {
  const char* name;
  int code;
};

// Names are matched exactly, case included; a key not listed here cannot be scripted.
const KeyName kKeyNames[] = {
    {"Enter", kKeyEnter},   {"Space", kKeySpace},   {"Left", kKeyLeft},
    {"Right", kKeyRight},   {"Up", kKeyUp},         {"Down", kKeyDown},
    {"Home", kKeyHome},     {"End", kKeyEnd},       {"Backspace", kKeyBackspace},
    {"Minus", kKeyMinus},   {"LShift", kKeyLShift}, {"RShift", kKeyRShift},
    {"Escape", kKeyEscape}, {"0", kKey0},           {"1", kKey1},
    {"2", kKey2},           {"3", kKey3},           {"4", kKey4},
    {"5", kKey5},           {"6", kKey6},           {"7", kKey7},
    {"8", kKey8},           {"9", kKey9},           {"A", kKeyA},
    {"C", kKeyC},           {"D", kKeyD},           {"F", kKeyF},
    {"S", kKeyS},           {"V", kKeyV},           {"X", kKeyX},
    {"Z", kKeyZ},
};

// Upper bound for every frame count, including hold and until-scene MAX.
constexpr int kMaxFrames = 100000000;
// Click, rclick and move coordinates must lie within plus or minus this.
constexpr int kMaxCoordinate = 10000;

// Only space and tab; ParseHeadlessScript has already stripped a trailing '\r'.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Runs of blanks separate words, blanks at either end are ignored, and there is no quoting.
std::vector<std::string> SplitWords(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Whole word as a decimal integer within [lo, hi].
bool ParseInt(const std::string& word, long lo, long hi, int* out) {
  // Needed because strtol on "" stops at the terminator with 0, which the later checks would
  // accept.
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  // The end check rejects "12x", and errno catches values beyond long; a sign is accepted, so "-5"
  // passes where lo allows it.
  long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = static_cast<int>(v);
  return true;
}

// The rest of the line after the command word, trimmed at both ends.
std::string RestOfLine(const std::string& line) {
  // Skips blanks, the command word and the blanks after it, so "type  hello world " gives "hello
  // world", inner spaces kept.
  size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  while (i < line.size() && !IsSpace(line[i])) ++i;
  while (i < line.size() && IsSpace(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsSpace(line[end - 1])) --end;
  return line.substr(i, end - i);
}

// Parses one non-empty line; returns "" or the reason it is bad.
std::string ParseLine(const std::string& line, ScriptCommand* cmd) {
  // w[0] exists because the caller passes only lines with a non-blank character.
  std::vector<std::string> w = SplitWords(line);
  const std::string& name = w[0];
  size_t n = w.size();
  // Counts include the command word, so "frames N" needs exactly 2 words.
  auto expect = [&](size_t lo, size_t hi, const char* usage) -> std::string {
    if (n < lo || n > hi) return std::string("usage: ") + usage;
    return "";
  };
  std::string err;
  if (name == "frames") {
    if (!(err = expect(2, 2, "frames N")).empty()) return err;
    cmd->kind = kScriptFrames;
    // Zero is allowed; frames 0 takes no frame.
    if (!ParseInt(w[1], 0, kMaxFrames, &cmd->a)) return "bad frame count '" + w[1] + "'";
  } else if (name == "key" || name == "hold") {
    bool hold = name == "hold";
    if (!(err = expect(hold ? 3 : 2, hold ? 3 : 2, hold ? "hold NAME N" : "key NAME")).empty())
      return err;
    cmd->kind = hold ? kScriptHold : kScriptKey;
    // FindScriptKeyCode answers 0 for a name not in the table.
    cmd->a = FindScriptKeyCode(w[1]);
    if (cmd->a == 0) return "unknown key '" + w[1] + "'";
    if (hold && !ParseInt(w[2], 1, kMaxFrames, &cmd->b)) return "bad frame count '" + w[2] + "'";
  } else if (name == "click" || name == "rclick" || name == "move") {
    if (!(err = expect(3, 3, (name + " X Y").c_str())).empty()) return err;
    cmd->kind = name == "click" ? kScriptClick : name == "rclick" ? kScriptRightClick : kScriptMove;
    // Points off the screen are allowed: the game's own bounds tests see them.
    if (!ParseInt(w[1], -kMaxCoordinate, kMaxCoordinate, &cmd->a) ||
        !ParseInt(w[2], -kMaxCoordinate, kMaxCoordinate, &cmd->b))
      return "bad position";
  } else if (name == "shot") {
    cmd->kind = kScriptShot;
    // The whole rest of the line is the file name, so it may contain spaces.
    cmd->text = RestOfLine(line);
    if (cmd->text.empty()) return "usage: shot FILE.png";
  } else if (name == "until-scene") {
    if (!(err = expect(2, 3, "until-scene N [MAX]")).empty()) return err;
    cmd->kind = kScriptUntilScene;
    if (!ParseInt(w[1], INT_MIN, INT_MAX, &cmd->a)) return "bad scene '" + w[1] + "'";
    // Used when MAX is omitted.
    cmd->b = kUntilSceneDefaultMax;
    if (n == 3 && !ParseInt(w[2], 0, kMaxFrames, &cmd->b)) return "bad frame count '" + w[2] + "'";
  } else if (name == "quit") {
    if (!(err = expect(1, 1, "quit")).empty()) return err;
    cmd->kind = kScriptQuit;
  } else if (name == "type") {
    cmd->kind = kScriptType;
    cmd->text = RestOfLine(line);
    if (cmd->text.empty()) return "usage: type TEXT";
  } else {
    return "unknown command '" + name + "'";
  }
  return "";
}

}  // namespace

int FindScriptKeyCode(const std::string& name) {
  for (const KeyName& k : kKeyNames) {
    if (name == k.name) return k.code;
  }
  return 0;
}

// Splits on '\n', strips one trailing '\r', skips blank lines and lines whose first non-blank is
// '#', and stops at the first bad line with "script line N: reason", N counting skipped lines too.
// Returns 1 and fills out only when every line parsed.
int ParseHeadlessScript(const std::string& text, std::vector<ScriptCommand>* out,
                        std::string* error) {
  std::vector<ScriptCommand> cmds;
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // A final newline leaves pos past the end, so no empty last line is read.
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = 0;
    while (first < line.size() && IsSpace(line[first])) ++first;
    if (first == line.size() || line[first] == '#') continue;
    ScriptCommand cmd;
    cmd.line = lineNo;
    std::string reason = ParseLine(line, &cmd);
    if (!reason.empty()) {
      if (error) *error = "script line " + std::to_string(lineNo) + ": " + reason;
      return 0;
    }
    cmds.push_back(cmd);
  }
  if (out) *out = std::move(cmds);
  return 1;
}
