// zrvtool import: every card of an export brought into a portfolio as new cards.
//
// The input is what export writes, CSV or JSON, and the CSV a spreadsheet saves from it: the
// header row, one row per line (or one row with the line columns empty for a card without
// lines), rows of one card next to each other. The card column only groups the rows, the
// cards get the numbers the portfolio gives them; the totals are made anew from the lines.
// The average is not taken, but where it stands it must still be lineTotal over number: a
// spreadsheet that took the decimal point for a thousands separator shows there. In JSON any
// member other than those export writes is a mistake and refused.
//
// The portfolio is opened read-only first, so that a missing file or one that is no portfolio
// is named before any problem of the input; then the input is read as it comes, holding no
// lock, and every card is built and checked and kept in its stored form, 280 bytes a card
// whatever the text. The first problem is reported with its place in the text, what was
// expected and what was found. Only then is the file opened for writing, and the cards go in
// as one change (appended_cards.h): all of them, or none. Their new numbers are printed, one
// per line.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "card/card_import.h"
#include "cli/command_registry.h"
#include "cli/csv_layout.h"
#include "cli/csv_reader.h"
#include "cli/invocation.h"
#include "cli/json_reader.h"
#include "cli/text_source.h"
#include "cli/zrvtool.h"
#include "core/appended_cards.h"
#include "core/code_points.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

constexpr const char* kSynopsis = "FILE [DATA] [--format csv|json]";

enum class ImportFormat { Csv, Json };
enum class InputEncoding { Utf8, Windows1252 };

struct ImportArgs {
  std::string file;
  std::optional<std::string> data;
  ImportFormat format = ImportFormat::Csv;
  InputEncoding encoding = InputEncoding::Utf8;
};

std::optional<ImportArgs> parseArgs(const std::vector<std::string>& args) {
  ImportArgs parsed;
  std::vector<std::string> plain;
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (args[k] == "--format" || args[k] == "--encoding") {
      if (k + 1 == args.size()) {
        return std::nullopt;
      }
      const std::string& option = args[k];
      const std::string& name = args[++k];
      if (option == "--format" && name == "csv") {
        parsed.format = ImportFormat::Csv;
      } else if (option == "--format" && name == "json") {
        parsed.format = ImportFormat::Json;
      } else if (option == "--encoding" && name == "utf-8") {
        parsed.encoding = InputEncoding::Utf8;
      } else if (option == "--encoding" && name == "windows-1252") {
        parsed.encoding = InputEncoding::Windows1252;
      } else {
        return std::nullopt;
      }
    } else {
      plain.push_back(args[k]);
    }
  }
  if (plain.empty() || plain.size() > 2) {
    return std::nullopt;
  }
  parsed.file = plain[0];
  if (plain.size() == 2) {
    parsed.data = plain[1];
  }
  return parsed;
}

// A card as read from the text, with the places its parts came from for the messages.
struct PendingCard {
  std::string title;
  float yieldPa = 0.0f;
  // Runs in step with linePlaces: the place of lines[k] is linePlaces[k], which buildCards relies
  // on to turn a line index into a place.
  std::vector<ImportedLine> lines;
  std::string titlePlace;
  std::vector<std::string> linePlaces;

  void clear() {
    title.clear();
    yieldPa = 0.0f;
    lines.clear();
    titlePlace.clear();
    linePlaces.clear();
  }
};

// The first problem of the input: where, and what was expected (and found).
struct InputProblem {
  std::string place;
  std::string text;
};

// A field as a message shows it: in quotes, at most 40 characters, control characters and
// bytes that are no UTF-8 as \xNN, so that a hostile field can neither fill the terminal nor
// steer it.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kShown = 40;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "\"";
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (characters == kShown) {
      return shown + "\"... (" + std::to_string(text.size()) + " bytes)";
    }
    const CodePoint c = decodeUtf8(text, pos);
    const bool malformed = c.value == 0xFFFD && text.substr(pos, 3) != "\xEF\xBF\xBD";
    if (malformed || c.value < 0x20 || c.value == 0x7F || (c.value >= 0x80 && c.value < 0xA0)) {
      for (std::size_t k = 0; k < c.length; ++k) {
        const auto byte = static_cast<unsigned char>(text[pos + k]);
        shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0x0F];
      }
    } else {
      shown += text.substr(pos, c.length);
    }
    pos += c.length;
    ++characters;
  }
  return shown + "\"";
}

std::string found(const std::string& problem, const std::string& what) {
  return problem + ", found " + what;
}

bool isUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePoint c = decodeUtf8(text, pos);
    if (c.value == 0xFFFD && text.substr(pos, 3) != "\xEF\xBF\xBD") {
      return false;
    }
    pos += c.length;
  }
  return true;
}

// The title in the composed form (NFC) that the code page's letters have: a tool that writes
// "Mu" and a combining diaeresis means the "ü" that the file can store.
std::string composed(const std::string& utf8) {
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    return utf8;
  }
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
      .normalized(QString::NormalizationForm_C)
      .toUtf8()
      .toStdString();
}

// The cards read so far, built and kept in their stored form.
class CardCollector {
public:
  CardCollector(const RegionalSettings& settings, std::int64_t room, std::string file)
      : m_settings(settings), m_room(room), m_file(std::move(file)) {}

  std::optional<InputProblem> add(const PendingCard& card) {
    if (static_cast<std::int64_t>(m_cards.count()) >= m_room) {
      return InputProblem{card.titlePlace, "expected at most " + std::to_string(m_room) +
                                               " cards: " + m_file + " has room for no more"};
    }
    if (!isUtf8(card.title)) {
      return InputProblem{card.titlePlace,
                          found("expected UTF-8 text (a CSV saved as Windows-1252 is read with "
                                "--encoding windows-1252)",
                                excerpt(card.title))};
    }
    Result<Card, CardProblem> built =
        buildImportedCard(composed(card.title), card.lines, m_settings, card.yieldPa);
    if (!built.ok()) {
      const CardProblem& problem = built.error();
      const bool atLine = problem.line && *problem.line < card.linePlaces.size();
      return InputProblem{atLine ? card.linePlaces[*problem.line] : card.titlePlace, problem.text};
    }
    m_cards.add(built.value());
    return std::nullopt;
  }

  const AppendedCards& cards() const { return m_cards; }

private:
  const RegionalSettings& m_settings;
  std::int64_t m_room;
  std::string m_file;
  AppendedCards m_cards;
};

// CSV ------------------------------------------------------------------------------------

// The layout of the rows: the columns of the header row, and how numbers are written. An
// export made before the yield column has seven columns and titles without the escape; the
// regional variant separates fields by ";" and may have decimal commas.
struct CsvLayout {
  std::size_t columns = kCsvHeader.size();
  char separator = ',';
  InputEncoding encoding = InputEncoding::Utf8;
  bool withYield() const { return columns > kCsvColumnsWithoutYield; }
};

enum CsvColumn : std::size_t { kCard, kTitle, kKind, kNumber, kDate, kAverage, kLineTotal, kYield };

// A spreadsheet may leave more empty rows at the end than any export has; an endless run of
// them is no portfolio.
constexpr int kMaxEmptyRowsInARow = 10000;

std::string csvPlace(TextPosition at) {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}
std::string csvPlace(const CsvField& field, std::size_t column) {
  return csvPlace(field.at) + " (" + std::string(kCsvHeader[column]) + ")";
}

bool isEmptyRecord(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const CsvField& field) { return field.text.empty(); });
}

// The record's fields as the header has them: a spreadsheet may add empty columns at the end.
std::optional<InputProblem> checkWidth(CsvRecord& record, std::size_t columns) {
  std::size_t width = record.fields.size();
  while (width > columns && record.fields[width - 1].text.empty()) {
    --width;
  }
  record.fields.resize(width);
  if (width == columns) {
    return std::nullopt;
  }
  const std::string expected = "expected " + std::to_string(columns) + " fields in the row";
  if (width > columns) {
    return InputProblem{csvPlace(record.fields[columns].at), expected + ", found more"};
  }
  return InputProblem{csvPlace(record.end), expected + ", found " + std::to_string(width)};
}

template <class T>
std::optional<InputProblem> takeField(const CsvRecord& record, std::size_t column,
                                      const Result<T, FieldProblem>& read, T& into) {
  if (!read.ok()) {
    const CsvField& field = record.fields[column];
    return InputProblem{csvPlace(field, column), found(read.error(), excerpt(field.text))};
  }
  into = read.value();
  return std::nullopt;
}

bool sameSingle(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number as the layout writes it, in the form the import's readers take (full stop). In
// the ";" layout the decimal sign is the comma or the full stop, one of them: a text with
// both has grouping in it, which no export writes. The average check below sees a full stop
// that was meant as grouping.
std::optional<std::string> plainNumber(std::string_view text, const CsvLayout& layout) {
  std::string plain(text);
  if (layout.separator != ';') {
    return plain;
  }
  const std::size_t comma = plain.find(',');
  if (comma == std::string::npos) {
    return plain;
  }
  if (plain.find('.') != std::string::npos || plain.find(',', comma + 1) != std::string::npos) {
    return std::nullopt;
  }
  plain[comma] = '.';
  return plain;
}

constexpr const char* kOneDecimalSign =
    "expected a number with one decimal sign (a comma or a full stop) and no grouping";

Result<double, FieldProblem> csvAmount(std::string_view text, LineKind kind,
                                       const CsvLayout& layout) {
  const std::optional<std::string> plain = plainNumber(text, layout);
  if (!plain) {
    return FieldProblem(kOneDecimalSign);
  }
  return importAmount(*plain, kind);
}

Result<float, FieldProblem> csvYield(std::string_view text, const CsvLayout& layout) {
  if (text.empty()) {
    return 0.0f;
  }
  const std::optional<std::string> plain = plainNumber(text, layout);
  if (!plain) {
    return FieldProblem(kOneDecimalSign);
  }
  return importYield(*plain);
}

// The average the export wrote must still be lineTotal over number (averageMatches).
std::optional<InputProblem> checkAverage(const CsvRecord& record, const ImportedLine& line,
                                         const CsvLayout& layout) {
  const CsvField& field = record.fields[kAverage];
  if (field.text.empty() || line.kind == LineKind::CarryOver) {
    return std::nullopt;
  }
  const std::optional<std::string> plain = plainNumber(field.text, layout);
  const std::optional<double> average = plain ? readDecimal(*plain) : std::optional<double>();
  if (!average) {
    return InputProblem{csvPlace(field, kAverage),
                        found("expected the average as a number, or nothing", excerpt(field.text))};
  }
  if (averageMatches(*average, line)) {
    return std::nullopt;
  }
  return InputProblem{csvPlace(field, kAverage), averageMismatchText(*average, line)};
}

std::optional<InputProblem> readCsvLine(const CsvRecord& record, const CsvLayout& layout,
                                        ImportedLine& line) {
  const auto text = [&record](std::size_t column) -> const std::string& {
    return record.fields[column].text;
  };
  if (auto problem = takeField(record, kKind, importKind(text(kKind)), line.kind)) {
    return problem;
  }
  if (auto problem =
          takeField(record, kNumber, importNumber(text(kNumber), line.kind), line.number)) {
    return problem;
  }
  if (auto problem = takeField(record, kDate, importDate(text(kDate), line.kind), line.date)) {
    return problem;
  }
  if (auto problem = takeField(record, kLineTotal, csvAmount(text(kLineTotal), line.kind, layout),
                               line.amount)) {
    return problem;
  }
  return checkAverage(record, line, layout);
}

bool headerMatches(CsvRecord header, std::size_t columns) {
  if (checkWidth(header, columns)) {
    return false;
  }
  for (std::size_t k = 0; k < columns; ++k) {
    if (header.fields[k].text != kCsvHeader[k]) {
      return false;
    }
  }
  return true;
}

// Reads the rows card by card: a card is handed to the collector when the next one starts.
class CsvCardReader {
public:
  CsvCardReader(TextSource& source, InputEncoding encoding, CardCollector& collector)
      : m_source(source), m_collector(collector) {
    m_layout.separator = csvSeparatorOf(source);
    m_layout.encoding = encoding;
  }

  std::optional<InputProblem> read() {
    CsvReader reader(m_source, m_layout.separator);
    CsvRecord record;
    std::string headerText;
    for (const std::string_view name : kCsvHeader) {
      headerText +=
          (headerText.empty() ? "" : std::string(1, m_layout.separator)) + std::string(name);
    }
    Result<bool, CsvProblem> got = reader.next(record);
    if (!got.ok()) {
      return InputProblem{csvPlace(got.error().at), got.error().text};
    }
    if (!got.value()) {
      return InputProblem{"line 1", "expected the header row " + headerText + ", found nothing"};
    }
    if (headerMatches(record, kCsvHeader.size())) {
      m_layout.columns = kCsvHeader.size();
    } else if (headerMatches(record, kCsvColumnsWithoutYield)) {
      m_layout.columns = kCsvColumnsWithoutYield;
    } else {
      return InputProblem{"line 1", "expected the header row " + headerText};
    }
    int emptyRows = 0;
    while (true) {
      got = reader.next(record);
      if (!got.ok()) {
        return InputProblem{csvPlace(got.error().at), got.error().text};
      }
      if (!got.value()) {
        break;
      }
      if (isEmptyRecord(record)) {
        if (++emptyRows > kMaxEmptyRowsInARow) {
          return InputProblem{csvPlace(record.end),
                              "expected a row with fields after at most 10000 empty rows"};
        }
        continue;
      }
      emptyRows = 0;
      if (auto problem = row(record)) {
        return problem;
      }
    }
    if (auto problem = finishCard()) {
      return problem;
    }
    return checkKeysOnce();
  }

private:
  std::optional<InputProblem> finishCard() {
    if (!m_inCard) {
      return std::nullopt;
    }
    m_inCard = false;
    return m_collector.add(m_pending);
  }

  // Every card's rows next to each other: the numbers of the cards are kept (8 bytes a card)
  // and looked at once all are read.
  std::optional<InputProblem> checkKeysOnce() {
    std::sort(m_keys.begin(), m_keys.end());
    std::optional<std::pair<int, TextPosition>> first;
    for (std::size_t k = 1; k < m_keys.size(); ++k) {
      if (m_keys[k].card == m_keys[k - 1].card &&
          (!first || m_keys[k].at.line < first->second.line)) {
        first = std::make_pair(m_keys[k].card, m_keys[k].at);
      }
    }
    if (!first) {
      return std::nullopt;
    }
    return InputProblem{csvPlace(first->second) + " (card)", "expected the rows of card " +
                                                                 std::to_string(first->first) +
                                                                 " next to each other"};
  }

  std::optional<InputProblem> row(CsvRecord& record) {
    if (auto problem = checkWidth(record, m_layout.columns)) {
      return problem;
    }
    if (m_layout.encoding == InputEncoding::Windows1252) {
      record.fields[kTitle].text = windows1252ToUtf8(record.fields[kTitle].text);
    }
    const CsvField& card = record.fields[kCard];
    const std::optional<int> number = parseCardNumber(card.text);
    if (!number) {
      return InputProblem{csvPlace(card, kCard),
                          found("expected a card number (1 or more)", excerpt(card.text))};
    }
    float yield = 0.0f;
    if (m_layout.withYield()) {
      if (auto problem =
              takeField(record, kYield, csvYield(record.fields[kYield].text, m_layout), yield)) {
        return problem;
      }
    }
    const std::string& titleField = record.fields[kTitle].text;
    const bool lineless = record.fields[kKind].text.empty();
    if (!m_inCard || *number != m_card) {
      if (auto problem = finishCard()) {
        return problem;
      }
      m_inCard = true;
      m_card = *number;
      m_keys.push_back(Key{*number, card.at});
      m_pending.clear();
      m_pending.title = m_layout.withYield() ? titleFromCsv(titleField) : titleField;
      m_pending.yieldPa = yield;
      m_pending.titlePlace = csvPlace(record.fields[kTitle], kTitle);
    } else {
      if (m_lastRowLineless || lineless) {
        return InputProblem{csvPlace(record.fields[kKind], kKind),
                            "expected a kind: only a card without lines has a row without one"};
      }
      const std::string title = m_layout.withYield() ? titleFromCsv(titleField) : titleField;
      if (title != m_pending.title) {
        return InputProblem{csvPlace(record.fields[kTitle], kTitle),
                            "expected the same title on every row of card " + card.text};
      }
      if (m_layout.withYield() && !sameSingle(yield, m_pending.yieldPa)) {
        return InputProblem{csvPlace(record.fields[kYield], kYield),
                            "expected the same yieldPa on every row of card " + card.text};
      }
      if (m_pending.lines.size() == static_cast<std::size_t>(kMaxLines)) {
        return InputProblem{csvPlace(record.fields[kKind], kKind), "a card holds at most 18 lines"};
      }
    }
    m_lastRowLineless = lineless;
    if (lineless) {
      for (const std::size_t column : {kNumber, kDate, kAverage, kLineTotal}) {
        const CsvField& field = record.fields[column];
        if (!field.text.empty()) {
          return InputProblem{
              csvPlace(field, column),
              found("expected nothing on the row of a card without lines", excerpt(field.text))};
        }
      }
      return std::nullopt;
    }
    ImportedLine line;
    if (auto problem = readCsvLine(record, m_layout, line)) {
      return problem;
    }
    m_pending.lines.push_back(line);
    m_pending.linePlaces.push_back(csvPlace(record.fields[kKind].at));
    return std::nullopt;
  }

  struct Key {
    int card;
    TextPosition at;
    bool operator<(const Key& other) const {
      return card != other.card ? card < other.card : at.line < other.at.line;
    }
  };

  TextSource& m_source;
  CardCollector& m_collector;
  CsvLayout m_layout;
  PendingCard m_pending;
  bool m_inCard = false;
  bool m_lastRowLineless = false;
  int m_card = 0;
  std::vector<Key> m_keys;
};

// JSON -----------------------------------------------------------------------------------

std::string jsonPlace(const std::string& path, const JsonValue& value) {
  return path + " (line " + std::to_string(value.at.line) + ", column " +
         std::to_string(value.at.column) + ")";
}

std::string jsonFound(const JsonValue& value) {
  switch (value.type) {
  case JsonType::String:
  case JsonType::Number:
  case JsonType::Boolean:
    return value.type == JsonType::String ? excerpt(value.text) : value.text;
  case JsonType::Null:
  case JsonType::Array:
  case JsonType::Object:
    break;
  }
  return std::string(jsonTypeName(value.type));
}

// The members of an object by name; a member not among the known ones is a problem.
class JsonObjectReader {
public:
  // Holds the object by reference, so the parsed tree must outlive the reader. The path is kept
  // for messages and for building the paths of members.
  JsonObjectReader(const JsonValue& object, std::string path)
      : m_object(object), m_path(std::move(path)) {}

  std::optional<InputProblem> only(std::initializer_list<std::string_view> known) const {
    for (const auto& [name, value] : m_object.members) {
      bool isKnown = false;
      for (const std::string_view k : known) {
        isKnown = isKnown || name == k;
      }
      if (!isKnown) {
        return InputProblem{jsonPlace(member(name), value),
                            "expected no member " + excerpt(name) + " here"};
      }
    }
    return std::nullopt;
  }
  const JsonValue* find(std::string_view name) const {
    for (const auto& [key, value] : m_object.members) {
      if (key == name) {
        return &value;
      }
    }
    return nullptr;
  }
  std::string member(std::string_view name) const { return m_path + "." + std::string(name); }
  const JsonValue& object() const { return m_object; }
  const std::string& path() const { return m_path; }

private:
  const JsonValue& m_object;
  std::string m_path;
};

std::optional<InputProblem> expectType(const JsonValue& value, const std::string& path,
                                       JsonType type) {
  if (value.type == type) {
    return std::nullopt;
  }
  return InputProblem{jsonPlace(path, value),
                      found("expected " + std::string(jsonTypeName(type)), jsonFound(value))};
}

// The member's value, which must be there and be of the type.
Result<const JsonValue*, InputProblem> required(const JsonObjectReader& object,
                                                std::string_view name, JsonType type) {
  const JsonValue* value = object.find(name);
  if (!value) {
    return InputProblem{jsonPlace(object.path(), object.object()),
                        "expected a member \"" + std::string(name) + "\""};
  }
  if (auto problem = expectType(*value, object.member(name), type)) {
    return *problem;
  }
  return value;
}

template <class T>
std::optional<InputProblem> takeMember(const JsonValue& value, const std::string& path,
                                       const Result<T, FieldProblem>& read, T& into) {
  if (!read.ok()) {
    return InputProblem{jsonPlace(path, value), found(read.error(), jsonFound(value))};
  }
  into = read.value();
  return std::nullopt;
}

std::optional<InputProblem> readJsonLine(const JsonValue& value, const std::string& path,
                                         ImportedLine& line) {
  if (auto problem = expectType(value, path, JsonType::Object)) {
    return problem;
  }
  const JsonObjectReader object(value, path);
  if (auto problem = object.only({"kind", "number", "date", "lineTotal", "average"})) {
    return problem;
  }
  const auto kind = required(object, "kind", JsonType::String);
  if (!kind.ok()) {
    return kind.error();
  }
  if (auto problem = takeMember(*kind.value(), object.member("kind"),
                                importKind(kind.value()->text), line.kind)) {
    return problem;
  }
  const auto number = required(object, "number", JsonType::Number);
  if (!number.ok()) {
    return number.error();
  }
  if (auto problem = takeMember(*number.value(), object.member("number"),
                                importNumber(number.value()->text, line.kind), line.number)) {
    return problem;
  }
  // The date is null on the carry-over line; left out, it counts as null.
  if (const JsonValue* date = object.find("date"); date && date->type != JsonType::Null) {
    if (auto problem = expectType(*date, object.member("date"), JsonType::String)) {
      return problem;
    }
    if (auto problem = takeMember(*date, object.member("date"), importDate(date->text, line.kind),
                                  line.date)) {
      return problem;
    }
  } else {
    JsonValue none;
    none.at = date ? date->at : value.at;
    if (auto problem =
            takeMember(none, object.member("date"), importDate("", line.kind), line.date)) {
      return problem;
    }
  }
  const auto amount = required(object, "lineTotal", JsonType::Number);
  if (!amount.ok()) {
    return amount.error();
  }
  if (auto problem = takeMember(*amount.value(), object.member("lineTotal"),
                                importAmount(amount.value()->text, line.kind), line.amount)) {
    return problem;
  }
  const JsonValue* average = object.find("average");
  if (!average || average->type == JsonType::Null || line.kind == LineKind::CarryOver) {
    return std::nullopt;
  }
  if (auto problem = expectType(*average, object.member("average"), JsonType::Number)) {
    return problem;
  }
  const std::optional<double> read = readDecimal(average->text);
  if (read && averageMatches(*read, line)) {
    return std::nullopt;
  }
  return InputProblem{jsonPlace(object.member("average"), *average),
                      read ? averageMismatchText(*read, line)
                           : found("expected the average as a number", average->text)};
}

std::optional<InputProblem> readJsonCard(const JsonValue& value, const std::string& path,
                                         PendingCard& pending) {
  if (auto problem = expectType(value, path, JsonType::Object)) {
    return problem;
  }
  const JsonObjectReader card(value, path);
  // The figures besides title, lines and the stored yield are made from the lines; they may
  // stand.
  if (auto problem = card.only({"card", "title", "zend", "lines", "sumCarry", "sumPurchases",
                                "sumSales", "sumDividends", "cardTotal", "sumanz", "effAvgPrice",
                                "yieldPa", "lastPurchaseDate"})) {
    return problem;
  }
  const auto title = required(card, "title", JsonType::String);
  if (!title.ok()) {
    return title.error();
  }
  const auto lines = required(card, "lines", JsonType::Array);
  if (!lines.ok()) {
    return lines.error();
  }
  pending.clear();
  if (const JsonValue* yield = card.find("yieldPa"); yield && yield->type != JsonType::Null) {
    if (auto problem = expectType(*yield, card.member("yieldPa"), JsonType::Number)) {
      return problem;
    }
    if (auto problem =
            takeMember(*yield, card.member("yieldPa"), importYield(yield->text), pending.yieldPa)) {
      return problem;
    }
  }
  pending.title = title.value()->text;
  pending.titlePlace = jsonPlace(card.member("title"), *title.value());
  for (std::size_t k = 0; k < lines.value()->items.size(); ++k) {
    const JsonValue& item = lines.value()->items[k];
    const std::string linePath = card.member("lines") + "[" + std::to_string(k) + "]";
    ImportedLine line;
    if (auto problem = readJsonLine(item, linePath, line)) {
      return problem;
    }
    pending.lines.push_back(line);
    pending.linePlaces.push_back(jsonPlace(linePath, item));
  }
  return std::nullopt;
}

std::optional<InputProblem> readJsonCards(TextSource& source, CardCollector& collector) {
  std::optional<InputProblem> problem;
  PendingCard pending;
  const Result<JsonValue, JsonProblem> read =
      readJson(source, "cards", [&](std::size_t index, const JsonValue& item) {
        problem = readJsonCard(item, "$.cards[" + std::to_string(index) + "]", pending);
        if (!problem) {
          problem = collector.add(pending);
        }
        return !problem;
      });
  if (problem) {
    return problem;
  }
  if (!read.ok()) {
    return InputProblem{csvPlace(read.error().at), read.error().text};
  }
  const JsonValue& root = read.value();
  if (auto wrong = expectType(root, "$", JsonType::Object)) {
    return wrong;
  }
  const JsonObjectReader top(root, "$");
  if (auto unknown = top.only({"cards"})) {
    return unknown;
  }
  const auto list = required(top, "cards", JsonType::Array);
  if (!list.ok()) {
    return list.error();
  }
  return std::nullopt;
}

// ----------------------------------------------------------------------------------------

constexpr const char* kHelp =
    "usage: zrvtool import FILE [DATA] [--format csv|json] [--encoding utf-8|windows-1252]\n"
    "\n"
    "Brings every card of an export (zrvtool export FILE [--format csv|json]) into the\n"
    "portfolio FILE as new cards, read from DATA or standard input. Create FILE with\n"
    "'zrvtool new' first, or import into an existing portfolio. CSV as a spreadsheet saves it\n"
    "is read too (LF, CR LF or CR, quoted fields, empty columns at the end, a byte order\n"
    "mark), and the CSV of 'export --regional' (';' between the fields, decimal commas). The\n"
    "card column only groups the rows: the cards get the numbers FILE gives them, after its\n"
    "highest card. The totals are made anew from the lines; where the average stands, it\n"
    "must still be lineTotal over number (a spreadsheet that read the decimal point as a\n"
    "thousands separator is caught so). Text is UTF-8; --encoding windows-1252 reads a CSV\n"
    "saved in that code page.\n"
    "\n"
    "All of the input is read and checked before FILE is written: on a problem the line and\n"
    "column (or the JSON path) is shown with what was expected, exit status 1, and FILE is\n"
    "unchanged. The cards then go in as one change: all of them or, if the run is stopped or\n"
    "the change fails, none. Prints the new card numbers, one per line.\n";

// The input as a stream: DATA, or standard input. A folder or anything else that gives no
// bytes to read is named as such.
struct DataStream {
  std::ifstream file;
  std::istream* in = nullptr;
};
bool openData(Invocation& call, const ImportArgs& args, DataStream& data) {
  if (!args.data) {
    data.in = &call.in;
    return true;
  }
  std::error_code failure;
  if (std::filesystem::is_directory(*args.data, failure)) {
    return false;
  }
  data.file.open(*args.data, std::ios::binary);
  if (!data.file) {
    return false;
  }
  data.in = &data.file;
  return true;
}

int importCommand(Invocation& call) {
  if (call.args.size() == 1 && call.args[0] == "--help") {
    call.out << kHelp;
    return kSuccess;
  }
  const std::optional<ImportArgs> args = parseArgs(call.args);
  if (!args) {
    return commandUsage(call, std::string("import ") + kSynopsis);
  }
  // The portfolio is looked at first, so that a missing file or one that is no portfolio is
  // named before any problem of the input; no lock is held while the input comes.
  PortfolioState state;
  if (!openPortfolio(call, state, args->file, Access::ReadOnly)) {
    return kFailure;
  }
  const std::int64_t room = freeCardPositions(state.lesatz);
  state.file.reset();

  const std::string source = args->data ? *args->data : std::string("standard input");
  DataStream data;
  if (!openData(call, *args, data)) {
    call.err << "zrvtool: " << source << ": cannot be read\n";
    return kFailure;
  }
  TextSource text(*data.in);
  CardCollector collector(call.settings, room, args->file);
  std::optional<InputProblem> problem;
  switch (args->format) {
  case ImportFormat::Csv:
    problem = CsvCardReader(text, args->encoding, collector).read();
    break;
  case ImportFormat::Json:
    problem = readJsonCards(text, collector);
    break;
  }
  if (text.readFailed()) {
    call.err << "zrvtool: " << source << ": cannot be read\n";
    return kFailure;
  }
  if (problem) {
    call.err << "zrvtool: " << source << ": " << problem->place << ": " << problem->text << "\n";
    return kFailure;
  }
  if (collector.cards().count() == 0) {
    return kSuccess;
  }
  if (!openPortfolio(call, state, args->file, Access::ReadWrite)) {
    call.err << "zrvtool: nothing imported\n";
    return kFailure;
  }
  const AppendResult appended = appendCards(state, collector.cards());
  switch (appended.outcome) {
  case AppendOutcome::NotAppended:
  case AppendOutcome::NotPutBack:
    reportFailure(call, *appended.report);
    call.err << (appended.outcome == AppendOutcome::NotAppended
                     ? "zrvtool: nothing imported\n"
                     : "zrvtool: nothing imported, but the file could not be put back as it "
                       "was: run zrvtool check\n");
    return kFailure;
  case AppendOutcome::MovedAway:
    reportFailure(call, *appended.report);
    call.err << "zrvtool: the cards were imported into the file that was moved away, not into "
             << args->file << "\n";
    return kFailure;
  case AppendOutcome::Appended:
    break;
  }
  std::string numbers;
  for (std::size_t k = 0; k < collector.cards().count(); ++k) {
    numbers += std::to_string(appended.firstCard + static_cast<std::int64_t>(k));
    numbers += '\n';
    if (numbers.size() >= 64 * 1024) {
      call.out << numbers;
      numbers.clear();
    }
  }
  call.out << numbers;
  return kSuccess;
}

const RegisterCommand kImport({"import", kSynopsis,
                               "bring every card of an export (CSV or JSON, standard input or "
                               "DATA) into FILE as new cards; all or nothing",
                               135, importCommand, kHelp, true});

} // namespace
} // namespace zarvo::cli
