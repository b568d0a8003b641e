// Killed saves: zrvtool paste and delete run over and over on one file and are killed with
// SIGKILL part-way, the way a crash, a power cut or a user ending the task would stop the
// program. After every run the file must pass the check and hold every card whose save was
// seen to finish (the paste printed its number), each exactly as it was pasted, and no card
// whose removal was seen to finish.
//
// Two ways of choosing the moment: at random, many hundreds of times over several files at once,
// and, where strace can stop a process at a chosen system call, at each write, sync, truncation,
// removal and rename that a paste and a delete make, one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "core/portfolio_check.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "evaluation/summary.h"
#include "reliability/child_process.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

using std::chrono::microseconds;

// The clipboard text of a card, exactly as "&Copy key data" writes it in en_US, so that the
// copy of the saved card can be compared with it byte for byte.
std::string cardText(int serial) {
  char title[32];
  std::snprintf(title, sizeof title, "Kill %05d", serial);
  std::string text = title;
  text.resize(kTitleSize, ' ');
  text += "\r\n";
  const int lines = 1 + serial % 6;
  for (int i = 0; i < lines; ++i) {
    const int number = 1 + (serial + i) % 40;
    const int price = 5 + (serial * 7 + i) % 90;
    text += "Purchase\t" + std::to_string(number) + "\t" + std::to_string(1 + i % 12) + "/" +
            std::to_string(1 + serial % 28) + "/" + std::to_string(1990 + i) + "\t-" +
            std::to_string(price) + ".000\t-" + std::to_string(number * price) + "\r\n";
  }
  return text;
}

std::optional<int> printedCardNumber(const std::string& out) {
  if (out.empty() || out.back() != '\n') {
    return std::nullopt;
  }
  try {
    return std::stoi(out);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// What the file is known to hold: the cards whose save was seen to finish, by number, and the
// titles of cards whose removal was seen to finish.
struct Knowledge {
  std::map<int, std::string> cards; // card number -> its clipboard text
  std::set<std::string> removedTitles;
};

// The file as it stands: passes the check, and holds what is known, card by card. Gives the
// first thing that is wrong, or nothing.
std::optional<std::string> verify(const std::string& path, const Knowledge& known) {
  PosixFileSystem fs;
  const Result<CheckReport> checked = checkPortfolioFile(fs, path);
  if (!checked.ok()) {
    return "the check cannot read the file: " + checked.error().text;
  }
  if (!checked.value().problems.empty()) {
    return "the check finds: " + checked.value().problems.front();
  }
  PortfolioState state;
  state.CurrentFile = path;
  // Read-only: a handle of this process that a child of another lane inherits for the moment
  // between its fork and its exec must not hold the writer's lock of the next command.
  const FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open, Access::ReadOnly);
  if (!opened.ok()) {
    return "the file does not open: " + opened.error().text();
  }
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  Result<Summary> summary = Sub_buildsummary(state, settings);
  if (!summary.ok()) {
    return "no summary: " + summary.error().text;
  }
  std::map<int, std::string> present;
  for (const SummaryEntry& entry : summary.value().entries) {
    if (!loadSummaryCard(state, settings, entry).ok()) {
      return "card " + std::to_string(entry.cardNumber) + " does not load";
    }
    present[entry.cardNumber] = Sub_clipbcopy(state, settings);
    const std::string title = state.card.title.substr(0, 10);
    if (known.removedTitles.count(title) != 0) {
      return "the removed card \"" + title + "\" is back as card " +
             std::to_string(entry.cardNumber);
    }
  }
  for (const auto& [number, text] : known.cards) {
    const auto found = present.find(number);
    if (found == present.end()) {
      return "card " + std::to_string(number) + " was saved, and is gone";
    }
    if (found->second != text) {
      return "card " + std::to_string(number) + " was saved as\n" + text + "and reads back as\n" +
             found->second;
    }
  }
  return std::nullopt;
}

struct LaneFigures {
  int runs = 0;
  int kills = 0;
  int killsThatChangedTheFile = 0;
  int refusedAtTheLimit = 0;
  std::vector<std::string> failures;
};

// How long the lanes run. They stop at their rounds or at softStop, but only once the lanes
// together have made the kills asked for: a loaded machine, where each command takes longer,
// gets more time for the same kills rather than a weaker test. hardStop ends a lane however
// few kills there are, well within the test's own timeout, so that the shortfall is reported.
struct KillBudget {
  std::chrono::steady_clock::time_point softStop;
  std::chrono::steady_clock::time_point hardStop;
  int killsWanted = 0;
  std::atomic<int> kills{0};

  bool goOn() const {
    const auto now = std::chrono::steady_clock::now();
    return now < hardStop && (now < softStop || kills.load() < killsWanted);
  }
};

// One file, one sequence of pastes and deletes, each killed at a random moment or let finish.
// With a file-size limit, a save that would make the file larger than it is refused with the
// system's "File too large" and must leave the file as it was.
LaneFigures runLane(const std::string& path, unsigned seed, int rounds, KillBudget& budget,
                    std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  LaneFigures figures;
  std::mt19937 random(seed);
  Knowledge known;
  int serial = static_cast<int>(seed % 1000) * 100;
  const auto fail = [&](const std::string& what) { figures.failures.push_back(what); };

  const ChildEnd created = runZrvtool({"new", path});
  if (!created.exited || created.status != 0) {
    fail("zrvtool new failed: " + created.err);
    return figures;
  }
  // How long each command takes when it runs to its end, learned as the lane goes; the kill
  // moments are spread over that time, most of them over its later part, where the file is
  // written (the earlier part is the program starting up).
  double pasteMicros = 0;
  double deleteMicros = 0;
  const auto learn = [](double& estimate, microseconds took) {
    const auto micros = static_cast<double>(took.count());
    estimate = estimate == 0 ? micros : 0.8 * estimate + 0.2 * micros;
  };

  for (int round = 0; round < rounds && budget.goOn(); ++round) {
    const bool paste =
        known.cards.size() < 3 ||
        (known.cards.size() < 40 && std::uniform_int_distribution<>(0, 99)(random) < 65);
    double& estimate = paste ? pasteMicros : deleteMicros;
    ChildRun run;
    run.fileSizeLimit = fileSizeLimit;
    run.input = paste ? cardText(++serial) : std::string();
    int target = 0;
    if (paste) {
      run.args = {"--locale", "en_US", "paste", path};
    } else {
      auto it = known.cards.begin();
      std::advance(it,
                   std::uniform_int_distribution<std::size_t>(0, known.cards.size() - 1)(random));
      target = it->first;
      run.args = {"delete", path, std::to_string(target)};
    }
    // A run in five goes to its end, which also keeps the estimate of the time honest.
    if (estimate > 0 && std::uniform_int_distribution<>(0, 4)(random) != 0) {
      const double from = std::uniform_int_distribution<>(0, 9)(random) < 3 ? 0.0 : 0.55;
      const double at = std::uniform_real_distribution<>(from, 1.05)(random) * estimate;
      run.killAfter = microseconds(static_cast<long long>(at));
    }
    const std::optional<Bytes> before = readWholeFile(path);
    const ChildEnd end = runChild(run);
    ++figures.runs;
    if (end.timedOut) {
      fail("a command hung: " + ::testing::PrintToString(run.args));
      break;
    }
    if (end.killedByUs()) {
      ++figures.kills;
      ++budget.kills;
      if (readWholeFile(path) != before) {
        ++figures.killsThatChangedTheFile;
      }
      if (paste) {
        if (const std::optional<int> number = printedCardNumber(end.out)) {
          known.cards[*number] = run.input;
        }
      } else {
        // It may be gone or not; either way nothing more is known of it.
        known.cards.erase(target);
      }
    } else if (paste && fileSizeLimit && end.exited && end.status == 1 &&
               end.err.find("File too large") != std::string::npos) {
      ++figures.refusedAtTheLimit;
      if (readWholeFile(path) != before) {
        fail("a save refused at the file-size limit changed the file");
        break;
      }
    } else if (!end.exited || end.status != 0) {
      fail("a command failed without being killed: " + ::testing::PrintToString(run.args) + "\n" +
           end.err);
      break;
    } else {
      learn(estimate, end.took);
      if (paste) {
        const std::optional<int> number = printedCardNumber(end.out);
        if (!number) {
          fail("the paste printed no card number: " + end.out);
          break;
        }
        known.cards[*number] = run.input;
      } else {
        known.removedTitles.insert(known.cards[target].substr(0, 10));
        known.cards.erase(target);
      }
    }
    if (const std::optional<std::string> wrong = verify(path, known)) {
      fail("after run " + std::to_string(figures.runs) + " (" + ::testing::PrintToString(run.args) +
           (end.killedByUs() ? ", killed" : "") + "): " + *wrong);
      break;
    }
  }
  const ChildEnd check = runZrvtool({"check", path});
  if (!check.exited || check.status != 0) {
    fail("zrvtool check does not pass the file at the end: " + check.out + check.err);
  }
  return figures;
}

TEST(CrashConsistency, KilledAtRandomMomentsTheFileKeepsEverySavedCard) {
  TempFolder folder;
  // The last lane runs under a file-size limit of about 28 cards.
  constexpr int kLanes = 5;
  constexpr rlim_t kLimitedLaneFileSize = 8192;
  constexpr int kRoundsPerLane = 200;
  constexpr int kKillsWanted = 200;
  const auto start = std::chrono::steady_clock::now();
  KillBudget budget;
  budget.softStop = start + std::chrono::seconds(45);
  budget.hardStop = start + std::chrono::seconds(300);
  budget.killsWanted = kKillsWanted;
  std::vector<LaneFigures> lanes(kLanes);
  std::vector<std::thread> threads;
  const unsigned seed = std::random_device{}();
  for (int lane = 0; lane < kLanes; ++lane) {
    threads.emplace_back([&, lane] {
      lanes[static_cast<std::size_t>(lane)] =
          runLane(folder.file("KILLED" + std::to_string(lane) + ".ZRV"),
                  seed + static_cast<unsigned>(lane), kRoundsPerLane, budget,
                  lane == kLanes - 1 ? std::optional<rlim_t>(kLimitedLaneFileSize) : std::nullopt);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  LaneFigures total;
  for (const LaneFigures& lane : lanes) {
    total.runs += lane.runs;
    total.kills += lane.kills;
    total.killsThatChangedTheFile += lane.killsThatChangedTheFile;
    total.refusedAtTheLimit += lane.refusedAtTheLimit;
    for (const std::string& failure : lane.failures) {
      ADD_FAILURE() << failure << "\n(seed " << seed << ")";
    }
  }
  const auto took =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  std::printf("%d runs, %d killed, %d of the kills after the file had been changed, %d saves "
              "refused at the file-size limit, in %lld s\n",
              total.runs, total.kills, total.killsThatChangedTheFile, total.refusedAtTheLimit,
              static_cast<long long>(took.count()));
  EXPECT_GE(total.kills, kKillsWanted) << "too few kills to mean much";
  EXPECT_GT(total.killsThatChangedTheFile, 0) << "no kill came while the file was written";
}

// --- Killed at each system call that writes ---------------------------------------------------

// The cards of a sound file by number, as their clipboard text; nothing when the file fails the
// check or does not open.
std::optional<std::map<int, std::string>> cardsOf(const std::string& path) {
  PosixFileSystem fs;
  const Result<CheckReport> checked = checkPortfolioFile(fs, path);
  if (!checked.ok() || !checked.value().problems.empty()) {
    return std::nullopt;
  }
  PortfolioState state;
  state.CurrentFile = path;
  if (!Sub_valdatei(state, fs, CreateFlag::Open, Access::ReadOnly).ok()) {
    return std::nullopt;
  }
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  Result<Summary> summary = Sub_buildsummary(state, settings);
  if (!summary.ok()) {
    return std::nullopt;
  }
  std::map<int, std::string> cards;
  for (const SummaryEntry& entry : summary.value().entries) {
    if (!loadSummaryCard(state, settings, entry).ok()) {
      return std::nullopt;
    }
    cards[entry.cardNumber] = Sub_clipbcopy(state, settings);
  }
  return cards;
}

std::optional<std::string> stracePath() {
  for (const char* candidate : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"}) {
    if (::access(candidate, X_OK) == 0) {
      return std::string(candidate);
    }
  }
  return std::nullopt;
}

// zrvtool under strace, killed when it enters the nth call of the system call named; a run
// that makes fewer such calls ends by itself.
ChildEnd runKilledAt(const std::string& strace, const std::string& call, int nth,
                     const std::vector<std::string>& args, const std::string& input) {
  ChildRun run;
  run.program = strace;
  run.args = {"-f",
              "-o",
              "/dev/null",
              "-e",
              "trace=" + call,
              "-e",
              "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(nth),
              kZrvtool};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.input = input;
  // The leak check at the end of a sanitizer build cannot run under a tracer.
  run.environment = {"ASAN_OPTIONS=detect_leaks=0"};
  return runChild(run);
}

// Three cards as export writes them, for the import scenarios.
const std::string kImportedCards =
    R"({"cards":[{"title":"Imported one","lines":[{"kind":"Purchase","number":3,)"
    R"("date":"2001-02-01","lineTotal":-30}]},{"title":"Imported two","lines":[]},)"
    R"({"title":"Imported three","yieldPa":5.5,"lines":[{"kind":"Purchase","number":2,)"
    R"("date":"2002-01-01","lineTotal":-20},{"kind":"Sale","number":2,"date":"2003-01-01",)"
    R"("lineTotal":25}]}]})";

TEST(CrashConsistency, KilledAtEachWriteSyncAndRenameTheFileIsTheOldOrTheNew) {
  const std::optional<std::string> strace = stracePath();
  if (!strace) {
    GTEST_SKIP() << "strace is not installed: the kills at chosen system calls are left out";
  }
  TempFolder folder;
  const std::string base = folder.file("BASE.ZRV");
  const std::string holed = folder.file("HOLED.ZRV");
  ASSERT_EQ(runZrvtool({"new", base}).status, 0);
  for (int serial = 1; serial <= 3; ++serial) {
    ASSERT_EQ(runZrvtool({"--locale", "en_US", "paste", base}, cardText(serial)).status, 0);
  }
  std::filesystem::copy_file(base, holed);
  ASSERT_EQ(runZrvtool({"delete", holed, "2"}).status, 0);
  const std::string empty = folder.file("EMPTY.ZRV");
  ASSERT_EQ(runZrvtool({"new", empty}).status, 0);
  {
    const ChildEnd trial = runKilledAt(*strace, "pwrite64", 1000, {"check", base}, {});
    if (!trial.exited || trial.status != 0) {
      GTEST_SKIP() << "strace cannot trace here (" << trial.err << ")";
    }
  }

  struct Scenario {
    const char* name;
    std::string file;
    std::vector<std::string> args; // FILE stands for the copy worked on
    std::string input;
  };
  const Scenario scenarios[] = {
      {"the first card of a new file", empty, {"--locale", "en_US", "paste", "FILE"}, cardText(11)},
      {"a card appended", base, {"--locale", "en_US", "paste", "FILE"}, cardText(12)},
      {"a card into a deleted card's place",
       holed,
       {"--locale", "en_US", "paste", "FILE"},
       cardText(13)},
      {"a card in the middle removed", base, {"delete", "FILE", "2"}, {}},
      {"the highest card removed: trim and shrink", base, {"delete", "FILE", "3"}, {}},
      {"the highest card above a hole removed: trim twice", holed, {"delete", "FILE", "3"}, {}},
      {"an import after the highest card, the hole left",
       holed,
       {"import", "FILE", "--format", "json"},
       kImportedCards},
      {"an import into a new file", empty, {"import", "FILE", "--format", "json"}, kImportedCards},
  };
  const char* calls[] = {"write",  "pwrite64", "fsync",     "fdatasync", "ftruncate",
                         "rename", "renameat", "renameat2", "unlink",    "unlinkat"};
  const std::string work = folder.file("WORK.ZRV");
  int killPoints = 0;
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    std::vector<std::string> args = scenario.args;
    std::replace(args.begin(), args.end(), std::string("FILE"), work);
    const std::optional<std::map<int, std::string>> before = cardsOf(scenario.file);
    ASSERT_TRUE(before);
    std::filesystem::copy_file(scenario.file, work,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(runZrvtool(args, scenario.input).status, 0);
    const std::optional<std::map<int, std::string>> after = cardsOf(work);
    ASSERT_TRUE(after);
    ASSERT_NE(after, before);

    for (const char* call : calls) {
      for (int nth = 1; nth <= 60; ++nth) {
        SCOPED_TRACE(std::string(call) + " #" + std::to_string(nth));
        std::filesystem::copy_file(scenario.file, work,
                                   std::filesystem::copy_options::overwrite_existing);
        const ChildEnd end = runKilledAt(*strace, call, nth, args, scenario.input);
        ASSERT_FALSE(end.timedOut);
        if (end.exited && end.status == 0) {
          EXPECT_EQ(cardsOf(work), after) << "a run that was not killed saved something else";
          break;
        }
        ++killPoints;
        const std::optional<std::map<int, std::string>> cards = cardsOf(work);
        ASSERT_TRUE(cards) << "the killed run left a file the check does not pass";
        EXPECT_TRUE(cards == before || cards == after)
            << "the killed run left the file neither as it was nor as it would have become";
        if (args.front() == "import" && cards == before) {
          // What the stopped import left after the highest card is no card: the next save
          // cuts it off and its card follows the old ones.
          ASSERT_EQ(runZrvtool({"--locale", "en_US", "paste", work}, cardText(14)).status, 0);
          const std::optional<std::map<int, std::string>> saved = cardsOf(work);
          ASSERT_TRUE(saved);
          EXPECT_EQ(saved->size(), before->size() + 1);
        }
      }
    }
  }
  std::printf("%d kill points, each a system call that writes, syncs, truncates, removes or "
              "renames\n",
              killPoints);
}

} // namespace
} // namespace zarvo
