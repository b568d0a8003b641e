/*
 * Times Sub_buildsummary on a portfolio file made for the purpose. The whole file is put together
 * in memory, written to the temporary folder and opened once, before the timing starts. Each
 * iteration then builds a complete new summary from the same open portfolio, and the file is
 * removed after the last one.
 */
#include <benchmark/benchmark.h>

#include "core/file_format.h"
#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "evaluation/summary.h"
#include "testing/fixed_regional_settings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A portfolio file of the given number of cards with scrambled titles; only the head records
// matter to the summary, the line groups are empty.
std::string writeFile(int cards) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zarvo-summary-bench-" + std::to_string(cards)))
          .string();
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(zarvo::fileSizeForLesatz(zarvo::headRecordOfCard(cards))));
  const auto header = zarvo::newFileHeaderBlock();
  // The header block goes in first because the count record is copied to the same first bytes and
  // has to be what remains there.
  std::copy(header.begin(), header.end(), bytes.begin());
  zarvo::CountRecord count;
  count.lesatz = zarvo::headRecordOfCard(cards);
  const zarvo::Record record1 = zarvo::encodeCountRecord(count);
  std::copy(record1.begin(), record1.end(), bytes.begin());
  // Encoded once, since the same empty group is copied into every group position of every card.
  const zarvo::Record emptyGroup = zarvo::encodeLineGroupRecord(zarvo::LineGroupRecord{});
  for (int card = 1; card <= cards; ++card) {
    zarvo::CardHeadRecord head;
    // Both numbers are prime, so up to 10006 cards the titles are all different yet out of order:
    // cards 1, 2 and 3 become 7919, 5831 and 3743. The product fits an int up to 271181 cards.
    head.title = "Stock " + std::to_string((card * 7919) % 10007);
    // The values run 1, 2, 0 and repeat, so every third card has a zero here; card 3 gets 0 with
    // an amount of -4.5.
    head.sumanz = static_cast<std::int16_t>(card % 3);
    head.headAmount = -1.5f * static_cast<float>(card);
    const zarvo::Record encoded = zarvo::encodeCardHeadRecord(head);
    std::copy(encoded.begin(), encoded.end(),
              bytes.begin() + zarvo::recordOffset(zarvo::headRecordOfCard(card)));
    for (int group = 1; group <= zarvo::kLineGroupsPerCard; ++group) {
      std::copy(emptyGroup.begin(), emptyGroup.end(),
                bytes.begin() + zarvo::recordOffset(zarvo::lineGroupRecordOfCard(card, group)));
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Building the list of a large file: reading the head records, making the lines, one sort.
void BM_BuildSummary(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  const std::string path = writeFile(cards);
  zarvo::PosixFileSystem fs;
  zarvo::PortfolioState portfolio;
  portfolio.CurrentFile = path;
  if (!zarvo::Sub_valdatei(portfolio, fs, zarvo::CreateFlag::Open).ok()) {
    state.SkipWithError("cannot open the file");
    return;
  }
  const auto settings = zarvo::FixedRegionalSettings::germanStyle();
  for (auto _ : state) {
    zarvo::Result<zarvo::Summary> summary = zarvo::Sub_buildsummary(portfolio, settings);
    // The summary is otherwise unused, and this keeps the compiler from leaving out the work that
    // makes it.
    benchmark::DoNotOptimize(summary);
  }
  state.SetItemsProcessed(state.iterations() * cards);
  // The open file is let go before its name is removed from the folder.
  portfolio.file.reset();
  std::filesystem::remove(path);
}
BENCHMARK(BM_BuildSummary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
