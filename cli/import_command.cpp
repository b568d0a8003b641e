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
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_import.h"
#include "cli/command_registry.h"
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

constexpr std::size_t kCsvColumns = 7;
const char* const kCsvColumnNames[kCsvColumns] = {"card", "title",   "kind",     "number",
                                                  "date", "average", "lineTotal"};
enum CsvColumn : std::size_t { kCard, kTitle, kKind, kNumber, kDate, kAverage, kLineTotal };

std::string csvPlace(TextPosition at) {
  return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}
std::string csvPlace(const CsvField& field, std::size_t column) {
  return csvPlace(field.at) + " (" + kCsvColumnNames[column] + ")";
}

bool isEmptyRecord(const CsvRecord& record) {
  for (const CsvField& field : record.fields) {
    if (!field.text.empty()) {
      return false;
    }
  }
  return true;
}

// The record's seven fields: a spreadsheet may add empty columns at the end.
std::optional<InputProblem> checkWidth(CsvRecord& record) {
  while (record.fields.size() > kCsvColumns && record.fields.back().text.empty()) {
    record.fields.pop_back();
  }
  if (record.fields.size() == kCsvColumns) {
    return std::nullopt;
  }
  if (record.fields.size() > kCsvColumns) {
    return InputProblem{csvPlace(record.fields[kCsvColumns].at),
                        "expected 7 fields in the row, found more"};
  }
  return InputProblem{csvPlace(record.end), "expected 7 fields in the row, found " +
                                                std::to_string(record.fields.size())};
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

std::optional<InputProblem> readCsvLine(const CsvRecord& record, ImportedLine& line) {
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
  return takeField(record, kLineTotal, importAmount(text(kLineTotal), line.kind), line.amount);
}

PendingCards readCsvCards(std::string_view text) {
  Result<std::vector<CsvRecord>, CsvProblem> read = readCsv(text);
  if (!read.ok()) {
    return InputProblem{csvPlace(read.error().at), read.error().text};
  }
  std::vector<CsvRecord>& records = read.value();
  if (records.empty()) {
    return InputProblem{"line 1", "expected the header row card,title,kind,number,date,average,"
                                  "lineTotal, found nothing"};
  }
  {
    CsvRecord header = records.front();
    bool matches = !checkWidth(header);
    for (std::size_t k = 0; matches && k < kCsvColumns; ++k) {
      matches = header.fields[k].text == kCsvColumnNames[k];
    }
    if (!matches) {
      return InputProblem{"line 1", "expected the header row card,title,kind,number,date,"
                                    "average,lineTotal"};
    }
  }
  std::vector<PendingCard> cards;
  std::vector<std::string> cardKeys;
  bool lastCardEmpty = false;
  for (std::size_t r = 1; r < records.size(); ++r) {
    CsvRecord& record = records[r];
    if (isEmptyRecord(record)) {
      continue;
    }
    if (std::optional<InputProblem> problem = checkWidth(record)) {
      return *problem;
    }
    const CsvField& card = record.fields[kCard];
    if (!parseCardNumber(card.text)) {
      return InputProblem{csvPlace(card, kCard),
                          found("expected a card number (1 or more)", quoted(card.text))};
    }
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
      pending.title = record.fields[kTitle].text;
      pending.titlePlace = csvPlace(record.fields[kTitle], kTitle);
      cards.push_back(std::move(pending));
    } else {
      if (lastCardEmpty || lineless) {
        return InputProblem{csvPlace(record.fields[kKind], kKind),
                            "expected a kind: only a card without lines has a row without one"};
      }
      if (record.fields[kTitle].text != cards.back().title) {
        return InputProblem{csvPlace(record.fields[kTitle], kTitle),
                            "expected the same title on every row of card " + card.text};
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
    if (std::optional<InputProblem> problem = readCsvLine(record, line)) {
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
  return takeMember(*amount.value(), object.member("lineTotal"),
                    importAmount(amount.value()->text, line.kind), line.amount);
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
    Result<Card, CardProblem> built = buildImportedCard(card.title, card.lines, settings);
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
                               135, importCommand});

} // namespace
} // namespace zarvo::cli
