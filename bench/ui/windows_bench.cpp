// The windows over the generated files, each beside the same work done by the core alone in
// this binary, with the same regional settings (the Qt adapter for en_US, as the program
// uses): the summary window filled and painted against Sub_buildsummary, the sum statistics
// walked through their window against Sub_sumstats, the charts computed in the chart window
// against Sub_topten and Sub_yeardev, and a card loaded with the Qt adapter against the core
// benchmark's own. The names pair up as "Op.window/N" and "Op.core/N" (performance_table.py).
//
// A window is made once per benchmark and opened again for every iteration, as the program
// opens its windows again; the walks run in the window's own event-driven way, so their
// repaints and event processing are part of the time.
#include "core/portfolio_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_files.h"
#include "card/card_totals.h"
#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/year_development.h"
#include "platform/qt_regional_settings.h"
#include "ui/chart_window.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/services.h"
#include "ui/sum_statistics_window.h"
#include "ui/summary_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>

namespace {

using namespace zarvo;
using namespace zarvo::bench;
using namespace zarvo::ui;

// No message box may stop a benchmark: a message is counted and answered at once.
class CountingPresenter final : public MessagePresenter {
public:
  void beep() override {}
  MessageAnswer present(const Message&) override {
    ++shown;
    return MessageAnswer::Ok;
  }
  int shown = 0;
};

class NoFileChooser final : public PortfolioFileChooser {
public:
  std::optional<QString> choose(PortfolioDialogKind, QWidget*) override { return std::nullopt; }
};

const RegionalSettings& qtSettings() {
  static const QtRegionalSettings enUs{QLocale(QStringLiteral("en_US"))};
  return enUs;
}

// The program's services over an open portfolio of the given size.
struct OpenServices {
  PortfolioState state;
  FixedClock clock{benchEvalUntil()};
  PosixFileSystem fileSystem;
  CountingPresenter messages;
  NoFileChooser chooser;

  explicit OpenServices(int cards) {
    state.CurrentFile = portfolioOf(cards).path;
    state.CurrencyUnit = "$";
    if (!Sub_valdatei(state, fileSystem, CreateFlag::Open).ok()) {
      std::abort();
    }
    state.EvalFrom = earliestDate();
    state.EvalUntil = benchEvalUntil();
  }

  Services services() {
    return Services{state, clock, qtSettings(), fileSystem, messages, chooser};
  }
};

int cardsOf(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}

void countCards(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * cardsOf(state));
}

void reportMessages(benchmark::State& state, const CountingPresenter& messages) {
  if (messages.shown > 0) {
    state.SkipWithError("a message box was shown");
  }
}

// Filling the summary window: the list built from the file, put into the list widget, and the
// window painted once, as the user sees it.
void BM_SummaryWindow(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  SummaryWindow window(open.services());
  window.open();
  QApplication::processEvents();
  for (auto _ : state) {
    window.buildSummary();
    window.repaint();
  }
  benchmark::DoNotOptimize(window.list().count());
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

void BM_SummaryCore(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  for (auto _ : state) {
    Result<Summary> summary = Sub_buildsummary(open.state, qtSettings());
    benchmark::DoNotOptimize(summary.ok());
  }
  countCards(state);
}

// The sum statistics through their window: opened, started, and the event loop run until the
// end step, with the window's own stepping and repainting.
void BM_SumStatisticsWindow(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  SumStatisticsWindow window(open.services());
  QEventLoop loop;
  QObject::connect(&window, &SumStatisticsWindow::finished, &loop, &QEventLoop::quit);
  for (auto _ : state) {
    open.state.EvalFrom = earliestDate();
    window.open();
    window.start();
    loop.exec();
  }
  benchmark::DoNotOptimize(window.figures().incompleteCount);
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

void BM_SumStatisticsCore(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  for (auto _ : state) {
    Result<SumStatistics> sums = Sub_sumstats(open.state, qtSettings());
    benchmark::DoNotOptimize(sums.ok());
  }
  countCards(state);
}

// A chart computed in the chart window: opened, the period set as the main window sets it,
// computed with the window's progress bar and event processing between cards.
void runChartWindow(benchmark::State& state, ChartKind kind) {
  OpenServices open(cardsOf(state));
  ChartWindow window(open.services());
  for (auto _ : state) {
    switch (kind) {
    case ChartKind::InvestmentPie:
    case ChartKind::EarningsPie:
      open.state.EvalFrom = earliestDate();
      break;
    case ChartKind::DividendsPie:
      open.state.EvalFrom = pieEvalFrom(PieKind::Dividends, open.state.EvalUntil, qtSettings());
      break;
    case ChartKind::YearDevelopment:
      break;
    }
    window.open(kind);
    window.compute();
  }
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

void BM_PieInvestmentWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::InvestmentPie);
}

void BM_PieInvestmentCore(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  for (auto _ : state) {
    Result<std::optional<PieChart>> chart =
        Sub_topten(open.state, qtSettings(), PieKind::Investment);
    benchmark::DoNotOptimize(chart.ok());
  }
  countCards(state);
}

void BM_YearDevelopmentWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::YearDevelopment);
}

void BM_YearDevelopmentCore(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  for (auto _ : state) {
    Result<std::optional<YearDevelopment>> chart = Sub_yeardev(open.state, qtSettings());
    benchmark::DoNotOptimize(chart.ok());
  }
  countCards(state);
}

// Loading a card with the Qt adapter: the regional settings are asked once per load for the
// date order, and QLocale makes its date pattern anew each time.
void BM_LoadCardQt(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  const std::vector<std::int32_t>& live = liveCardsOf(cardsOf(state));
  std::size_t next = 0;
  const Date until = *Date::fromYmd(Date::kMaxYear, 12, 31);
  for (auto _ : state) {
    open.state.card.satz = live[next];
    next = (next + 7919) % live.size();
    const Status loaded = Sub_readcard(open.state, qtSettings(), earliestDate(), until,
                                       CarryOverRule::KeepSoleCarryOver);
    benchmark::DoNotOptimize(loaded.ok());
    benchmark::DoNotOptimize(Sub_totals(open.state.card));
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(kSmallFile)->Arg(kMediumFile)->Arg(kLargeFile)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SummaryWindow)->Name("Summary.window")->Apply(sizes);
BENCHMARK(BM_SummaryCore)->Name("Summary.core")->Apply(sizes);
BENCHMARK(BM_SumStatisticsWindow)->Name("SumStatistics.window")->Apply(sizes);
BENCHMARK(BM_SumStatisticsCore)->Name("SumStatistics.core")->Apply(sizes);
BENCHMARK(BM_PieInvestmentWindow)->Name("PieInvestment.window")->Apply(sizes);
BENCHMARK(BM_PieInvestmentCore)->Name("PieInvestment.core")->Apply(sizes);
BENCHMARK(BM_YearDevelopmentWindow)->Name("YearDevelopment.window")->Apply(sizes);
BENCHMARK(BM_YearDevelopmentCore)->Name("YearDevelopment.core")->Apply(sizes);
BENCHMARK(BM_LoadCardQt)
    ->Name("LoadCard.qt")
    ->Arg(kSmallFile)
    ->Arg(kMediumFile)
    ->Arg(kLargeFile)
    ->Unit(benchmark::kMicrosecond);

} // namespace
