// The windows over the generated files, each measured in turns (paired.h) with the same work
// done by the core alone, with the same regional settings (the Qt adapter for en_US, as the
// program uses): the summary window filled and painted against Sub_buildsummary, the sum
// statistics walked through their window against Sub_sumstats, the charts computed in the
// chart window against Sub_topten and Sub_yeardev; and a card loaded with the Qt adapter
// against the same load with plain settings. Names read "Op:against/N" (performance_table.py).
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
#include "bench/paired.h"
#include "card/card_totals.h"
#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/summary.h"
#include "evaluation/year_development.h"
#include "platform/qt_regional_settings.h"
#include "testing/fixed_regional_settings.h"
#include "ui/chart_window.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/services.h"
#include "ui/sum_statistics_window.h"
#include "ui/summary_window.h"

#include "ui/summary_list.h"
#include <QApplication>
#include <QEventLoop>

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
  PrinterFactory printer = defaultPrinter();

  // The window's services open the file as the program does; the core's side of a pair reads
  // it, as a second writer in the same run would be refused.
  explicit OpenServices(int cards, Access access = Access::ReadWrite) {
    state.CurrentFile = portfolioOf(cards).path;
    state.CurrencyUnit = "$";
    if (!Sub_valdatei(state, fileSystem, CreateFlag::Open, access).ok()) {
      std::abort();
    }
    state.EvalFrom = kFirstDate;
    state.EvalUntil = benchEvalUntil();
  }

  Services services() {
    return Services{state, clock, qtSettings(), fileSystem, messages, chooser, printer};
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
  OpenServices core(cardsOf(state), Access::ReadOnly);
  SummaryWindow window(open.services());
  window.open();
  QApplication::processEvents();
  runPaired(
      state, 1,
      [&] {
        window.buildSummary();
        window.repaint();
      },
      [&] {
        Result<Summary> summary = Sub_buildsummary(core.state, qtSettings());
        benchmark::DoNotOptimize(summary.ok());
      });
  benchmark::DoNotOptimize(window.list().count());
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

void sumStatistics(OpenServices& core) {
  Result<SumStatistics> sums = Sub_sumstats(core.state, qtSettings());
  benchmark::DoNotOptimize(sums.ok());
}

// The sum statistics through their window: opened, started, and the event loop run until the
// end step, with the window's own stepping and repainting.
void BM_SumStatisticsWindow(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  OpenServices core(cardsOf(state), Access::ReadOnly);
  SumStatisticsWindow window(open.services());
  QEventLoop loop;
  QObject::connect(&window, &SumStatisticsWindow::finished, &loop, &QEventLoop::quit);
  runPaired(
      state, 1,
      [&] {
        open.state.EvalFrom = kFirstDate;
        window.open();
        window.start();
        loop.exec();
      },
      [&] { sumStatistics(core); });
  benchmark::DoNotOptimize(window.figures().incompleteCount);
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

// A chart computed in the chart window: opened, the period set as the main window sets it,
// computed with the window's progress bar and event processing between cards.
template <class Core> void runChartWindow(benchmark::State& state, ChartKind kind, Core&& inCore) {
  OpenServices open(cardsOf(state));
  OpenServices core(cardsOf(state), Access::ReadOnly);
  ChartWindow window(open.services());
  runPaired(
      state, 1,
      [&] {
        switch (kind) {
        case ChartKind::InvestmentPie:
        case ChartKind::EarningsPie:
          open.state.EvalFrom = kFirstDate;
          break;
        case ChartKind::DividendsPie:
          open.state.EvalFrom = pieEvalFrom(PieKind::Dividends, open.state.EvalUntil, qtSettings());
          break;
        case ChartKind::YearDevelopment:
          break;
        }
        window.open(kind);
        window.compute();
      },
      [&] { inCore(core); });
  window.hide();
  countCards(state);
  reportMessages(state, open.messages);
}

void BM_PieInvestmentWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::InvestmentPie, [](OpenServices& core) {
    core.state.EvalFrom = kFirstDate;
    Result<std::optional<PieChart>> chart =
        Sub_topten(core.state, qtSettings(), PieKind::Investment);
    benchmark::DoNotOptimize(chart.ok());
  });
}

void BM_PieEarningsWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::EarningsPie, [](OpenServices& core) {
    core.state.EvalFrom = kFirstDate;
    Result<std::optional<PieChart>> chart = Sub_topten(core.state, qtSettings(), PieKind::Earnings);
    benchmark::DoNotOptimize(chart.ok());
  });
}

void BM_PieDividendsWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::DividendsPie, [](OpenServices& core) {
    core.state.EvalFrom = pieEvalFrom(PieKind::Dividends, core.state.EvalUntil, qtSettings());
    Result<std::optional<PieChart>> chart =
        Sub_topten(core.state, qtSettings(), PieKind::Dividends);
    benchmark::DoNotOptimize(chart.ok());
  });
}

void BM_YearDevelopmentWindow(benchmark::State& state) {
  runChartWindow(state, ChartKind::YearDevelopment, [](OpenServices& core) {
    Result<std::optional<YearDevelopment>> chart = Sub_yeardev(core.state, qtSettings());
    benchmark::DoNotOptimize(chart.ok());
  });
}

// Loading a card with the Qt adapter against the same load with settings made of plain values:
// the regional settings are asked once per load for the date order, and QLocale makes its
// date pattern anew each time.
void BM_LoadCardQt(benchmark::State& state) {
  OpenServices open(cardsOf(state));
  const std::vector<std::int32_t>& live = liveCardsOf(cardsOf(state));
  const FixedRegionalSettings plain = FixedRegionalSettings::usStyle();
  const Date until = kLastDate;
  std::size_t next = 0;
  const auto load = [&](const RegionalSettings& settings) {
    open.state.card.satz = live[next];
    next = (next + 7919) % live.size();
    benchmark::DoNotOptimize(
        Sub_readcard(open.state, settings, kFirstDate, until, CarryOverRule::KeepSoleCarryOver)
            .ok());
    benchmark::DoNotOptimize(Sub_totals(open.state.card));
  };
  runPaired(
      state, 64, [&] { load(qtSettings()); }, [&] { load(plain); });
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(kSmallFile)
      ->Arg(kMediumFile)
      ->Arg(kLargeFile)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SummaryWindow)->Name("Summary.window:core")->Apply(sizes);
// A million cards: the list complete within a second, a few runs of it.
BENCHMARK(BM_SummaryWindow)
    ->Name("Summary.window:core")
    ->Arg(kHugeFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SumStatisticsWindow)->Name("SumStatistics.window:core")->Apply(sizes);
BENCHMARK(BM_PieInvestmentWindow)->Name("PieInvestment.window:core")->Apply(sizes);
BENCHMARK(BM_PieEarningsWindow)->Name("PieEarnings.window:core")->Apply(sizes);
BENCHMARK(BM_PieDividendsWindow)->Name("PieDividends.window:core")->Apply(sizes);
BENCHMARK(BM_YearDevelopmentWindow)->Name("YearDevelopment.window:core")->Apply(sizes);
BENCHMARK(BM_LoadCardQt)
    ->Name("LoadCard.qt:fixed")
    ->Arg(kSmallFile)
    ->Arg(kMediumFile)
    ->Arg(kLargeFile)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
