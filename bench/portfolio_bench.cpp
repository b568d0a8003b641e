// The core operations over generated files of 1,000, 10,000 and 100,000 cards, each beside its
// baseline: the same positioned reads made with plain pread (plain_reads.h).
//
// Names pair up: "Op/N" is the program's operation and "Op.reads/N" its baseline over the same
// file; bench/performance_table.py turns a run into the table of medians and ratios. Nothing
// is kept between two iterations except the open portfolio file, as in the program.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_files.h"
#include "bench/plain_reads.h"
#include "card/card_totals.h"
#include "core/fixed_regional_settings.h"
#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/year_development.h"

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
    state.EvalFrom = earliestDate();
    state.EvalUntil = benchEvalUntil();
  }
};

// A descriptor on the same file for the baselines.
class PlainFile {
public:
  explicit PlainFile(int cards)
      : m_fd(::open(portfolioOf(cards).path.c_str(), O_RDWR | O_CLOEXEC)) {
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

void countCards(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * cardsOf(state));
}

// Opening: Sub_valdatei as File, Open calls it, and closing again.
void BM_Open(benchmark::State& state) {
  PosixFileSystem fs;
  PortfolioState portfolio;
  const std::string path = portfolioOf(cardsOf(state)).path;
  for (auto _ : state) {
    portfolio.CurrentFile = path;
    const FileStatus opened = Sub_valdatei(portfolio, fs, CreateFlag::Open);
    benchmark::DoNotOptimize(opened.ok());
    closePortfolio(portfolio);
  }
}

void BM_OpenReads(benchmark::State& state) {
  const std::string path = portfolioOf(cardsOf(state)).path;
  for (auto _ : state) {
    benchmark::DoNotOptimize(openReads(path.c_str()));
  }
}

void BM_OpenCalls(benchmark::State& state) {
  const std::string path = portfolioOf(cardsOf(state)).path;
  for (auto _ : state) {
    benchmark::DoNotOptimize(openCalls(path.c_str()));
  }
}

void BM_Summary(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  for (auto _ : state) {
    Result<Summary> summary = Sub_buildsummary(open.state, settings());
    benchmark::DoNotOptimize(summary.ok());
  }
  countCards(state);
}

void BM_SummaryReads(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(summaryReads(file.fd(), file.lesatz()));
  }
  countCards(state);
}

// Loading a card from the summary and totalling it, a different card each time, spread over
// the whole file.
void BM_LoadCard(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  const std::vector<std::int32_t>& live = liveCardsOf(cardsOf(state));
  std::size_t next = 0;
  const Date from = earliestDate();
  const Date until = *Date::fromYmd(Date::kMaxYear, 12, 31);
  for (auto _ : state) {
    open.state.card.satz = live[next];
    next = (next + 7919) % live.size();
    const Status loaded =
        Sub_readcard(open.state, settings(), from, until, CarryOverRule::KeepSoleCarryOver);
    benchmark::DoNotOptimize(loaded.ok());
    benchmark::DoNotOptimize(Sub_totals(open.state.card));
  }
}

void BM_LoadCardReads(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  const std::vector<std::int32_t>& live = liveCardsOf(cardsOf(state));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cardReads(file.fd(), live[next]));
    next = (next + 7919) % live.size();
  }
}

void BM_SumStatistics(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  for (auto _ : state) {
    Result<SumStatistics> sums = Sub_sumstats(open.state, settings());
    benchmark::DoNotOptimize(sums.ok());
  }
  countCards(state);
}

void BM_WalkReads(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(walkReads(file.fd(), file.lesatz(), 1));
  }
  countCards(state);
}

void runPie(benchmark::State& state, PieKind kind) {
  OpenPortfolio open(cardsOf(state));
  for (auto _ : state) {
    open.state.EvalFrom = pieEvalFrom(kind, open.state.EvalUntil, settings());
    Result<std::optional<PieChart>> chart = Sub_topten(open.state, settings(), kind);
    benchmark::DoNotOptimize(chart.ok());
  }
  countCards(state);
}

void BM_PieInvestment(benchmark::State& state) {
  runPie(state, PieKind::Investment);
}

void BM_PieDividends(benchmark::State& state) {
  runPie(state, PieKind::Dividends);
}

// The dividends chart loads every card twice: once for the year, once for the shares held.
void BM_PieDividendsReads(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(walkReads(file.fd(), file.lesatz(), 2));
  }
  countCards(state);
}

void BM_YearDevelopment(benchmark::State& state) {
  OpenPortfolio open(cardsOf(state));
  for (auto _ : state) {
    Result<std::optional<YearDevelopment>> chart = Sub_yeardev(open.state, settings());
    benchmark::DoNotOptimize(chart.ok());
  }
  countCards(state);
}

void BM_YearDevelopmentReads(benchmark::State& state) {
  PlainFile file(cardsOf(state));
  for (auto _ : state) {
    for (int sample = 0; sample < kSampleCount; ++sample) {
      benchmark::DoNotOptimize(walkReads(file.fd(), file.lesatz(), 1));
    }
  }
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

void allSizes(benchmark::internal::Benchmark* b) {
  b->Arg(kSmallFile)->Arg(kMediumFile)->Arg(kLargeFile);
}

void opened(benchmark::internal::Benchmark* b) {
  b->Apply(allSizes)->Unit(benchmark::kMicrosecond);
}

void walked(benchmark::internal::Benchmark* b) {
  b->Apply(allSizes)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Open)->Name("Open")->Apply(opened);
BENCHMARK(BM_OpenReads)->Name("Open.reads")->Apply(opened);
BENCHMARK(BM_OpenCalls)->Name("Open.calls")->Apply(opened);
BENCHMARK(BM_Summary)->Name("Summary")->Apply(walked);
BENCHMARK(BM_SummaryReads)->Name("Summary.reads")->Apply(walked);
BENCHMARK(BM_LoadCard)->Name("LoadCard")->Apply(opened);
BENCHMARK(BM_LoadCardReads)->Name("LoadCard.reads")->Apply(opened);
BENCHMARK(BM_SumStatistics)->Name("SumStatistics")->Apply(walked);
BENCHMARK(BM_WalkReads)->Name("SumStatistics.reads")->Apply(walked);
BENCHMARK(BM_PieInvestment)->Name("PieInvestment")->Apply(walked);
BENCHMARK(BM_WalkReads)->Name("PieInvestment.reads")->Apply(walked);
BENCHMARK(BM_PieDividends)->Name("PieDividends")->Apply(walked);
BENCHMARK(BM_PieDividendsReads)->Name("PieDividends.reads")->Apply(walked);
BENCHMARK(BM_YearDevelopment)->Name("YearDevelopment")->Apply(walked);
BENCHMARK(BM_YearDevelopmentReads)->Name("YearDevelopment.reads")->Apply(walked);
BENCHMARK(BM_SequentialRead)->Name("SequentialRead")->Apply(walked);

} // namespace
