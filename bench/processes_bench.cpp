// zrvtool as a user runs it: a whole process from start to exit on the files of 100,000 and
// 1,000,000 cards (the argument of each benchmark),
// against a small process that makes the same positioned reads and nothing else
// (zarvo_plain_reads), against cat of the same file to /dev/null, and against the floor: the
// file read once in 64 KiB blocks with every byte touched (zarvo_read_floor). The start-up is
// set against a program that does nothing with QtCore linked (zarvo_qtcore_noop), the one-year
// development against the sum statistics, and every command's peak resident memory is taken
// from the system's accounting of the finished process. Standard output goes to /dev/null, so
// the terminal's speed does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/child_process.h"
#include "bench/paired.h"
#include "core/file_format.h"

namespace {

using namespace zarvo::bench;

// The command against its baseline process, in turns (paired.h), after a first run of each
// outside the timing, so that every timed run finds the programs and the file in the page
// cache, as the later runs of a user do.
void runProcesses(benchmark::State& state, const std::vector<std::string>& command,
                  const std::vector<std::string>& baseline) {
  if (!runToExit(command) || !runToExit(baseline)) {
    state.SkipWithError("a process failed");
    return;
  }
  bool failed = false;
  runPaired(
      state, 1, [&] { failed = !runToExit(command) || failed; },
      [&] { failed = !runToExit(baseline) || failed; });
  if (failed) {
    state.SkipWithError("a process failed");
  }
}

// The file of the benchmark's size; the first call of a size generates it.
int g_cards = kLargeFile;

std::string largeFile() {
  return portfolioOf(g_cards).path;
}

std::vector<std::string> zrvtool(const std::string& command, bool until) {
  std::vector<std::string> words = {builtProgram(ZARVO_ZRVTOOL), "--locale", "en_US", command,
                                    largeFile()};
  if (until) {
    words.insert(words.end(), {"--until", "2025-06-30"});
  }
  return words;
}

std::vector<std::string> plainReads(const std::string& operation) {
  return {builtProgram(ZARVO_PLAIN_READS), operation, largeFile()};
}

std::vector<std::string> cat() {
  return {"/bin/cat", largeFile()};
}

std::vector<std::string> readFloor() {
  return {builtProgram(ZARVO_READ_FLOOR), largeFile()};
}

// The prices of value: one line per card that holds shares, each at a price of its own.
std::string pricesFile() {
  static std::map<int, std::string> made;
  if (const auto found = made.find(g_cards); found != made.end()) {
    return found->second;
  }
  const std::string path = [] {
    const std::string prices = largeFile() + ".prices";
    std::ifstream in(largeFile(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::ofstream out(prices);
    for (std::int32_t satz = zarvo::kRecordsPerCard;
         zarvo::recordOffset(satz) + static_cast<std::int64_t>(zarvo::kRecordSize) <=
         static_cast<std::int64_t>(bytes.size());
         satz += zarvo::kRecordsPerCard) {
      zarvo::Record head;
      std::copy_n(bytes.begin() + zarvo::recordOffset(satz), zarvo::kRecordSize, head.begin());
      if (!zarvo::isDeletedCard(head) && zarvo::decodeCardHeadRecord(head).sumanz > 0) {
        out << satz / zarvo::kRecordsPerCard << '\t' << 10 + satz % 977 << ".25\n";
      }
    }
    return prices;
  }();
  made[g_cards] = path;
  return path;
}

// Where the chart command's picture goes, beside the large file (a device is no place for it).
std::string pictureFile() {
  return largeFile() + ".png";
}

// An empty portfolio file beside the large one.
const std::string& emptyFile() {
  static const std::string path = [] {
    const std::string empty = largeFile() + ".EMPTY.ZRV";
    std::remove(empty.c_str());
    runToExit({builtProgram(ZARVO_ZRVTOOL), "new", empty});
    return empty;
  }();
  return path;
}

void BM_ZrvtoolList(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("list", false), plainReads("summary"));
}
void BM_ZrvtoolStats(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("stats", true), plainReads("walk"));
}
void BM_ZrvtoolStatsAgainstCat(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("stats", true), cat());
}
void BM_ZrvtoolYeardev(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("yeardev", true), plainReads("yeardev"));
}
void BM_ZrvtoolStatsAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("stats", true), readFloor());
}
void BM_ZrvtoolPieAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  std::vector<std::string> pie = zrvtool("pie", true);
  pie.insert(pie.begin() + 5, "investment");
  runProcesses(state, pie, readFloor());
}
void BM_ZrvtoolListAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("list", false), readFloor());
}
void BM_ZrvtoolValueAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  std::vector<std::string> value = zrvtool("value", true);
  value.insert(value.begin() + 5, pricesFile());
  runProcesses(state, value, readFloor());
}
void BM_ZrvtoolExportJsonAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  std::vector<std::string> exported = zrvtool("export", false);
  exported.insert(exported.end(), {"--format", "json"});
  runProcesses(state, exported, readFloor());
}
// Three readings of the file, the last one card by card in date order.
void BM_ZrvtoolExportJournalAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  std::vector<std::string> exported = zrvtool("export", false);
  exported.insert(exported.end(), {"--format", "journal"});
  runProcesses(state, exported, readFloor());
}
void BM_ZrvtoolExportCsvAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("export", false), readFloor());
}
void BM_ZrvtoolYeardevAgainstFloor(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("yeardev", true), readFloor());
}
// The CSV export of the large file, written once beside it, for the import to read.
std::string largeCsv() {
  static const std::string path = [] {
    const std::string csv = largeFile() + ".csv";
    runToExit({"/bin/sh", "-c", "exec \"$0\" --locale en_US export \"$1\" > \"$2\"",
               builtProgram(ZARVO_ZRVTOOL), largeFile(), csv});
    return csv;
  }();
  return path;
}
// A new file and the import of every card of the export into it, as a user restores a backup.
std::vector<std::string> importIntoNewFile() {
  return {"/bin/sh",
          "-c",
          "rm -f \"$1.import.ZRV\" && \"$0\" new \"$1.import.ZRV\" > /dev/null && "
          "exec \"$0\" --locale en_US import \"$1.import.ZRV\" \"$2\" > /dev/null",
          builtProgram(ZARVO_ZRVTOOL),
          largeFile(),
          largeCsv()};
}
// The import against the export written to a file on the same disk: both pass the same text
// and the same cards once.
void BM_ZrvtoolImportAgainstExport(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, importIntoNewFile(),
               {"/bin/sh", "-c", "exec \"$0\" --locale en_US export \"$1\" > \"$1.out.csv\"",
                builtProgram(ZARVO_ZRVTOOL), largeFile()});
}
// The rates of return: one walk that loads every card's lines, values the held ones at their
// proposals and solves a rate for every card, against the sum statistics' one walk.
void BM_ZrvtoolReturnsAgainstStats(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("returns", true), zrvtool("stats", true));
}
// One walk that evaluates every card at thirteen dates, against one walk at one date.
void BM_ZrvtoolYeardevAgainstStats(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, zrvtool("yeardev", true), zrvtool("stats", true));
}
// The start-up: list of an empty file against a program that only starts with QtCore.
void BM_ZrvtoolStartAgainstQtCore(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, {builtProgram(ZARVO_ZRVTOOL), "--locale", "en_US", "list", emptyFile()},
               {builtProgram(ZARVO_QTCORE_NOOP)});
}

// The largest resident memory of a command, as the median over the runs.
void runForPeakMemory(benchmark::State& state, const std::vector<std::string>& command) {
  std::vector<double> peaks;
  for (auto _ : state) {
    const std::optional<long> peak =
        runToExitForPeakMemory(builtProgram(ZARVO_PEAK_MEMORY), command);
    if (!peak) {
      state.SkipWithError("a process failed");
      return;
    }
    peaks.push_back(static_cast<double>(*peak));
    state.SetIterationTime(1e-3);
  }
  std::sort(peaks.begin(), peaks.end());
  state.counters["peak_mib"] = peaks.empty() ? 0.0 : peaks[peaks.size() / 2] / 1024.0;
}

// Every command that reads the whole file, each with its own arguments after the file.
const bool kPeakMemoryRegistered = [] {
  const struct {
    const char* name;
    const char* command;
    std::vector<std::string> arguments;
    bool until;
  } commands[] = {
      {"check", "check", {}, false},
      {"list", "list", {}, false},
      {"show", "show", {"1"}, false},
      {"copy", "copy", {"1"}, false},
      {"stats", "stats", {}, true},
      {"value", "value", {}, true},
      {"pie-investment", "pie", {"investment"}, true},
      {"pie-earnings", "pie", {"earnings"}, true},
      {"pie-dividends", "pie", {"dividends"}, true},
      {"yeardev", "yeardev", {}, true},
      {"export-csv", "export", {"--format", "csv"}, false},
      {"export-json", "export", {"--format", "json"}, false},
      {"export-journal", "export", {"--format", "journal"}, false},
      {"returns", "returns", {}, true},
      {"chart-yeardev", "chart", {"yeardev", "--png"}, true},
  };
  for (const auto& one : commands) {
    const std::string command = one.command;
    const std::vector<std::string> arguments = one.arguments;
    const bool until = one.until;
    benchmark::RegisterBenchmark(("Memory.zrvtool-" + std::string(one.name)).c_str(),
                                 [command, arguments, until](benchmark::State& state) {
                                   g_cards = static_cast<int>(state.range(0));
                                   std::vector<std::string> words = zrvtool(command, until);
                                   const auto at = words.begin() + 5;
                                   if (command == "value") {
                                     words.insert(at, pricesFile());
                                   } else {
                                     words.insert(at, arguments.begin(), arguments.end());
                                   }
                                   if (command == "chart") {
                                     words.insert(words.begin() + 5 +
                                                      static_cast<std::ptrdiff_t>(arguments.size()),
                                                  pictureFile());
                                   }
                                   runForPeakMemory(state, words);
                                 })
        ->Arg(kLargeFile)
        ->Arg(kHugeFile)
        ->UseManualTime()
        ->Iterations(3);
  }
  benchmark::RegisterBenchmark("Memory.zrvtool-import-csv",
                               [](benchmark::State& state) {
                                 g_cards = static_cast<int>(state.range(0));
                                 runForPeakMemory(state, importIntoNewFile());
                               })
      ->Arg(kLargeFile)
      ->UseManualTime()
      ->Iterations(3);
  return true;
}();

// What every process pays before its work, against the bandwidth limit.
void BM_OpenAgainstCat(benchmark::State& state) {
  g_cards = static_cast<int>(state.range(0));
  runProcesses(state, plainReads("open"), cat());
}

void process(benchmark::internal::Benchmark* b) {
  b->Arg(kLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond);
}
// The commands measured against the floor at a million cards too.
void processAtBothSizes(benchmark::internal::Benchmark* b) {
  b->Arg(kLargeFile)->Arg(kHugeFile)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ZrvtoolStats)->Name("Process.zrvtool-stats:reads")->Apply(process);
BENCHMARK(BM_ZrvtoolStatsAgainstCat)->Name("Process.zrvtool-stats:cat")->Apply(process);
BENCHMARK(BM_ZrvtoolList)->Name("Process.zrvtool-list:reads")->Apply(process);
BENCHMARK(BM_ZrvtoolYeardev)->Name("Process.zrvtool-yeardev:reads")->Apply(process);
BENCHMARK(BM_OpenAgainstCat)->Name("Process.open:cat")->Apply(process);
BENCHMARK(BM_ZrvtoolStatsAgainstFloor)
    ->Name("Process.zrvtool-stats:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolPieAgainstFloor)->Name("Process.zrvtool-pie:floor")->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolListAgainstFloor)
    ->Name("Process.zrvtool-list:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolValueAgainstFloor)
    ->Name("Process.zrvtool-value:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolExportJsonAgainstFloor)
    ->Name("Process.zrvtool-export-json:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolExportCsvAgainstFloor)
    ->Name("Process.zrvtool-export-csv:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolYeardevAgainstFloor)
    ->Name("Process.zrvtool-yeardev:floor")
    ->Apply(processAtBothSizes);
BENCHMARK(BM_ZrvtoolReturnsAgainstStats)
    ->Name("Process.zrvtool-returns:zrvtool-stats")
    ->Apply(process);
BENCHMARK(BM_ZrvtoolExportJournalAgainstFloor)
    ->Name("Process.zrvtool-export-journal:floor")
    ->Apply(process);
BENCHMARK(BM_ZrvtoolYeardevAgainstStats)
    ->Name("Process.zrvtool-yeardev:zrvtool-stats")
    ->Apply(process);
BENCHMARK(BM_ZrvtoolImportAgainstExport)
    ->Name("Process.zrvtool-import-csv:export-csv-to-file")
    ->Apply(process);
BENCHMARK(BM_ZrvtoolStartAgainstQtCore)->Name("Process.zrvtool-start:qtcore")->Apply(process);

} // namespace
