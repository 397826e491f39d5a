// The generated characters' own-line table: every piece the game draws is
// there for every speech type, and every template composes, with the longest
// piece it can take, into line 0.
#include <map>
#include <string>

#include "story/greeting_compose.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/master_people.h"

namespace {

// Speech types 0..11. Every key checked below needs a row, or a "*" row, for each of them.
constexpr int kTypes = 12;

// Text holds the converted form. Row points back into the loaded table, so a failed check can name
// the line.
struct Entry {
  std::string Text;  // Shift-JIS
  const ContentRow* Row;
};

}  // namespace

void CheckGreetingLines() {
  ContentTable table = LoadContent("greetings.tsv");
  // Maps key to (n as text to entry). n stays a string so that "*" can stand for every n.
  std::map<std::string, std::map<std::string, Entry>> rows;
  for (const ContentRow& r : table.Rows()) {
    std::string sjis;
    // A row whose text does not convert, or converts to nothing, fails at once.
    if (!ConvertUtf8ToSjis(r.Str("text"), &sjis) || sjis.empty())
      r.Fail("column text: \"" + r.Str("text") + "\" has no Shift-JIS form");
    std::string n = r.Str("n");
    // The same key and n twice is an error; the first row is kept.
    if (!rows[r.Str("key")].emplace(n, Entry{sjis, &r}).second)
      r.Fail("key " + r.Str("key") + " " + n + " is already defined");
  }
  // An exact n wins; otherwise a "*" row of the same key answers for any n. Returns null when
  // neither exists.
  auto find = [&](const std::string& key, int n) -> const Entry* {
    auto k = rows.find(key);
    if (k == rows.end()) return nullptr;
    auto e = k->second.find(std::to_string(n));
    if (e == k->second.end()) e = k->second.find("*");
    return e == k->second.end() ? nullptr : &e->second;
  };
  auto need = [&](const std::string& key, int n) -> const Entry& {
    const Entry* e = find(key, n);
    if (e == nullptr)
      throw ContentError(table.Name() + ":0: no row " + key + " for " + std::to_string(n));
    return *e;
  };
  // The longest piece of a list of rows n = 0..count-1.
  auto longest = [&](const std::string& key, int count) {
    std::string best;
    for (int i = 0; i < count; i++) {
      const std::string& t = need(key, i).Text;
      if (t.size() > best.size()) best = t;
    }
    return best;
  };
  const std::string dish = longest("dish", 50), nick = longest("nick", 10);
  std::string longName;
  for (int i = 0; i < kLongestGeneratedNameBytes / 2; i++) longName += "\x83\x41";  // ア

  for (int type = 0; type < kTypes; type++) {
    // The c_str pointers stay valid because rows is not changed after loading.
    GreetingRegister reg{need("reg.i", type).Text.c_str(), need("reg.s", type).Text.c_str(),
                         need("reg.c", type).Text.c_str(), need("reg.q", type).Text.c_str()};
    std::string kin, parent;
    // kin is the longest of kin.0..kin.9 for this type. parent looks at kin.0 and kin.1 only.
    for (int kind = 0; kind <= 9; kind++) {
      const std::string& w = need("kin." + std::to_string(kind), type).Text;
      if (w.size() > kin.size()) kin = w;
      if (kind <= 1 && w.size() > parent.size()) parent = w;
    }
    auto check = [&](const Entry& e, const std::string& piece) {
      // One byte beyond kOwnLineBytes for the terminator. A false return means the composed line
      // did not fit.
      char out[kOwnLineBytes + 1];
      if (!ComposeGreeting(e.Text.c_str(), reg, piece.c_str(), out, sizeof out)) {
        e.Row->Fail("speech type " + std::to_string(type) + ": the line passes " +
                    std::to_string(kOwnLineBytes) + " bytes with the longest piece");
      }
    };
    check(need("greet", type), "");
    for (int t = 1; t <= 84; t++) {
      const std::string key = "line." + std::to_string(t);
      switch (t) {
        case 9:
        case 17:
        case 33:
        case 35:
          check(need(key + ".good", type), "");
          check(need(key + ".evil", type), "");
          break;
        case 49:
          for (int w : {0, 1, 2, 3, 4, 5, 6, 7})
            check(need(key + "." + std::to_string(w), type), "");
          break;
        case 10:
          check(need(key, type), dish);
          break;
        case 11:
        case 12:
        case 13:
        case 15:
          check(need(key, type), kin);
          break;
        case 30:
        case 31:
          check(need(key, type), longName);
          break;
        case 36:
        case 37:
          check(need(key, type), parent);
          break;
        case 41:
          check(need(key, type), nick);
          break;
        default:
          check(need(key, type), "");
      }
    }
  }
}
