// Reading CSV text as export writes it and as spreadsheets save it again.
//
// Records end with CR LF, LF or a lone CR; a field in double quotes may hold commas, quotes
// (doubled) and line breaks; a UTF-8 byte order mark at the start is skipped. Every field
// keeps where it starts (line and column, counted in characters from 1), so that a problem
// found in it later can be shown where the user finds it in an editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace zarvo::cli {

struct TextPosition {
  int line = 1;
  int column = 1;
};

struct CsvField {
  std::string text;
  TextPosition at;
};

struct CsvRecord {
  std::vector<CsvField> fields;
  TextPosition end; // where the record's line ends, for a field that is missing
};

struct CsvProblem {
  TextPosition at;
  std::string text;
};

// Every record of the text, or the first place that is no CSV (a quote that never closes, a
// closing quote followed by something else than a comma or the end of the line).
Result<std::vector<CsvRecord>, CsvProblem> readCsv(std::string_view text, char separator = ',');

} // namespace zarvo::cli
