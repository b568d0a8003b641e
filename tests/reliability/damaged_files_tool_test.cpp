// The damaged portfolio files put before zrvtool, as a user or a script would: "check" names
// what is wrong, every reading command ends with its message or its output (never a crash, a
// sanitizer report or a hang) and leaves the file's bytes alone, and the writing commands end
// as cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/portfolio_fixtures.h"
#include "reliability/child_process.h"
#include "reliability/damaged_portfolios.h"

namespace zarvo {
namespace {

// What a command's end must never look like, whatever file it was given.
void expectCleanEnd(const ChildEnd& end, const std::vector<std::string>& args) {
  SCOPED_TRACE(::testing::PrintToString(args));
  EXPECT_FALSE(end.timedOut) << "the command hung";
  ASSERT_TRUE(end.exited) << "ended by signal " << end.signal << "\n" << end.err;
  EXPECT_TRUE(end.status == 0 || end.status == 1) << "exit status " << end.status << "\n"
                                                  << end.err;
  for (const char* report : {"runtime error", "Sanitizer", "terminate called"}) {
    EXPECT_EQ(end.err.find(report), std::string::npos) << end.err;
  }
}

class DamagedFileToolTest : public ::testing::TestWithParam<DamagedPortfolio> {
protected:
  ChildEnd tool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::vector<std::string> full = {"--locale", "en_US"};
    full.insert(full.end(), args.begin(), args.end());
    ChildEnd end = runZrvtool(full, input);
    expectCleanEnd(end, full);
    return end;
  }

  void expectCheckNamesIt(const DamagedPortfolio& damaged) {
    const ChildEnd check = tool({"check", path});
    if (damaged.checkFails) {
      EXPECT_EQ(check.status, 1);
      EXPECT_NE(check.err.find(damaged.problem), std::string::npos) << check.err;
    } else if (damaged.problem.empty()) {
      EXPECT_EQ(check.status, 0);
      // A note may follow, about what is no damage.
      EXPECT_EQ(check.out.rfind("ok, " + std::to_string(damaged.cards) + " cards\n", 0), 0u)
          << check.out;
    } else {
      EXPECT_EQ(check.status, 1);
      EXPECT_NE(check.out.find(damaged.problem), std::string::npos)
          << "the check does not name \"" << damaged.problem << "\"; it says:\n"
          << check.out;
    }
  }

  // list only reads, so a file it may read but not write opens for it.
  void expectOpening(const DamagedPortfolio& damaged, const ChildEnd& list) {
    switch (damaged.placing == Placing::NoWriting ? Opening::Opens : damaged.opening) {
    case Opening::Opens:
      EXPECT_EQ(list.status, 0) << list.err;
      return;
    case Opening::NotPortfolio:
      EXPECT_EQ(list.err, path + "\nexists, but is no Zarvo portfolio file !\n");
      return;
    case Opening::SystemRefuses:
      EXPECT_EQ(list.err.rfind("Sub_valdatei:  Error ", 0), 0u) << list.err;
      return;
    }
  }

  TempFolder folder;
  std::string path = folder.file("DAMAGED.ZRV");
};

TEST_P(DamagedFileToolTest, CheckNamesItAndNoCommandBreaksOnIt) {
  const DamagedPortfolio& damaged = GetParam();
  if (const std::optional<std::string> reason = placeDamaged(damaged, path)) {
    GTEST_SKIP() << *reason;
  }
  const std::optional<Bytes> original =
      damaged.placing == Placing::File ? readWholeFile(path) : std::nullopt;
  const std::string prices = folder.file("prices.txt");
  writeWholeFile(prices, Bytes{'1', '\t', '1', '0', '\n'});

  expectCheckNamesIt(damaged);
  expectOpening(damaged, tool({"list", path}));
  const std::vector<std::vector<std::string>> reading = {
      {"list", path, "--json"},
      {"show", path, "1"},
      {"show", path, "2", "--json"},
      {"show", path, "3", "--until", "1996-01-01"},
      {"copy", path, "1"},
      {"yield", path, "1"},
      {"yield", path, "3", "--sale", "2020-01-01", "12.5"},
      {"stats", path, "--until", "2024-06-30"},
      {"stats", path, "--json"},
      {"value", path, prices, "--until", "2024-06-30"},
      {"pie", path, "investment"},
      {"pie", path, "earnings", "--json"},
      {"pie", path, "dividends", "--until", "1996-12-31"},
      {"yeardev", path, "--until", "2024-06-30"},
      {"export", path},
      {"export", path, "--format", "json"},
  };
  for (const std::vector<std::string>& args : reading) {
    (void)tool(args);
  }
  if (original) {
    EXPECT_EQ(readWholeFile(path), original) << "a reading command changed the file";
  }

  (void)tool({"paste", path}, "Added\r\nPurchase\t3\t4/5/2001\t-10.000\t-30\r\n");
  (void)tool({"delete", path, "1"});
  (void)tool({"check", path});
  if (damaged.placing == Placing::NoReading || damaged.placing == Placing::NoWriting) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
}

INSTANTIATE_TEST_SUITE_P(DamagedPortfolios, DamagedFileToolTest,
                         ::testing::ValuesIn(damagedPortfolios()),
                         [](const ::testing::TestParamInfo<DamagedPortfolio>& testInfo) {
                           return testInfo.param.name;
                         });

} // namespace
} // namespace zarvo
