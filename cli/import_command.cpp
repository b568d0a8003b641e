// zrvtool import: every card of an export brought into a portfolio as new cards.
//
// The input is what export writes, CSV or JSON, and the CSV a spreadsheet saves from it: the
// header row, one row per line (or one row with the line columns empty for a card without
// lines), rows of one card next to each other. The card column only groups the rows, the
// cards get the numbers the portfolio gives them; the average and the totals are made anew
// from the lines, so they are not read (in JSON they may stand, any other member is a
// mistake and refused).
//
// The portfolio is opened first; then all of the input is read and every card built before
// the first is saved: the first problem is reported with its place in the text, what was
// expected and what was found, and the file is not touched. The cards are then saved as one
// transaction (saveImportedCards), and their new numbers printed, one per line.
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_import.h"
#include "cli/command_registry.h"
#include "cli/csv_layout.h"
#include "cli/csv_reader.h"
#include "cli/invocation.h"
#include "cli/json_reader.h"
#include "cli/zrvtool.h"

namespace zarvo::cli {
namespace {

constexpr const char* kSynopsis = "FILE [DATA] [--format csv|json]";

enum class ImportFormat { Csv, Json };

struct ImportArgs {
  std::string file;
  std::optional<std::string> data;
  ImportFormat format = ImportFormat::Csv;
};

std::optional<ImportArgs> parseArgs(const std::vector<std::string>& args) {
  ImportArgs parsed;
  std::vector<std::string> plain;
  for (std::size_t k = 0; k < args.size(); ++k) {
    if (args[k] == "--format") {
      if (k + 1 == args.size()) {
        return std::nullopt;
      }
      const std::string& name = args[++k];
      if (name == "csv") {
        parsed.format = ImportFormat::Csv;
      } else if (name == "json") {
        parsed.format = ImportFormat::Json;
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
  std::vector<ImportedLine> lines;
  std::string titlePlace;
  std::vector<std::string> linePlaces;
};

// The first problem of the input: where, and what was expected (and found).
struct InputProblem {
  std::string place;
  std::string text;
};

using PendingCards = Result<std::vector<PendingCard>, InputProblem>;

std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string found(const std::string& problem, const std::string& what) {
  return problem + ", found " + what;
}

// CSV ------------------------------------------------------------------------------------

// The layout of the rows: the columns of the header row, and how numbers are written. An
// export made before the yield column has seven columns and titles without the escape; the
// regional variant separates fields by ";" and has decimal commas.
struct CsvLayout {
  std::size_t columns = kCsvHeader.size();
  char separator = ',';
  char decimal = '.';
  bool withYield() const { return columns > kCsvColumnsWithoutYield; }
};

enum CsvColumn : std::size_t { kCard, kTitle, kKind, kNumber, kDate, kAverage, kLineTotal, kYield };

std::string csvPlace(TextPosition at) {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}
std::string csvPlace(const CsvField& field, std::size_t column) {
  return csvPlace(field.at) + " (" + std::string(kCsvHeader[column]) + ")";
}

bool isEmptyRecord(const CsvRecord& record) {
  for (const CsvField& field : record.fields) {
    if (!field.text.empty()) {
      return false;
    }
  }
  return true;
}

// The record's fields as the header has them: a spreadsheet may add empty columns at the end.
std::optional<InputProblem> checkWidth(CsvRecord& record, std::size_t columns) {
  while (record.fields.size() > columns && record.fields.back().text.empty()) {
    record.fields.pop_back();
  }
  if (record.fields.size() == columns) {
    return std::nullopt;
  }
  const std::string expected = "expected " + std::to_string(columns) + " fields in the row";
  if (record.fields.size() > columns) {
    return InputProblem{csvPlace(record.fields[columns].at), expected + ", found more"};
  }
  return InputProblem{csvPlace(record.end),
                      expected + ", found " + std::to_string(record.fields.size())};
}

template <class T>
std::optional<InputProblem> takeField(const CsvRecord& record, std::size_t column,
                                      const Result<T, FieldProblem>& read, T& into) {
  if (!read.ok()) {
    const CsvField& field = record.fields[column];
    return InputProblem{csvPlace(field, column), found(read.error(), quoted(field.text))};
  }
  into = read.value();
  return std::nullopt;
}

bool sameSingle(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A number as the layout writes it, in the form the import's readers take (full stop);
// nothing for a full stop where the layout has decimal commas.
std::optional<std::string> plainNumber(std::string_view text, const CsvLayout& layout) {
  std::string plain(text);
  if (layout.decimal == '.') {
    return plain;
  }
  if (plain.find('.') != std::string::npos) {
    return std::nullopt;
  }
  if (const std::size_t comma = plain.find(','); comma != std::string::npos) {
    plain[comma] = '.';
  }
  return plain;
}

constexpr const char* kNoFullStop = "expected a number with a comma as the decimal point, as the "
                                    "\";\" between the fields says, and no full stop";

Result<double, FieldProblem> csvAmount(std::string_view text, LineKind kind,
                                       const CsvLayout& layout) {
  const std::optional<std::string> plain = plainNumber(text, layout);
  if (!plain) {
    return FieldProblem(kNoFullStop);
  }
  return importAmount(*plain, kind);
}

Result<float, FieldProblem> csvYield(std::string_view text, const CsvLayout& layout) {
  if (text.empty()) {
    return 0.0f;
  }
  const std::optional<std::string> plain = plainNumber(text, layout);
  if (!plain) {
    return FieldProblem(kNoFullStop);
  }
  return importYield(*plain);
}

// The average the export wrote must still be number x lineTotal: a spreadsheet that took the
// decimal point for a thousands separator has made -1234.567 into -1234567 in both columns,
// and only their ratio shows it. Rows the ratio cannot tell anything by (number 1, the
// carry-over line, an empty average) pass.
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
                        found("expected the average as a number, or nothing", quoted(field.text))};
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

// The separator of the fields, told by the header row: the regional variant's starts with
// "card;".
char csvSeparator(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  return text.substr(0, 5) == "card;" ? ';' : ',';
}

PendingCards readCsvCards(std::string_view text) {
  CsvLayout layout;
  layout.separator = csvSeparator(text);
  layout.decimal = layout.separator == ';' ? ',' : '.';
  Result<std::vector<CsvRecord>, CsvProblem> read = readCsv(text, layout.separator);
  if (!read.ok()) {
    return InputProblem{csvPlace(read.error().at), read.error().text};
  }
  std::vector<CsvRecord>& records = read.value();
  std::string headerText;
  for (const std::string_view name : kCsvHeader) {
    headerText += (headerText.empty() ? "" : std::string(1, layout.separator)) + std::string(name);
  }
  if (records.empty()) {
    return InputProblem{"line 1", "expected the header row " + headerText + ", found nothing"};
  }
  if (headerMatches(records.front(), kCsvHeader.size())) {
    layout.columns = kCsvHeader.size();
  } else if (headerMatches(records.front(), kCsvColumnsWithoutYield)) {
    layout.columns = kCsvColumnsWithoutYield;
  } else {
    return InputProblem{"line 1", "expected the header row " + headerText};
  }
  std::vector<PendingCard> cards;
  std::vector<std::string> cardKeys;
  bool lastCardEmpty = false;
  for (std::size_t r = 1; r < records.size(); ++r) {
    CsvRecord& record = records[r];
    if (isEmptyRecord(record)) {
      continue;
    }
    if (std::optional<InputProblem> problem = checkWidth(record, layout.columns)) {
      return *problem;
    }
    const CsvField& card = record.fields[kCard];
    if (!parseCardNumber(card.text)) {
      return InputProblem{csvPlace(card, kCard),
                          found("expected a card number (1 or more)", quoted(card.text))};
    }
    float yield = 0.0f;
    if (layout.withYield()) {
      if (auto problem =
              takeField(record, kYield, csvYield(record.fields[kYield].text, layout), yield)) {
        return *problem;
      }
    }
    const std::string title =
        layout.withYield() ? titleFromCsv(record.fields[kTitle].text) : record.fields[kTitle].text;
    const bool lineless = record.fields[kKind].text.empty();
    if (cardKeys.empty() || cardKeys.back() != card.text) {
      for (const std::string& key : cardKeys) {
        if (key == card.text) {
          return InputProblem{csvPlace(card, kCard),
                              "expected the rows of card " + card.text + " next to each other"};
        }
      }
      cardKeys.push_back(card.text);
      PendingCard pending;
      pending.title = title;
      pending.yieldPa = yield;
      pending.titlePlace = csvPlace(record.fields[kTitle], kTitle);
      cards.push_back(std::move(pending));
    } else {
      if (lastCardEmpty || lineless) {
        return InputProblem{csvPlace(record.fields[kKind], kKind),
                            "expected a kind: only a card without lines has a row without one"};
      }
      if (title != cards.back().title) {
        return InputProblem{csvPlace(record.fields[kTitle], kTitle),
                            "expected the same title on every row of card " + card.text};
      }
      if (layout.withYield() && !sameSingle(yield, cards.back().yieldPa)) {
        return InputProblem{csvPlace(record.fields[kYield], kYield),
                            "expected the same yieldPa on every row of card " + card.text};
      }
    }
    lastCardEmpty = lineless;
    if (lineless) {
      for (const std::size_t column : {kNumber, kDate, kAverage, kLineTotal}) {
        const CsvField& field = record.fields[column];
        if (!field.text.empty()) {
          return InputProblem{
              csvPlace(field, column),
              found("expected nothing on the row of a card without lines", quoted(field.text))};
        }
      }
      continue;
    }
    ImportedLine line;
    if (std::optional<InputProblem> problem = readCsvLine(record, layout, line)) {
      return *problem;
    }
    cards.back().lines.push_back(line);
    cards.back().linePlaces.push_back(csvPlace(record.fields[kKind].at));
  }
  return cards;
}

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
    return value.type == JsonType::String ? quoted(value.text) : value.text;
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
                            "expected no member " + quoted(name) + " here"};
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
                        "expected a member " + quoted(std::string(name))};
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

PendingCards readJsonCards(std::string_view text) {
  const Result<JsonValue, JsonProblem> read = readJson(text);
  if (!read.ok()) {
    return InputProblem{csvPlace(read.error().at), read.error().text};
  }
  const JsonValue& root = read.value();
  if (auto problem = expectType(root, "$", JsonType::Object)) {
    return *problem;
  }
  const JsonObjectReader top(root, "$");
  if (auto problem = top.only({"cards"})) {
    return *problem;
  }
  const auto list = required(top, "cards", JsonType::Array);
  if (!list.ok()) {
    return list.error();
  }
  std::vector<PendingCard> cards;
  for (std::size_t c = 0; c < list.value()->items.size(); ++c) {
    const JsonValue& value = list.value()->items[c];
    const std::string path = "$.cards[" + std::to_string(c) + "]";
    if (auto problem = expectType(value, path, JsonType::Object)) {
      return *problem;
    }
    const JsonObjectReader card(value, path);
    // The figures besides title and lines are made from the lines; they may stand.
    if (auto problem = card.only({"card", "title", "zend", "lines", "sumCarry", "sumPurchases",
                                  "sumSales", "sumDividends", "cardTotal", "sumanz", "effAvgPrice",
                                  "yieldPa", "lastPurchaseDate"})) {
      return *problem;
    }
    const auto title = required(card, "title", JsonType::String);
    if (!title.ok()) {
      return title.error();
    }
    const auto lines = required(card, "lines", JsonType::Array);
    if (!lines.ok()) {
      return lines.error();
    }
    PendingCard pending;
    if (const JsonValue* yield = card.find("yieldPa"); yield && yield->type != JsonType::Null) {
      if (auto problem = expectType(*yield, card.member("yieldPa"), JsonType::Number)) {
        return *problem;
      }
      if (auto problem = takeMember(*yield, card.member("yieldPa"), importYield(yield->text),
                                    pending.yieldPa)) {
        return *problem;
      }
    }
    pending.title = title.value()->text;
    pending.titlePlace = jsonPlace(card.member("title"), *title.value());
    for (std::size_t k = 0; k < lines.value()->items.size(); ++k) {
      const JsonValue& item = lines.value()->items[k];
      const std::string linePath = card.member("lines") + "[" + std::to_string(k) + "]";
      ImportedLine line;
      if (auto problem = readJsonLine(item, linePath, line)) {
        return *problem;
      }
      pending.lines.push_back(line);
      pending.linePlaces.push_back(jsonPlace(linePath, item));
    }
    cards.push_back(std::move(pending));
  }
  return cards;
}

// ----------------------------------------------------------------------------------------

Result<std::vector<Card>, InputProblem> buildCards(const std::vector<PendingCard>& pending,
                                                   const RegionalSettings& settings) {
  std::vector<Card> cards;
  cards.reserve(pending.size());
  for (const PendingCard& card : pending) {
    Result<Card, CardProblem> built =
        buildImportedCard(card.title, card.lines, settings, card.yieldPa);
    if (!built.ok()) {
      const CardProblem& problem = built.error();
      const bool atLine = problem.line && *problem.line < card.linePlaces.size();
      return InputProblem{atLine ? card.linePlaces[*problem.line] : card.titlePlace, problem.text};
    }
    cards.push_back(std::move(built.value()));
  }
  return cards;
}

std::optional<std::string> readData(Invocation& call, const ImportArgs& args) {
  if (!args.data) {
    return std::string{std::istreambuf_iterator<char>(call.in), std::istreambuf_iterator<char>()};
  }
  std::ifstream file(*args.data, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    return std::nullopt;
  }
  return text.str();
}

constexpr const char* kHelp =
    "usage: zrvtool import FILE [DATA] [--format csv|json]\n"
    "\n"
    "Brings every card of an export (zrvtool export FILE [--format csv|json]) into the\n"
    "portfolio FILE as new cards, read from DATA or standard input. Create FILE with\n"
    "'zrvtool new' first, or import into an existing portfolio. CSV as a spreadsheet saves it\n"
    "is read too (LF or CR LF, quoted fields, an empty column at the end, a byte order mark).\n"
    "The card column only groups the rows: the cards get the numbers FILE gives them. The\n"
    "average and the totals are made anew from the lines and not read.\n"
    "\n"
    "Every card is checked before the first is saved: on a problem the line and column (or\n"
    "the JSON path) is shown with what was expected, exit status 1, and FILE is unchanged.\n"
    "Prints the new card numbers, one per line.\n";

int importCommand(Invocation& call) {
  if (call.args.size() == 1 && call.args[0] == "--help") {
    call.out << kHelp;
    return kSuccess;
  }
  const std::optional<ImportArgs> args = parseArgs(call.args);
  if (!args) {
    return commandUsage(call, std::string("import ") + kSynopsis);
  }
  // The portfolio is opened (and locked) first, so that a missing or busy file is named
  // before any problem of the input.
  PortfolioState state;
  if (!openPortfolio(call, state, args->file, Access::ReadWrite)) {
    return kFailure;
  }
  const std::string source = args->data ? *args->data : std::string("standard input");
  const std::optional<std::string> text = readData(call, *args);
  if (!text) {
    call.err << "zrvtool: " << source << ": cannot be read\n";
    return kFailure;
  }
  const PendingCards pending =
      args->format == ImportFormat::Csv ? readCsvCards(*text) : readJsonCards(*text);
  Result<std::vector<Card>, InputProblem> cards =
      pending.ok() ? buildCards(pending.value(), call.settings) : pending.error();
  if (!cards.ok()) {
    call.err << "zrvtool: " << source << ": " << cards.error().place << ": " << cards.error().text
             << "\n";
    return kFailure;
  }
  const auto saved = saveImportedCards(state, call.fs, cards.value());
  if (!saved.ok()) {
    const ImportFailure& failure = saved.error();
    reportFailure(call, failure.report);
    if (failure.rollbackFailure) {
      call.err << "zrvtool: the cards saved before the failure could not all be removed "
                  "again:\n";
      reportFailure(call, *failure.rollbackFailure);
    } else {
      call.err << "zrvtool: nothing imported\n";
    }
    return kFailure;
  }
  for (const std::int32_t number : saved.value()) {
    call.out << number << "\n";
  }
  return kSuccess;
}

const RegisterCommand kImport({"import", kSynopsis,
                               "bring every card of an export (CSV or JSON, standard input or "
                               "DATA) into FILE as new cards; all or nothing",
                               135, importCommand, kHelp});

} // namespace
} // namespace zarvo::cli
