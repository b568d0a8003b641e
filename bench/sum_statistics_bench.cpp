/*
 * Times the walk that adds up the sum statistics over a whole portfolio. A file is built in
 * memory, written to the temporary folder and opened once through Sub_valdatei; each iteration
 * then walks it from the start with a new SumStatisticsRun. Building, opening and removing the
 * file stay outside the timed loop. The two benchmarks differ only in whether the view is made
 * after each loaded card.
 */
#include <benchmark/benchmark.h>

#include "core/file_format.h"
#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "evaluation/sum_statistics.h"
#include "testing/fixed_regional_settings.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zarvo;

// A portfolio file of the given number of cards with three dated lines each; every tenth
// card is deleted, so the walk passes over holes as in a file that has been worked on.
std::string writeFile(int cards) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zarvo-sumstats-bench-" + std::to_string(cards)))
          .string();
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(fileSizeForLesatz(headRecordOfCard(cards))));
  const auto header = newFileHeaderBlock();
  // This copy and the one of the count record both begin at byte 0, so the count must come second;
  // in the other order the header block would overwrite it.
  std::copy(header.begin(), header.end(), bytes.begin());
  CountRecord count;
  count.lesatz = headRecordOfCard(cards);
  const Record record1 = encodeCountRecord(count);
  std::copy(record1.begin(), record1.end(), bytes.begin());
  for (int card = 1; card <= cards; ++card) {
    CardHeadRecord head;
    head.title = "Stock " + std::to_string(card);
    Record encoded = encodeCardHeadRecord(head);
    // The mark replaces the first byte of the encoded head, so it can only be set after encoding.
    // The lines of a deleted card are still written; of 1000 cards, 900 stay unmarked.
    if (card % 10 == 0) {
      encoded[0] = kDeletedMark;
    }
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + recordOffset(headRecordOfCard(card)));
    LineGroupRecord group;
    // Eighths are exact in a float, so these amounts carry no rounding: card 1 gets 1.125 and
    // lines of -11.25, 1.125 and 12.375. Card 997 starts again at 0.125.
    const auto amount = static_cast<float>(card % 997) + 0.125f;
    group.lineSlots[0] = LineSlot{'K', 10, 2, 1, 1995, -10.0f * amount};
    group.lineSlots[1] = LineSlot{'D', 10, 1, 6, 1995, amount};
    // Even cards have 10 here, as many as in their first line; odd cards have 4, so both cases
    // occur in the walk.
    group.lineSlots[2] = LineSlot{
        'V', static_cast<std::int16_t>(card % 2 == 0 ? 10 : 4), 1, 3, 1996, 11.0f * amount};
    const Record lines = encodeLineGroupRecord(group);
    const Record empty = encodeLineGroupRecord(LineGroupRecord{});
    for (int g = 1; g <= kLineGroupsPerCard; ++g) {
      const Record& record = g == 1 ? lines : empty;
      std::copy(record.begin(), record.end(),
                bytes.begin() + recordOffset(lineGroupRecordOfCard(card, g)));
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The walk without a window, and with the window's texts made after every card, which is
// what a window pays that copies them on each card instead of once per repaint.
enum class Texts { None, EveryCard };

void runSumStatistics(benchmark::State& state, Texts texts) {
  const int cards = static_cast<int>(state.range(0));
  const std::string path = writeFile(cards);
  PosixFileSystem fs;
  PortfolioState portfolio;
  portfolio.CurrentFile = path;
  if (!Sub_valdatei(portfolio, fs, CreateFlag::Open).ok()) {
    state.SkipWithError("cannot open the file");
    return;
  }
  // Later than the last line date written above, which is in 1996.
  portfolio.EvalUntil = *Date::fromYmd(2000, 1, 1);
  const auto settings = FixedRegionalSettings::germanStyle();
  for (auto _ : state) {
    SumStatisticsRun run(portfolio, settings);
    for (;;) {
      const Result<WalkOutcome> outcome = run.step();
      if (!outcome.ok() || outcome.value() != WalkOutcome::CardLoaded) {
        break;
      }
      if (texts == Texts::EveryCard) {
        SumStatisticsView view = run.view();
        benchmark::DoNotOptimize(view);
      }
    }
    // Using the figures keeps the compiler from dropping the walk when no view is made.
    benchmark::DoNotOptimize(run.figures());
  }
  // Deleted cards count as items too, so the rate is per card position.
  state.SetItemsProcessed(state.iterations() * cards);
  portfolio.file.reset();
  std::filesystem::remove(path);
}

void BM_SumStatisticsWalk(benchmark::State& state) {
  runSumStatistics(state, Texts::None);
}
void BM_SumStatisticsWalkWithTextsPerCard(benchmark::State& state) {
  runSumStatistics(state, Texts::EveryCard);
}
BENCHMARK(BM_SumStatisticsWalk)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumStatisticsWalkWithTextsPerCard)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
