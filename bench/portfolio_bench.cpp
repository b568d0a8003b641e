// The core operations over generated files of 1,000, 10,000 and 100,000 cards, each measured
// in turns with its baseline (paired.h): the same positioned reads made with plain pread
// (plain_reads.h), or for the one-year development also the sum statistics walk.
//
// A name "Op:against/N" is the operation Op on the file of N cards against the baseline named
// after the colon; bench/performance_table.py turns a run into the table of medians and
// ratios. Nothing is kept between two iterations except the open portfolio file, as in the
// program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_files.h"
#include "bench/paired.h"
#include "bench/plain_reads.h"
#include "card/card_totals.h"
#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/year_development.h"
#include "testing/fixed_regional_settings.h"

namespace {

using namespace zarvo;
using namespace zarvo::bench;

const FixedRegionalSettings& settings() {
  static const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  return us;
}

int cardsOf(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}

// The portfolio opened as File, Open leaves it, with the evaluation period of the benchmarks.
struct OpenPortfolio {
  PosixFileSystem fs;
  PortfolioState state;

  explicit OpenPortfolio(int cards) {
    state.CurrentFile = portfolioOf(cards).path;
    state.CurrencyUnit = "$";
    if (!Sub_valdatei(state, fs, CreateFlag::Open).ok()) {
      std::abort();
    }
    state.EvalFrom = kFirstDate;
    state.EvalUntil = benchEvalUntil();
  }
};

// A descriptor on the same file for the baselines.
class PlainFile {
public:
  explicit PlainFile(int cards)
      : m_fd(::open(portfolioOf(cards).path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (m_fd < 0) {
      std::abort();
    }
    m_lesatz = readLesatz(m_fd);
  }
  ~PlainFile() { ::close(m_fd); }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  int fd() const { return m_fd; }
  std::int32_t lesatz() const { return m_lesatz; }

private:
  int m_fd;
  std::int32_t m_lesatz = 0;
};

// The cards not deleted, taken in a stride that spreads them over the whole file.
class CardRound {
public:
  explicit CardRound(int cards) : m_live(liveCardsOf(cards)) {}
  std::int32_t next() {
    const std::int32_t satz = m_live[m_at];
    m_at = (m_at + 7919) % m_live.size();
    return satz;
  }

private:
  const std::vector<std::int32_t>& m_live;
  std::size_t m_at = 0;
};

void countCards(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * cardsOf(state));
}

// Operations of a few microseconds go in batches, so that reading the clock costs nothing.
constexpr int kShortBatch = 64;

// Opening: Sub_valdatei as File, Open calls it, and closing again; against the two reads
// alone, and against every system call the open makes.
void BM_OpenAgainstReads(benchmark::State& state) {
  PosixFileSystem fs;
  PortfolioState portfolio;
  const std::string path = portfolioOf(cardsOf(state)).path;
  const auto open = [&] {
    portfolio.CurrentFile = path;
    benchmark::DoNotOptimize(Sub_valdatei(portfolio, fs, CreateFlag::Open).ok());
    closePortfolio(portfolio);
  };
  runPaired(state, kShortBatch, open, [&] { benchmark::DoNotOptimize(openReads(path.c_str())); });
}

void BM_OpenAgainstCalls(benchmark::State& state) {
  PosixFileSystem fs;
  PortfolioState portfolio;
  const std::string path = portfolioOf(cardsOf(state)).path;
  const auto open = [&] {
    portfolio.CurrentFile = path;
    benchmark::DoNotOptimize(Sub_valdatei(portfolio, fs, CreateFlag::Open).ok());
    closePortfolio(portfolio);
  };
  runPaired(state, kShortBatch, open, [&] { benchmark::DoNotOptimize(openCalls(path.c_str())); });
}

void BM_Summary(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  PlainFile file(cardsOf(state));
  runPaired(
      state, 1,
      [&] {
        Result<Summary> summary = Sub_buildsummary(open.state, settings());
        benchmark::DoNotOptimize(summary.ok());
      },
      [&] { benchmark::DoNotOptimize(summaryReads(file.fd(), file.lesatz())); });
  countCards(state);
}

// Loading a card from the summary and totalling it, a different card each time, spread over
// the whole file.
void BM_LoadCard(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  PlainFile file(cardsOf(state));
  CardRound loads(cardsOf(state));
  CardRound reads(cardsOf(state));
  const Date from = kFirstDate;
  const Date until = kLastDate;
  runPaired(
      state, kShortBatch,
      [&] {
        open.state.card.satz = loads.next();
        benchmark::DoNotOptimize(
            Sub_readcard(open.state, settings(), from, until, CarryOverRule::KeepSoleCarryOver)
                .ok());
        benchmark::DoNotOptimize(Sub_totals(open.state.card));
      },
      [&] { benchmark::DoNotOptimize(cardReads(file.fd(), reads.next())); });
}

// A walk against the reads it makes: the head record of every position and, for every card,
// loadsPerCard loads of its seven records.
template <class Walk> void runWalk(benchmark::State& state, int loadsPerCard, Walk&& walk) {
  OpenPortfolio open(cardsOf(state));
  PlainFile file(cardsOf(state));
  runPaired(
      state, 1, [&] { walk(open.state); },
      [&] { benchmark::DoNotOptimize(walkReads(file.fd(), file.lesatz(), loadsPerCard)); });
  countCards(state);
}

void sumStatistics(PortfolioState& portfolio) {
  Result<SumStatistics> sums = Sub_sumstats(portfolio, settings());
  benchmark::DoNotOptimize(sums.ok());
}

void pie(PortfolioState& portfolio, PieKind kind) {
  portfolio.EvalFrom = pieEvalFrom(kind, portfolio.EvalUntil, settings());
  Result<std::optional<PieChart>> chart = Sub_topten(portfolio, settings(), kind);
  benchmark::DoNotOptimize(chart.ok());
}

void yearDevelopment(PortfolioState& portfolio) {
  Result<std::optional<YearDevelopment>> chart = Sub_yeardev(portfolio, settings());
  benchmark::DoNotOptimize(chart.ok());
}

void BM_SumStatistics(benchmark::State& state) {
  runWalk(state, 1, sumStatistics);
}

void BM_PieInvestment(benchmark::State& state) {
  runWalk(state, 1, [](PortfolioState& portfolio) { pie(portfolio, PieKind::Investment); });
}

// The dividends chart loads every card twice: once for the year, once for the shares held.
void BM_PieDividends(benchmark::State& state) {
  runWalk(state, 2, [](PortfolioState& portfolio) { pie(portfolio, PieKind::Dividends); });
}

// Thirteen walks: against thirteen times the reads of one, and against the sum statistics.
void BM_YearDevelopmentAgainstReads(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  PlainFile file(cardsOf(state));
  runPaired(
      state, 1, [&] { yearDevelopment(open.state); },
      [&] {
        for (int sample = 0; sample < kSampleCount; ++sample) {
          benchmark::DoNotOptimize(walkReads(file.fd(), file.lesatz(), 1));
        }
      });
  countCards(state);
}

void BM_YearDevelopmentAgainstSumStatistics(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  runPaired(
      state, 1, [&] { yearDevelopment(open.state); }, [&] { sumStatistics(open.state); });
  countCards(state);
}

// The bandwidth limit: the whole file in one sequential pass.
void BM_SequentialRead(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(sequentialRead(file.fd()));
  }
  state.SetBytesProcessed(state.iterations() * portfolioOf(cardsOf(state)).bytes);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(kSmallFile)->Arg(kMediumFile)->Arg(kLargeFile)->UseManualTime();
}

void opened(benchmark::internal::Benchmark* b) {
  b->Apply(sizes)->Unit(benchmark::kMicrosecond);
}

void walked(benchmark::internal::Benchmark* b) {
  b->Apply(sizes)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenAgainstReads)->Name("Open:reads")->Apply(opened);
BENCHMARK(BM_OpenAgainstCalls)->Name("Open:calls")->Apply(opened);
BENCHMARK(BM_Summary)->Name("Summary:reads")->Apply(walked);
BENCHMARK(BM_LoadCard)->Name("LoadCard:reads")->Apply(opened);
BENCHMARK(BM_SumStatistics)->Name("SumStatistics:reads")->Apply(walked);
BENCHMARK(BM_PieInvestment)->Name("PieInvestment:reads")->Apply(walked);
BENCHMARK(BM_PieDividends)->Name("PieDividends:reads")->Apply(walked);
BENCHMARK(BM_YearDevelopmentAgainstReads)->Name("YearDevelopment:reads")->Apply(walked);
BENCHMARK(BM_YearDevelopmentAgainstSumStatistics)
    ->Name("YearDevelopment:SumStatistics")
    ->Apply(walked);
BENCHMARK(BM_SequentialRead)
    ->Name("SequentialRead")
    ->Arg(kSmallFile)
    ->Arg(kMediumFile)
    ->Arg(kLargeFile)
    ->Unit(benchmark::kMillisecond);

} // namespace
