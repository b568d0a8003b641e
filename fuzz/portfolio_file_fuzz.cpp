// An arbitrary file opened as a portfolio and walked the way a user would walk it: the check,
// the summary with every card as the card window shows, copies and yields it, one of the
// summary's other readers (info panel, the evaluations' load, the summary copy) and one of
// the evaluations (sum statistics, total value, the three pie charts, the one-year
// development). Then, as the user may, a card is removed and a new one saved.
//
// Beyond "no crash, no undefined behaviour, no hang", it holds the program to what it
// promises about damaged files:
// - reading never changes a byte of the file;
// - a file the check passes opens, and stays one the check passes after a card is removed or
//   a card is added, with the card count following;
// - the operations end with a file whose count in record 1 agrees with the state.
//
// The reserved bytes of record 1 are never read by the program, so the target takes its
// regional settings, its evaluation date, the evaluation and the summary reader it runs from
// bytes 4 to 7: the fuzzer can vary them without changing what the program sees of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "card/clipboard_text.h"
#include "card/line_editing.h"
#include "card/yield.h"
#include "core/clock.h"
#include "core/file_format.h"
#include "core/portfolio_check.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/total_value.h"
#include "evaluation/year_development.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/memory_file_system.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo::fuzzing {
namespace {

constexpr const char* kPath = "/folio/DATA1.ZRV";

Date fromYmd(int year, int month, int day) {
  return *Date::fromYmd(year, month, day);
}

Date evaluationDate(std::uint8_t selector) {
  switch (selector % 4) {
  case 0:
    return fromYmd(2024, 6, 30);
  case 1:
    return fromYmd(1995, 1, 1);
  case 2:
    return kLastDate;
  default:
    return fromYmd(100, 3, 1);
  }
}

void openCardWindow(PortfolioState& state, const RegionalSettings& settings,
                    const SummaryEntry& entry, const Clock& clock) {
  const Result<TotalsFindings> loaded = loadSummaryCard(state, settings, entry);
  if (!loaded.ok()) {
    return;
  }
  (void)Sub_showcard(state, settings, ClipboardContent::Text);
  (void)Sub_clipbcopy(state, settings);
  // The yield as the card window runs it, answered as a user would: Enter on the proposal,
  // another price when the proposal rounds to nothing, Esc when there is no proposal or the
  // questions go on.
  Card card = state.card;
  if (!Sub_showcard(card, state.CurrentFile, settings, ClipboardContent::NoText)
           .commands.yieldEnabled) {
    return;
  }
  YieldRun run = Sub_yield(card, settings, clock);
  for (int answers = 0; run.stage() == YieldStage::Asking; ++answers) {
    FUZZ_CHECK(answers < 8, "the yield keeps asking");
    const YieldPrompt& prompt = run.prompt();
    // The proposed sale date is one the yield takes: a proposal it refuses would leave the
    // user guessing which date it wants.
    FUZZ_CHECK(run.lastRejection() != YieldRejection::NotAfterLastLine &&
                   run.lastRejection() != YieldRejection::NotADate,
               "the yield refuses the sale date it proposed");
    if (answers > 3 || prompt.defaultText.empty()) {
      run.answer(kCancelAnswer);
    } else if (run.lastRejection() == YieldRejection::PriceRoundsToNothing) {
      run.answer("12.5");
    } else {
      run.answer(prompt.defaultText);
    }
  }
  (void)Sub_showcard(card, state.CurrentFile, settings, ClipboardContent::NoText);
}

// Every card as the card window opens it, and, picked by a byte of the input as the
// evaluations are, one of the summary's other readers: they all load the same cards, and
// running each of them for every input would only slow the fuzzer down.
void walkEveryCard(PortfolioState& state, const RegionalSettings& settings, const Clock& clock,
                   int cardCount, std::uint8_t selector) {
  Result<Summary> summary = Sub_buildsummary(state, settings);
  FUZZ_CHECK(summary.ok(), "the summary of a readable file failed");
  FUZZ_CHECK(std::cmp_equal(summary.value().totalCards(), cardCount),
             "the summary and the check count different cards");
  for (const SummaryEntry& entry : summary.value().entries) {
    openCardWindow(state, settings, entry, clock);
    switch (selector % 3) {
    case 0:
      (void)Sub_cardinfo(state, settings, entry);
      (void)summaryCopyLine(state, settings, entry);
      break;
    case 1:
      // The evaluations' load, with a window that ends before most lines.
      state.card.satz = headRecordOfCard(entry.cardNumber);
      if (Sub_readcard(state, settings, fromYmd(1990, 1, 1), fromYmd(1995, 12, 31),
                       CarryOverRule::AsStored)
              .ok()) {
        (void)Sub_totals(state.card);
      }
      break;
    default:
      break;
    }
  }
  if (selector % 3 == 2) {
    state.infoPanelShown = true;
    (void)summaryClipboardText(state, settings, summary.value().entries, "1/1/2000 12:00:00");
  }
}

void runTotalValue(PortfolioState& state, const RegionalSettings& settings) {
  state.EvalFrom = kFirstDate;
  TotalValueRun run(state, settings);
  Result<TotalValuePhase> phase = run.start();
  // Two answers per held stock at most, and no file holds more stocks than positions.
  const std::int64_t bound =
      2 * (std::max<std::int64_t>(state.lesatz, 0) / kRecordsPerCard + 1) + 4;
  for (std::int64_t answers = 0; phase.ok(); ++answers) {
    FUZZ_CHECK(answers <= bound, "the total value keeps asking");
    (void)run.takeConsistencyErrors();
    if (phase.value() == TotalValuePhase::AskingPrice) {
      phase = run.answer(run.view().txt1.empty() ? std::string("0") : run.view().txt1);
    } else if (phase.value() == TotalValuePhase::AskingRate) {
      phase = run.answer(run.view().txt2.empty() ? std::string("1") : run.view().txt2);
    } else {
      if (phase.value() == TotalValuePhase::Ending) {
        run.endPause();
      }
      break;
    }
  }
}

// One evaluation per input, picked by a byte of it: the one-year development alone walks the
// file thirteen times, and running all of them for every input would leave the fuzzer a
// tenth of its speed for no more of the program reached.
void runEvaluation(PortfolioState& state, const RegionalSettings& settings, Date until,
                   std::uint8_t selector, int cardCount) {
  state.EvalFrom = kFirstDate;
  state.EvalUntil = until;
  switch (selector % 4) {
  case 0:
    if (const Result<SumStatistics> sums = Sub_sumstats(state, settings); sums.ok()) {
      FUZZ_CHECK(sums.value().incompleteCount + sums.value().completeCount == cardCount,
                 "the sum statistics count different cards");
    }
    break;
  case 1:
    runTotalValue(state, settings);
    break;
  case 2:
    for (PieKind kind : {PieKind::Investment, PieKind::Earnings, PieKind::Dividends}) {
      state.EvalFrom = pieEvalFrom(kind, state.EvalUntil, settings);
      (void)Sub_topten(state, settings, kind);
    }
    break;
  default:
    (void)Sub_yeardev(state, settings);
    break;
  }
}

std::int32_t countOf(const FileBytes& bytes) {
  Record record1{};
  std::memcpy(record1.data(), bytes.data(), std::min(bytes.size(), kRecordSize));
  return decodeCountRecord(record1).lesatz;
}

// Removes the first card of the summary and saves a copy of another as a new card, checking
// a sound file stays sound.
void removeAndAdd(PortfolioState& state, MemoryFileSystem& fs, const RegionalSettings& settings,
                  const CheckReport& before) {
  const bool sound = before.problems.empty();
  Result<Summary> summary = Sub_buildsummary(state, settings);
  if (!summary.ok() || summary.value().entries.empty()) {
    return;
  }
  const std::vector<SummaryEntry> entries = summary.value().entries;
  int cards = before.cardCount;

  Card kept;
  const bool copyable = entries.size() > 1 &&
                        loadSummaryCard(state, settings, entries.back()).ok() &&
                        !state.card.title.empty();
  if (copyable) {
    kept = state.card;
  }

  state.card = Card{};
  state.card.satz = headRecordOfCard(entries.front().cardNumber);
  const RemovalOutcome removal = Sub_markdeleted(state);
  if (sound) {
    FUZZ_CHECK(removal.removed && !removal.report, "removing a card of a sound file failed");
    --cards;
  }
  if (const FileBytes* after = fs.bytes(kPath); after && state.file) {
    FUZZ_CHECK(countOf(*after) == state.lesatz, "record 1 and lesatz disagree after a removal");
  }
  if (sound) {
    const Result<CheckReport> checked = checkPortfolioFile(fs, kPath);
    FUZZ_CHECK(checked.ok() && checked.value().problems.empty(),
               "removing a card damaged a sound file");
    FUZZ_CHECK(checked.value().cardCount == cards, "a removal did not remove one card");
  }
  if (!state.file) {
    return;
  }

  if (!copyable) {
    return;
  }
  kept.satz = 0;
  state.card = kept;
  const FileStatus saved = Sub_speichern(state);
  if (sound) {
    FUZZ_CHECK(saved.ok(), "saving a new card into a sound file failed");
    const Result<CheckReport> checked = checkPortfolioFile(fs, kPath);
    FUZZ_CHECK(checked.ok() && checked.value().problems.empty(),
               "saving a card damaged a sound file");
    FUZZ_CHECK(checked.value().cardCount == cards + 1, "a save did not add one card");
  }
  if (const FileBytes* after = fs.bytes(kPath); after && saved.ok()) {
    FUZZ_CHECK(countOf(*after) == state.lesatz, "record 1 and lesatz disagree after a save");
  }
}

void run(const std::uint8_t* data, std::size_t size) {
  const FileBytes original(data, data + size);
  const std::uint8_t settingsByte = size > 4 ? data[4] : 0;
  const std::uint8_t dateByte = size > 5 ? data[5] : 0;
  const std::uint8_t evaluationByte = size > 6 ? data[6] : 0;
  const std::uint8_t readerByte = size > 7 ? data[7] : 0;
  const FixedRegionalSettings settings = fuzzSettings(settingsByte);
  const FixedClock clock(fromYmd(2024, 7, 1));

  MemoryFileSystem fs;
  fs.put(kPath, original);

  const Result<CheckReport> checked = checkPortfolioFile(fs, kPath);
  FUZZ_CHECK(checked.ok(), "the check failed on a readable file");

  PortfolioState state;
  state.CurrentFile = kPath;
  state.CurrencyUnit = detectCurrencyUnit(settings).unit;
  const FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open);
  if (checked.value().problems.empty()) {
    FUZZ_CHECK(opened.ok(), "a file the check passes was refused");
  }
  if (opened.ok()) {
    walkEveryCard(state, settings, clock, checked.value().cardCount, readerByte);
    runEvaluation(state, settings, evaluationDate(dateByte), evaluationByte,
                  checked.value().cardCount);
  } else {
    (void)opened.error().text();
  }
  // Opening and reading leave every file as it was, an empty one too.
  FUZZ_CHECK(fs.bytes(kPath) != nullptr && *fs.bytes(kPath) == original,
             "reading the file changed it");
  if (opened.ok()) {
    removeAndAdd(state, fs, settings, checked.value());
  }
}

} // namespace
} // namespace zarvo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvo::fuzzing::run(data, size);
  return 0;
}
