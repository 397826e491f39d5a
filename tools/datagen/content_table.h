// Readable content tables: UTF-8, tab-separated, one header line of column
// names, '#' comment lines and blank lines ignored. Every error names the
// file and line of the row that caused it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Thrown for a content row that breaks a rule; what() starts with "file:line: ".
class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// File name and column names, shared by the rows of one table.
struct ContentHeader {
  std::string name;
  std::vector<std::string> columns;
  int ColumnIndex(const char* column) const;  // -1 when absent
};

struct ContentRow {
  std::shared_ptr<const ContentHeader> header;
  int line = 0;
  std::vector<std::string> cells;

  // "file:line" of this row.
  std::string Where() const;
  [[noreturn]] void Fail(const std::string& message) const;

  bool Has(const char* column) const;         // column exists and the cell is not empty
  std::string Str(const char* column) const;  // raw UTF-8 text ("" when missing)
  // Integer cell; an empty cell (or missing column) gives fallback. "-" counts as empty.
  int Int(const char* column, int fallback = 0) const;
  int IntIn(const char* column, int lo, int hi, int fallback = 0) const;
  // Comma-separated integers ("3,5,7"); empty gives an empty list.
  std::vector<int> Ints(const char* column) const;
  // Shift-JIS bytes of a game text cell: full-width only, at most maxBytes.
  std::string Sjis(const char* column, int maxBytes) const;
};

class ContentTable {
 public:
  // Reads path; throws ContentError on a missing file or a ragged row.
  static ContentTable Load(const std::string& path);
  // Parses text as if read from name (for tests).
  static ContentTable Parse(const std::string& name, const std::string& text);

  const std::string& Name() const { return header_->name; }
  const std::vector<std::string>& Columns() const { return header_->columns; }
  const std::vector<ContentRow>& Rows() const { return rows_; }
  int ColumnIndex(const char* column) const { return header_->ColumnIndex(column); }

 private:
  std::shared_ptr<ContentHeader> header_;
  std::vector<ContentRow> rows_;
};

// Folder of the content tables (TARNVEIL_CONTENT_DIR unless overridden).
std::string ContentDir();
void SetContentDir(const std::string& dir);         // "" restores the default
ContentTable LoadContent(const std::string& file);  // file name inside ContentDir()

// UTF-8 -> Shift-JIS (CP932). Returns false when a character has no Shift-JIS form.
bool ConvertUtf8ToSjis(const std::string& utf8, std::string* sjis);
std::string ConvertSjisToUtf8(const std::string& sjis);
// True when every character of a Shift-JIS string is a 2-byte (full-width) one.
bool IsFullWidthSjis(const std::string& sjis);
