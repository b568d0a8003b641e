// zrvtool export: every card of a portfolio with its lines and totals, for spreadsheets and
// scripts.
//
// The export is the same whatever the locale: dates are ISO 8601 and numbers have a full stop,
// so a file exported on one machine reads the same on another. Each card is loaded as the card
// window loads it (all lines, a card holding only its carry-over line keeps it) and totalled.
//
// CSV: one row per line with the columns card, title, kind, number, date, average, lineTotal,
// yieldPa, after a header row; a card without lines gets one row with its number and title and
// the line columns empty, so that every card is in the table. The stored yield stands on every
// row of its card, so that whatever rows a spreadsheet keeps together carry it; a title that a
// spreadsheet would run as a formula is escaped (csv_layout.h). Rows end with CR LF and fields are
// quoted as RFC 4180 has it (a field holding a comma, a quote, a CR or an LF is put in quotes,
// its quotes doubled). Titles keep their trailing blanks as stored, as in every output of the
// tool. A date is empty where a line has none (the carry-over line), like a number that only a
// damaged file can hold (infinity, NaN).
//
// JSON: {"cards": [...]}, each card with the figures of `show --json` (card, title, zend,
// lines, the totals, sumanz, effAvgPrice, yieldPa, lastPurchaseDate) but without the card
// window's cell texts, which follow the locale and belong to the window, not to the data.
//
// Journal: the cards as a plain-text accounting journal (journal_export.h), the amounts in
// the currency of the regional settings.
// The output goes out in pieces of about 64 KiB while the cards are read: an export writes
// some four times the bytes of the file, and holding it whole made the memory of a large
// portfolio's export grow with the file. A read that fails half-way therefore ends an output
// that is cut short (a JSON text left open); the exit status and the message say so. The text
// of CSV and JSON cards is made in blocks, on helper threads where there are processors to
// spare (export_blocks.h); what is written, and when, is the same either way.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/csv_layout.h"
#include "cli/export_blocks.h"
#include "cli/export_text.h"
#include "cli/invocation.h"
#include "cli/journal_export.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/number_reading.h"
#include "core/stored_card.h"
#include "core/value_format.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

enum class ExportFormat { Csv, Json, Journal };

constexpr const char* kSynopsis = "FILE [--format csv|json|journal] [--regional]";

struct ExportArgs {
  ExportFormat format = ExportFormat::Csv;
  bool regional = false; // CSV for a spreadsheet of the regional settings
};

std::optional<ExportArgs> parseArgs(const std::vector<std::string>& args) {
  ExportArgs parsed;
  for (std::size_t k = 1; k < args.size(); ++k) {
    if (args[k] == "--regional") {
      parsed.regional = true;
    } else if (args[k] == "--format" && k + 1 < args.size()) {
      const std::string& name = args[++k];
      if (name == "csv") {
        parsed.format = ExportFormat::Csv;
      } else if (name == "json") {
        parsed.format = ExportFormat::Json;
      } else if (name == "journal") {
        parsed.format = ExportFormat::Journal;
      } else {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  if (args.empty() || (parsed.regional && parsed.format != ExportFormat::Csv)) {
    return std::nullopt;
  }
  return parsed;
}

// The plain CSV has commas and full stops in every locale. The regional one is what a
// spreadsheet of the regional settings reads without being told: where the decimal sign is a
// comma, fields are separated by ";" and amounts have the comma.
// A spreadsheet reads a title such as "1E5" or "0815" as a number unless it is told that a
// quoted field is text, so the regional variant quotes every title (CsvStyle::quoteTitles).
CsvStyle csvStyle(bool regional, const RegionalSettings& settings) {
  if (regional && settings.decimalSeparator() == ",") {
    return CsvStyle{';', ',', true};
  }
  return CsvStyle{',', '.', regional};
}

std::string csvField(const std::string& text, char separator, bool quote = false) {
  if (!quote && text.find_first_of("\"\r\n") == std::string::npos &&
      text.find(separator) == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

void appendCsvRow(std::string& csv, const std::vector<std::string>& fields, CsvStyle style) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k != 0) {
      csv += style.separator;
    }
    csv += csvField(fields[k], style.separator, style.quoteTitles && k == 1);
  }
  csv += "\r\n";
}

constexpr const char* kHelp =
    "usage: zrvtool export FILE [--format csv|json|journal] [--regional]\n"
    "\n"
    "Writes every card of FILE with its lines and totals to standard output, the same in\n"
    "every locale: dates YYYY-MM-DD, numbers with a full stop.\n"
    "  csv      one row per line: card,title,kind,number,date,average,lineTotal,yieldPa\n"
    "           (default); a title starting with = + - @ ' TAB or CR gets a ' in front\n"
    "  json     {\"cards\": [...]}, each card with its lines and totals\n"
    "  journal  an hledger/ledger journal: one commodity per card, purchases and sales as\n"
    "           priced postings against assets:cash, dividends and fees as income:dividends\n"
    "           and expenses:fees, the carry-over line against equity:opening balances;\n"
    "           amounts in the locale's currency. Read it with: hledger -f FILE balance\n"
    "  --regional  CSV for a spreadsheet of the regional settings (--locale): where the\n"
    "           decimal sign is a comma, fields are separated by ';' and amounts have a\n"
    "           comma\n"
    "CSV and JSON are read back by 'zrvtool import'.\n";

int exportCommand(Invocation& call) {
  if (call.args.size() == 1 && call.args[0] == "--help") {
    call.out << kHelp;
    return kSuccess;
  }
  const std::optional<ExportArgs> args = parseArgs(call.args);
  if (!args) {
    return commandUsage(call, std::string("export ") + kSynopsis);
  }
  PortfolioState state;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  const std::optional<ExportFormat> format = args->format;
  const DateMaker dates(call.settings);
  if (*format == ExportFormat::Journal) {
    const Status written =
        writeJournal(state, dates, detectCurrencyUnit(call.settings).unit, call.out,
                     [&call](const Card& card, std::string_view problem) {
                       call.err << "card " << card.cardNumber() << ": " << problem << "\n";
                     });
    return written.ok() ? kSuccess : reportFailure(call, written.error());
  }
  const CsvStyle style = csvStyle(args->regional, call.settings);
  // Helpers make the text only where the dates come from the numbers alone: a date read
  // through the locale's own parser is left to this thread.
  ExportBlocks blocks(call.out, call.err, dates, {*format == ExportFormat::Json, style},
                      dates.readsPlainNumbers() ? ExportBlocks::helpersAvailable() : 0);
  if (*format == ExportFormat::Csv) {
    std::string header;
    CsvStyle headerStyle = style;
    headerStyle.quoteTitles = false;
    appendCsvRow(header, std::vector<std::string>(kCsvHeader.begin(), kCsvHeader.end()),
                 headerStyle);
    blocks.append(header);
  }
  if (*format == ExportFormat::Json) {
    blocks.append("{\"cards\":[");
  }
  std::optional<Error> failure;
  const Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord&) {
    if (blocks.helpersLoad()) {
      // The walk reads the records, the helpers load the cards.
      const Result<bool> read = readStoredCardBytes(*state.file, satz, blocks.nextStored());
      if (!read.ok()) {
        failure = read.error();
        return WalkStep::Stop;
      }
      if (read.value()) {
        blocks.addStored(satz);
        return WalkStep::Continue;
      }
      // The position holds no card any more (the file changed since its head record was
      // read): the load gives its verdict as ever.
    }
    state.card.satz = satz;
    const Result<TotalsFindings> loaded = loadCardAsShown(state, dates);
    if (!loaded.ok()) {
      failure = loaded.error();
      return WalkStep::Stop;
    }
    const auto& problem = loaded.value().consistencyError;
    blocks.add(state.card, problem ? std::optional<std::string>(*problem) : std::nullopt);
    return WalkStep::Continue;
  });
  blocks.flush();
  if (!walked.ok()) {
    return reportFailure(call, walked.error());
  }
  if (failure) {
    return reportFailure(call, *failure);
  }
  if (*format == ExportFormat::Json) {
    blocks.append("]}\n");
    blocks.flush();
  }
  return kSuccess;
}

const RegisterCommand kExport({"export", kSynopsis,
                               "every card with its lines and totals, as CSV (default), JSON "
                               "or an hledger/ledger journal",
                               130, exportCommand, kHelp});

} // namespace
} // namespace zarvo::cli
