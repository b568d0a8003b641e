// Reading CSV text as export writes it and as spreadsheets save it again.
//
// Records end with CR LF, LF or a lone CR; a field in double quotes may hold separators,
// quotes (doubled) and line breaks; a UTF-8 byte order mark at the start is skipped. Every
// field keeps where it starts, so that a problem found in it later can be shown where the
// user finds it in an editor. The separator is the comma, or the semicolon of the CSV for a
// spreadsheet of a locale with decimal commas.
//
// The text is read record by record from its source, and no field is let grow beyond what any
// card field can be: a field longer than kMaxCsvField bytes, or a row of more than
// kMaxCsvFields fields, is refused as it is read, so that an endless input (a device, a file
// that is no CSV) ends at once with a message instead of filling the memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/text_source.h"
#include "core/result.h"

namespace zarvo::cli {

inline constexpr std::size_t kMaxCsvField = 256;
inline constexpr std::size_t kMaxCsvFields = 64;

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

class CsvReader {
public:
  // Skips a byte order mark at the start of the source.
  CsvReader(TextSource& source, char separator);
  // The next record into record (its storage reused): true, or false at the end of the text,
  // or the first place that is no CSV (a quote that never closes, a closing quote followed by
  // something else than a separator or the end of the line, a field or row too long).
  Result<bool, CsvProblem> next(CsvRecord& record);

private:
  TextSource& m_source;
  char m_separator;
};

// The separator a CSV text uses, told by the start of its header row: ";" where it starts
// with "card;" (after a byte order mark), else ",".
char csvSeparatorOf(TextSource& source);

} // namespace zarvo::cli
