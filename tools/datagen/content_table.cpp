/*
 * Parses tab-separated content tables into rows that share one header, and converts game text
 * between UTF-8 and Shift-JIS through iconv. Parse takes the first kept line as column names and
 * stores every later line as a row with its line number. Row accessors look cells up by column
 * name and report errors as file:line through Fail, which throws ContentError. LoadContent joins a
 * file name onto ContentDir, which SetContentDir can override.
 */
#include "tools/datagen/content_table.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Override set by SetContentDir; empty means the built-in default.
std::string g_content_dir;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    // Every tab starts a new cell, so empty cells between tabs are kept, and a line without tabs
    // gives one cell.
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  for (auto& c : cells) {
    while (!c.empty() && (c.back() == ' ' || c.back() == '\r')) c.pop_back();
    size_t lead = c.find_first_not_of(' ');
    c = lead == std::string::npos ? std::string() : c.substr(lead);
  }
  return cells;
}

bool ParseInt(const std::string& text, int* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // Rejects overflow, trailing characters such as "12x", and values outside the checked bounds;
  // strtol still accepts leading whitespace and a sign.
  if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string ContentRow::Where() const {
  return (header ? header->name : std::string("?")) + ":" + std::to_string(line);
}

void ContentRow::Fail(const std::string& message) const {
  throw ContentError(Where() + ": " + message);
}

bool ContentRow::Has(const char* column) const {
  // A single dash counts as empty here, as in Int and Ints.
  return !Str(column).empty() && Str(column) != "-";
}

std::string ContentRow::Str(const char* column) const {
  int i = header ? header->ColumnIndex(column) : -1;
  // Rows may be shorter than the header, so missing trailing cells read as empty.
  if (i < 0 || i >= static_cast<int>(cells.size())) return std::string();
  return cells[i];
}

int ContentRow::Int(const char* column, int fallback) const {
  std::string text = Str(column);
  if (text.empty() || text == "-") return fallback;
  int v = 0;
  // Fail throws, so a bad number never reaches the return.
  if (!ParseInt(text, &v))
    Fail(std::string("column ") + column + ": not a number: \"" + text + "\"");
  return v;
}

int ContentRow::IntIn(const char* column, int lo, int hi, int fallback) const {
  // The fallback is range-checked too, so it must lie in lo..hi when the cell can be empty.
  int v = Int(column, fallback);
  if (v < lo || v > hi) {
    Fail(std::string("column ") + column + ": " + std::to_string(v) + " is outside " +
         std::to_string(lo) + ".." + std::to_string(hi));
  }
  return v;
}

std::vector<int> ContentRow::Ints(const char* column) const {
  std::vector<int> out;
  std::string text = Str(column);
  if (text.empty() || text == "-") return out;
  std::stringstream ss(text);
  std::string part;
  // An empty part, as in "3,,5", fails to parse, while one trailing comma yields no extra part.
  while (std::getline(ss, part, ',')) {
    int v = 0;
    if (!ParseInt(part, &v)) Fail(std::string("column ") + column + ": bad list \"" + text + "\"");
    out.push_back(v);
  }
  return out;
}

std::string ContentRow::Sjis(const char* column, int maxBytes) const {
  std::string text = Str(column);
  // Unlike the other accessors, an empty or missing cell is an error here, and a dash gets no
  // special meaning.
  if (text.empty()) Fail(std::string("column ") + column + ": empty text");
  std::string sjis;
  if (!ConvertUtf8ToSjis(text, &sjis)) {
    Fail(std::string("column ") + column + ": \"" + text +
         "\" has a character without a Shift-JIS form");
  }
  if (!IsFullWidthSjis(sjis)) {
    Fail(std::string("column ") + column + ": \"" + text +
         "\" must be written in full-width characters");
  }
  // The limit counts Shift-JIS bytes, two per full-width character, so maxBytes 16 allows eight
  // characters.
  if (static_cast<int>(sjis.size()) > maxBytes) {
    Fail(std::string("column ") + column + ": \"" + text + "\" is " + std::to_string(sjis.size()) +
         " bytes in Shift-JIS, more than " + std::to_string(maxBytes));
  }
  return sjis;
}

int ContentHeader::ColumnIndex(const char* column) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == column) return static_cast<int>(i);
  }
  return -1;
}

ContentTable ContentTable::Parse(const std::string& name, const std::string& text) {
  ContentTable t;
  auto header = std::make_shared<ContentHeader>();
  header->name = name;
  t.header_ = header;
  std::stringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank, whitespace-only and '#'-led lines are skipped but still counted, so row line numbers
    // match the file.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    std::vector<std::string> cells = SplitTabs(line);
    // The first kept line becomes the header, trimmed the same way as rows.
    if (header->columns.empty()) {
      header->columns = cells;
      continue;
    }
    // Longer rows are an error; shorter ones are kept.
    if (cells.size() > header->columns.size()) {
      throw ContentError(name + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
                         " cells, the header has " + std::to_string(header->columns.size()));
    }
    ContentRow row;
    row.header = header;
    row.line = number;
    row.cells = std::move(cells);
    t.rows_.push_back(std::move(row));
  }
  // A table that is empty or holds only comments has no header and is rejected.
  if (header->columns.empty()) throw ContentError(name + ":1: no header line");
  return t;
}

ContentTable ContentTable::Load(const std::string& path) {
  // Binary mode keeps carriage returns, which Parse removes itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ":0: cannot open the content table");
  std::stringstream ss;
  ss << in.rdbuf();
  size_t slash = path.find_last_of('/');
  // Error messages use only the part of the path after the last slash.
  return Parse(slash == std::string::npos ? path : path.substr(slash + 1), ss.str());
}

std::string ContentDir() {
  if (!g_content_dir.empty()) return g_content_dir;
#ifdef TARNVEIL_CONTENT_DIR
  return TARNVEIL_CONTENT_DIR;
#else
  return "content";
#endif
}

void SetContentDir(const std::string& dir) { g_content_dir = dir; }

ContentTable LoadContent(const std::string& file) {
  return ContentTable::Load(ContentDir() + "/" + file);
}

namespace {

// Converts all of in with iconv. -1 when the conversion is not available, 0
// when a character could not be converted (or was left over), 1 when done.
int ConvertWhole(const char* to, const char* from, std::string in, size_t growth,
                 std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  // Output room is growth bytes per input byte plus 4. A result that does not fit leaves input
  // unconverted and is reported as 0.
  std::string buffer(in.size() * growth + 4, '\0');
  // in is taken by value so iconv can be given a writable pointer into it.
  char* src = in.data();
  size_t src_left = in.size();
  char* dst = buffer.data();
  size_t dst_left = buffer.size();
  size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || src_left != 0) return 0;
  buffer.resize(buffer.size() - dst_left);
  *out = buffer;
  return 1;
}

}  // namespace

bool ConvertUtf8ToSjis(const std::string& utf8, std::string* sjis) {
  return ConvertWhole("CP932", "UTF-8", utf8, 2, sjis) == 1;
}

std::string ConvertSjisToUtf8(const std::string& sjis) {
  // Stops at the first NUL, so zero-padded fields convert without their padding.
  std::string in = sjis.substr(0, sjis.find('\0'));
  std::string out;
  switch (ConvertWhole("UTF-8", "CP932", in, 3, &out)) {
    // If iconv cannot convert between these encodings, the bytes come back unchanged; bytes that
    // fail to convert give "?".
    case -1:
      return in;
    case 0:
      return "?";
    default:
      return out;
  }
}

bool IsFullWidthSjis(const std::string& sjis) {
  // Steps two bytes at a time and checks only each lead byte. So a single-byte character, or a
  // lead byte at the very end, fails, and an empty string passes.
  for (size_t i = 0; i < sjis.size(); i += 2) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (!lead || i + 1 >= sjis.size()) return false;
  }
  return true;
}
