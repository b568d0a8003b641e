// Damaged portfolio files put before the program's own operations, on the real file system:
// the check names the damage, opening ends as the program says, every reader (the summary, each
// card as the card window loads it, every evaluation) runs to its end without a failure, the
// file keeps its bytes while it is only read, and a save either goes in without touching any
// other card or is refused before anything is written, and so does a removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "card/clipboard_text.h"
#include "core/error_report.h"
#include "core/portfolio_check.h"
#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "core/value_format.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/total_value.h"
#include "evaluation/year_development.h"
#include "reliability/damaged_portfolios.h"
#include "reliability/deadline.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// The result is dereferenced unchecked, so pass only dates that exist, as the constants below do.
Date ymd(int year, int month, int day) {
  return *Date::fromYmd(year, month, day);
}

// A card as the card window shows it: what "no other card changed" compares.
struct CardContent {
  std::string title;
  std::vector<std::string> lines;
  // Equality covers the title and every shown line in order. The map comparisons below rest on it,
  // so a change in one line's text counts as a changed card.
  friend bool operator==(const CardContent&, const CardContent&) = default;
};

// GoogleTest finds this by argument lookup and prints a failed map comparison as readable cards,
// each on one line.
std::ostream& operator<<(std::ostream& out, const CardContent& card) {
  out << '"' << card.title << '"';
  for (const std::string& line : card.lines) {
    out << " | " << line;
  }
  return out;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedPortfolio> {
protected:
  // Only the state is prepared here; nothing is opened yet. The evaluation period starts in year
  // 100, far before the first line of the sound cards in 1995, so it leaves none of their lines
  // out at the early end.
  void SetUp() override {
    state.CurrentFile = path;
    state.CurrencyUnit = "$";
    state.EvalFrom = ymd(100, 1, 1);
    state.EvalUntil = ymd(2024, 6, 30);
  }

  // An ASSERT in this helper leaves only the helper, so the test goes on to open the file even
  // after a wrong verdict.
  void expectCheckVerdict(const DamagedPortfolio& damaged) {
    const Result<CheckReport> checked = checkPortfolioFile(fs, path);
    if (damaged.checkFails) {
      ASSERT_FALSE(checked.ok());
      EXPECT_NE(checked.error().text.find(damaged.problem), std::string::npos)
          << checked.error().text;
      return;
    }
    ASSERT_TRUE(checked.ok()) << checked.error().text;
    const std::vector<std::string>& problems = checked.value().problems;
    if (damaged.problem.empty()) {
      // Comparing with an empty vector, instead of asking empty(), makes a failure print the
      // unexpected problems.
      EXPECT_EQ(problems, std::vector<std::string>{});
      EXPECT_EQ(checked.value().cardCount, damaged.cards);
      return;
    }
    EXPECT_TRUE(std::any_of(
        problems.begin(), problems.end(),
        [&](const std::string& p) { return p.find(damaged.problem) != std::string::npos; }))
        << "the check does not name \"" << damaged.problem << "\"; it says:\n"
        << ::testing::PrintToString(problems);
  }

  void expectOpening(const DamagedPortfolio& damaged, const FileStatus& opened) {
    switch (damaged.opening) {
    case Opening::Opens:
      EXPECT_TRUE(opened.ok()) << opened.error().text();
      return;
    case Opening::NotPortfolio:
      ASSERT_FALSE(opened.ok());
      // The kind is asserted first, so the refusal is compared only in a report of that kind.
      ASSERT_EQ(opened.error().kind, FileReportKind::Refusal);
      EXPECT_EQ(opened.error().refusal, Refusal::NotAPortfolioFile);
      return;
    case Opening::SystemRefuses:
      ASSERT_FALSE(opened.ok());
      ASSERT_EQ(opened.error().kind, FileReportKind::ErrorReport);
      EXPECT_EQ(opened.error().prefix, kValdateiPrefix);
      return;
    }
  }

  // Every card of the summary, as the card window loads and shows it.
  std::map<int, CardContent> everyCard() {
    // Keyed by card number, so comparing two maps does not depend on the order of the summary.
    // Each load goes through state.card, so whatever card the caller had there is gone afterwards.
    std::map<int, CardContent> cards;
    Result<Summary> summary = Sub_buildsummary(state, settings);
    EXPECT_TRUE(summary.ok());
    if (!summary.ok()) {
      return cards;
    }
    for (const SummaryEntry& entry : summary.value().entries) {
      EXPECT_TRUE(Sub_cardinfo(state, settings, entry).ok());
      EXPECT_TRUE(summaryCopyLine(state, settings, entry).ok());
      const Result<TotalsFindings> loaded = loadSummaryCard(state, settings, entry);
      EXPECT_TRUE(loaded.ok());
      if (!loaded.ok()) {
        // The failure is already recorded. Skipping the card keeps the previous card's content
        // from being stored under this number.
        continue;
      }
      const CardView view = Sub_showcard(state, settings, ClipboardContent::NoText);
      CardContent content{state.card.title, {}};
      // Rows count from 1 up to and including zend; a card with zend 0 is kept with its title and
      // no lines.
      for (int row = 1; row <= state.card.zend; ++row) {
        const CardRowCells& cells = view.row(row);
        content.lines.push_back(cells.lblVg + " " + cells.lblAn + " " + cells.lblDa + " " +
                                cells.lblZG);
      }
      (void)Sub_clipbcopy(state, settings);
      cards[entry.cardNumber] = content;
    }
    return cards;
  }

  void runEveryEvaluation() {
    EXPECT_TRUE(Sub_sumstats(state, settings).ok());

    TotalValueRun run(state, settings);
    Result<TotalValuePhase> phase = run.start();
    // The cap of 200 answers keeps a run that never stops asking from looping forever: it would
    // leave the loop still in an asking phase and fail the check for Ending below. A failed phase
    // ends the loop at once.
    for (int answers = 0; phase.ok() && answers < 200; ++answers) {
      if (phase.value() == TotalValuePhase::AskingPrice) {
        phase = run.answer("10");
      } else if (phase.value() == TotalValuePhase::AskingRate) {
        phase = run.answer("1");
      } else {
        break;
      }
    }
    ASSERT_TRUE(phase.ok());
    EXPECT_EQ(phase.value(), TotalValuePhase::Ending);

    for (PieKind kind : {PieKind::Investment, PieKind::Earnings, PieKind::Dividends}) {
      // Each pie kind gets its own start date, which overwrites the period set in SetUp.
      state.EvalFrom = pieEvalFrom(kind, state.EvalUntil, settings);
      const auto chart = Sub_topten(state, settings, kind);
      EXPECT_TRUE(chart.ok() && chart.value().has_value());
    }
    // Puts back the wide period that the pies replaced, for the year development and for whatever
    // runs later.
    state.EvalFrom = ymd(100, 1, 1);
    const auto development = Sub_yeardev(state, settings);
    EXPECT_TRUE(development.ok() && development.value().has_value());
  }

  // A save of a new card: it goes in and leaves every other card as it was, or it is refused
  // as a damaged file's and writes nothing.
  void expectSaveKeepsOtherCards(const std::map<int, CardContent>& before) {
    const std::optional<Bytes> bytesBefore = readWholeFile(path);
    state.card = Card{};
    const PasteOutcome pasted =
        Sub_clipbpaste(state, "Added\r\nPurchase\t3\t4/5/2001\t-10.000\t-30\r\n", settings);
    ASSERT_EQ(pasted.end, PasteEnd::Complete);
    const FileStatus saved = Sub_speichern(state);
    if (!saved.ok()) {
      EXPECT_EQ(saved.error().error.number, kErrorDamagedFile) << saved.error().text();
      EXPECT_EQ(readWholeFile(path), bytesBefore) << "a refused save wrote to the file";
      return;
    }
    const int added = state.card.cardNumber();
    std::map<int, CardContent> after = everyCard();
    ASSERT_EQ(after.count(added), 1u) << "the saved card is not in the summary";
    EXPECT_EQ(after[added].title.substr(0, 5), "Added");
    after.erase(added);
    EXPECT_EQ(withoutCardsACountHid(after), before) << "the save changed another card";

    state.card = Card{};
    state.card.satz = headRecordOfCard(added);
    const RemovalOutcome removed = Sub_markdeleted(state);
    EXPECT_TRUE(removed.removed);
    EXPECT_FALSE(removed.report) << removed.report->text();
    EXPECT_EQ(withoutCardsACountHid(everyCard()), before)
        << "removing the saved card changed another card";
  }

  // A count that stands for no card position (what a torn count write leaves) hides cards
  // from every reader; the first change writes the count the cards show, and they are seen
  // again. The cards the reader saw before are what must stay as they were.
  std::map<int, CardContent> withoutCardsACountHid(std::map<int, CardContent> cards) const {
    if (!damagedBytes || damagedBytes->size() < kRecordSize) {
      return cards;
    }
    const std::int32_t lesatz = decodeCountRecord(*recordAt(*damagedBytes, 1)).lesatz;
    if (lesatz >= 0 && lesatz % kRecordsPerCard == 0) {
      return cards;
    }
    std::erase_if(cards, [&](const auto& card) { return headRecordOfCard(card.first) > lesatz; });
    return cards;
  }

  // Removing the first card of the summary: it goes and leaves every other card as it was, or
  // the removal is refused as a damaged file's and writes nothing.
  void expectRemovalKeepsOtherCards(std::map<int, CardContent> before) {
    if (before.empty()) {
      return;
    }
    const std::optional<Bytes> bytesBefore = readWholeFile(path);
    const int removedCard = before.begin()->first;
    state.card = Card{};
    state.card.satz = headRecordOfCard(removedCard);
    const RemovalOutcome removal = Sub_markdeleted(state);
    if (!removal.removed) {
      ASSERT_TRUE(removal.report);
      EXPECT_EQ(removal.report->error.number, kErrorDamagedFile) << removal.report->text();
      EXPECT_EQ(readWholeFile(path), bytesBefore) << "a refused removal wrote to the file";
      return;
    }
    EXPECT_FALSE(removal.report) << removal.report->text();
    before.erase(removedCard);
    EXPECT_EQ(withoutCardsACountHid(everyCard()), before) << "the removal changed another card";
  }

  TempFolder folder;
  std::string path = folder.file("DAMAGED.ZRV");
  std::optional<Bytes> damagedBytes; // the file as the cards were read from it
  PosixFileSystem fs;
  FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  PortfolioState state;
};

TEST_P(DamagedFileTest, IsNamedByTheCheckAndReadWithoutHarm) {
  const DamagedPortfolio& damaged = GetParam();
  if (const std::optional<std::string> reason = placeDamaged(damaged, path)) {
    GTEST_SKIP() << *reason;
  }
  const Deadline deadline(std::chrono::seconds(30), damaged.name);
  const std::optional<Bytes> original =
      damaged.placing == Placing::File ? readWholeFile(path) : std::nullopt;

  expectCheckVerdict(damaged);

  const FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open);
  expectOpening(damaged, opened);
  std::map<int, CardContent> cards;
  if (opened.ok()) {
    cards = everyCard();
    runEveryEvaluation();
  }

  if (damaged.placing == Placing::Folder) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
  } else if (damaged.placing == Placing::File) {
    EXPECT_EQ(readWholeFile(path), original) << "reading the file changed it";
  }

  if (opened.ok()) {
    damagedBytes = readWholeFile(path);
    expectSaveKeepsOtherCards(cards);
    expectRemovalKeepsOtherCards(cards);
  }
  closePortfolio(state);
  if (damaged.placing == Placing::NoReading || damaged.placing == Placing::NoWriting) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    EXPECT_EQ(readWholeFile(path), damaged.bytes);
  }
}

// Each damage runs as a test of its own under its name, so names must be unique in the list.
INSTANTIATE_TEST_SUITE_P(DamagedPortfolios, DamagedFileTest,
                         ::testing::ValuesIn(damagedPortfolios()),
                         [](const ::testing::TestParamInfo<DamagedPortfolio>& testInfo) {
                           return testInfo.param.name;
                         });

} // namespace
} // namespace zarvo
