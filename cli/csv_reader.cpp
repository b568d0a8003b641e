#include "cli/csv_reader.h"

namespace zarvo::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text read byte by byte, with the line and the character column of the next byte.
class Cursor {
public:
  explicit Cursor(std::string_view text) : m_text(text) {}

  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek() const { return m_text[m_pos]; }
  bool peekIs(char c) const { return !atEnd() && peek() == c; }
  TextPosition position() const { return m_at; }

  char take() {
    const char c = m_text[m_pos++];
    if (c == '\n' || (c == '\r' && !peekIs('\n'))) {
      ++m_at.line;
      m_at.column = 1;
    } else if (c != '\r' && !isContinuationByte(c)) {
      ++m_at.column;
    }
    return c;
  }
  // A line end (CR LF, LF or CR) at the cursor is taken; tells whether there was one.
  bool takeLineEnd() {
    if (peekIs('\r')) {
      take();
      if (peekIs('\n')) {
        take();
      }
      return true;
    }
    if (peekIs('\n')) {
      take();
      return true;
    }
    return false;
  }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  TextPosition m_at;
};

} // namespace

Result<std::vector<CsvRecord>, CsvProblem> readCsv(std::string_view text, char separator) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<CsvRecord> records;
  Cursor cursor(text);
  while (!cursor.atEnd()) {
    CsvRecord record;
    while (true) {
      CsvField field;
      field.at = cursor.position();
      if (cursor.peekIs('"')) {
        cursor.take();
        while (true) {
          if (cursor.atEnd()) {
            return CsvProblem{field.at, "expected a closing quote for the field quoted here"};
          }
          const char c = cursor.take();
          if (c != '"') {
            field.text += c;
          } else if (cursor.peekIs('"')) {
            field.text += cursor.take();
          } else {
            break;
          }
        }
        if (!cursor.atEnd() && !cursor.peekIs(separator) && !cursor.peekIs('\r') &&
            !cursor.peekIs('\n')) {
          return CsvProblem{cursor.position(),
                            "expected a comma or the end of the line after a closing quote"};
        }
      } else {
        while (!cursor.atEnd() && !cursor.peekIs(separator) && !cursor.peekIs('\r') &&
               !cursor.peekIs('\n')) {
          field.text += cursor.take();
        }
      }
      record.fields.push_back(std::move(field));
      if (cursor.peekIs(separator)) {
        cursor.take();
        continue;
      }
      record.end = cursor.position();
      cursor.takeLineEnd();
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

} // namespace zarvo::cli
