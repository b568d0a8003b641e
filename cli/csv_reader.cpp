/*
 * Splits CSV text into records, taking one character at a time from a TextSource. csvSeparatorOf
 * only looks ahead and consumes nothing, so it can run on the same source before a CsvReader is
 * built; it has to run before the first next, which consumes the header row. After a CsvProblem
 * the source stays where reading stopped, possibly inside a record.
 */
#include "cli/csv_reader.h"

namespace zarvo::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool endsField(TextSource& source, char separator) {
  return source.atEnd() || source.peek() == separator || source.peek() == '\r' ||
         source.peek() == '\n';
}

} // namespace

char csvSeparatorOf(TextSource& source) {
  // Eight bytes hold the mark and "card;" together; without a mark only the first five are
  // compared.
  std::string_view start = source.lookAhead(kByteOrderMark.size() + 5);
  if (start.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    start.remove_prefix(kByteOrderMark.size());
  }
  return start.substr(0, 5) == "card;" ? ';' : ',';
}

CsvReader::CsvReader(TextSource& source, char separator)
    : m_source(source), m_separator(separator) {
  if (m_source.lookAhead(kByteOrderMark.size()) == kByteOrderMark) {
    for (std::size_t k = 0; k < kByteOrderMark.size(); ++k) {
      m_source.take();
    }
  }
}

Result<bool, CsvProblem> CsvReader::next(CsvRecord& record) {
  if (m_source.atEnd()) {
    return false;
  }
  std::size_t count = 0;
  const auto tooLong = [](TextPosition at) {
    return CsvProblem{at, "expected a field of at most " + std::to_string(kMaxCsvField) +
                              " bytes (no card field is longer)"};
  };
  while (true) {
    // Tested before a field is begun: 64 fields pass, and a separator after the 64th leads to the
    // refusal.
    if (count == kMaxCsvFields) {
      return CsvProblem{m_source.position(),
                        "expected at most " + std::to_string(kMaxCsvFields) + " fields in a row"};
    }
    // Fields of an earlier record are overwritten in place; the resize at the end drops those
    // beyond this row's count.
    if (record.fields.size() <= count) {
      record.fields.emplace_back();
    }
    CsvField& field = record.fields[count++];
    field.text.clear();
    field.at = m_source.position();
    if (m_source.peekIs('"')) {
      m_source.take();
      while (true) {
        if (m_source.atEnd()) {
          return CsvProblem{field.at, "expected a closing quote for the field quoted here"};
        }
        const char c = m_source.take();
        // A doubled quote falls through and adds a single one: "a""b" gives a"b.
        if (c == '"') {
          if (!m_source.peekIs('"')) {
            break;
          }
          m_source.take();
        }
        if (field.text.size() == kMaxCsvField) {
          return tooLong(field.at);
        }
        field.text += c;
      }
      if (!endsField(m_source, m_separator)) {
        return CsvProblem{m_source.position(), std::string("expected a ") +
                                                   (m_separator == ';' ? "semicolon" : "comma") +
                                                   " or the end of the line after a closing quote"};
      }
    } else {
      while (!endsField(m_source, m_separator)) {
        if (field.text.size() == kMaxCsvField) {
          return tooLong(field.at);
        }
        field.text += m_source.take();
      }
    }
    // A separator at the end of a line begins one more, empty field: "a," gives two.
    if (m_source.peekIs(m_separator)) {
      m_source.take();
      continue;
    }
    record.end = m_source.position();
    if (m_source.peekIs('\r')) {
      m_source.take();
      if (m_source.peekIs('\n')) {
        m_source.take();
      }
    } else if (m_source.peekIs('\n')) {
      m_source.take();
    }
    break;
  }
  record.fields.resize(count);
  return true;
}

} // namespace zarvo::cli
