/*
 * Runs the portfolio checker over byte images built in memory and compares its report, word for
 * word, with the problems expected. Each image goes into a file in a temporary folder, and the
 * check reads that file through a wrapper that logs calls and can make one fail. A report that
 * lists problems still counts as a check that worked; a failed Result stands for a file that could
 * not be read. The expected sizes rest on 40-byte records, six before the first card and seven for
 * each card.
 */
#include "core/portfolio_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/faulty_file_system.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"

namespace zarvo {
namespace {

using Problems = std::vector<std::string>;

// Members are built in the order declared: fs is made from real and path comes from folder, so
// each pair must keep its order. GoogleTest builds a new fixture for each test, but the cases
// looped over inside one test share this one.
class PortfolioCheckTest : public ::testing::Test {
protected:
  // The bytes are written without going through fs, so the write is neither logged nor hit by an
  // injected fault. Each call replaces the file of the case before.
  Result<CheckReport> check(const Bytes& bytes) {
    writeWholeFile(path, bytes);
    return checkPortfolioFile(fs, path);
  }

  Problems problemsOf(const Bytes& bytes) {
    Result<CheckReport> report = check(bytes);
    EXPECT_TRUE(report.ok());
    return report.ok() ? report.value().problems : Problems{"cannot check"};
  }

  TempFolder folder;
  PosixFileSystem real;
  FaultyFileSystem fs{real};
  std::string path = folder.file("DATA.ZRV");
};

// Takes the bytes by value, so the shared image a caller passes stays as it was. The count is the
// 32-bit number at offset 0, the start of record 1.
Bytes withLesatz(Bytes bytes, std::int32_t lesatz) {
  storeInt32(bytes, 0, lesatz);
  return bytes;
}

// The size must not exceed that of the bytes, or the end iterator would lie outside the vector.
Bytes cutTo(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Two cards end at record 20: 6 + 2 * 7 = 20 records of 40 bytes are 800 bytes, and the count is
// 14, the head record of card 2.
const Bytes kTwoCards = FileBuilder()
                            .card("One", {slot('K', 10, 5, 1, 1995, -1000.0f)})
                            .card("Two", {slot('K', 20, 6, 2, 1996, -2000.0f)})
                            .bytes();

TEST_F(PortfolioCheckTest, SoundFilesPassAndCountTheirCards) {
  Bytes withHole = FileBuilder().card("One", {}).deletedCard().card("Three", {}).bytes();
  const Bytes fullCard =
      FileBuilder()
          .card("Full", {carryOverSlot(-50.0f), slot('K', 10, 1, 1, 1995, -1.0f),
                         slot('D', 10, 1, 1, 1995, 1.0f), slot('D', 10, 1, 1, 1995, -1.0f),
                         slot('V', 5, 1, 1, 1995, 1.0f), slot('K', 1, 2, 1, 1995, -1.0f),
                         slot('V', 1, 2, 1, 1995, 1.0f), slot('K', 1, 29, 2, 1996, -1.0f),
                         slot('K', 1, 1, 3, 1996, -1.0f), slot('K', 1, 1, 4, 1996, -1.0f),
                         slot('K', 1, 1, 5, 1996, -1.0f), slot('K', 1, 1, 6, 1996, -1.0f),
                         slot('K', 1, 1, 7, 1996, -1.0f), slot('K', 1, 1, 8, 1996, -1.0f),
                         slot('K', 1, 1, 9, 1996, -1.0f), slot('K', 1, 1, 10, 1996, -1.0f),
                         slot('K', 1, 1, 11, 1996, -1.0f), slot('V', 32767, 31, 12, 9999, 1.0f)})
          .bytes();
  // A deleted card at the top, left by a shrink that failed, harms no reader.
  const Bytes deletedOnTop = FileBuilder().card("One", {}).deletedCard().bytes();
  struct Case {
    const char* name;
    Bytes bytes;
    int cards;
  };
  const Case cases[] = {
      {"a new file", FileBuilder().bytes(), 0},
      {"two cards", kTwoCards, 2},
      {"a deleted card between two", withHole, 2},
      {"eighteen lines in every allowed order", fullCard, 1},
      {"a deleted card on top", deletedOnTop, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<CheckReport> report = check(c.bytes);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.value().problems, Problems{});
    EXPECT_EQ(report.value().cardCount, c.cards);
  }
}

TEST_F(PortfolioCheckTest, HeaderCountAndSizeProblems) {
  struct Case {
    const char* name;
    Bytes bytes;
    Problems problems;
  };
  // The size a count asks for is (count + 6) * 40 bytes: 7 needs 520, 14 needs 800 and 21 needs
  // 1080. In the last case 640 bytes hold records 1 to 16, so card 2, which starts at record 14,
  // keeps three records and lacks four.
  const Case cases[] = {
      {"empty", {}, {"the file is empty"}},
      {"not a portfolio file",
       Bytes(240, 'x'),
       {"record 6 does not start with \"initok\": this is no Zarvo portfolio file"}},
      {"negative lesatz",
       withLesatz(kTwoCards, -7),
       {"record 1: the highest card's record number -7 is negative, which a count write cut short "
        "leaves; the next save or removal writes the count the cards show (card 2)"}},
      {"lesatz not a multiple of 7",
       withLesatz(kTwoCards, 10),
       {"record 1: the highest card's record number 10 is not a multiple of 7, which a count "
        "write cut short leaves; the next save or removal writes the count the cards show (card "
        "2)"}},
      {"lesatz beyond the end",
       withLesatz(kTwoCards, 21),
       {"record 1: the highest card's record number 21 (card 3) lies beyond the end of the "
        "file: 1080 bytes needed, 800 found"}},
      {"records after the highest card",
       withLesatz(kTwoCards, 7),
       {"the file size 800 bytes does not match record 1, whose highest card 1 needs 520 "
        "bytes"}},
      {"a part record at the end",
       [] {
         Bytes bytes = kTwoCards;
         // 17 bytes more make 817, which breaks two rules at once: the size is no multiple of 40,
         // and it differs from the 800 bytes the count asks for. Both are reported, in this order.
         bytes.resize(bytes.size() + 17, 0x20);
         return bytes;
       }(),
       {"the file size 817 bytes is not a whole number of 40-byte records",
        "the file size 817 bytes does not match record 1, whose highest card 2 needs 800 "
        "bytes"}},
      {"the last card's line records cut off",
       cutTo(kTwoCards, 16 * kRecordSize),
       {"record 1: the highest card's record number 14 (card 2) lies beyond the end of the "
        "file: 800 bytes needed, 640 found",
        "card 2: 4 of its 7 records are missing at the end of the file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(problemsOf(c.bytes), c.problems);
  }
}

TEST_F(PortfolioCheckTest, CardProblemsNameCardAndLine) {
  struct Case {
    const char* name;
    std::vector<LineSlot> lines;
    Problems problems;
  };
  // Each case expects exactly one problem, so a fault must not set off further messages. A gap is
  // named by its first empty line, 2 and not 3, and a line with an impossible date is skipped in
  // the order check: 6.1.1995 is compared with 5.1.1995.
  const Case cases[] = {
      {"unknown kind code",
       {slot('K', 1, 1, 1, 1995, -1.0f), slot('X', 1, 1, 1, 1995, 0.0f)},
       {"card 2: line 2: unknown kind code 'X'"}},
      {"unprintable kind code",
       {slot('\x07', 1, 1, 1, 1995, 0.0f)},
       {"card 2: line 1: unknown kind code byte 0x07"}},
      {"impossible date",
       {slot('K', 1, 31, 2, 1995, -1.0f)},
       {"card 2: line 1: impossible date 31.2.1995"}},
      {"a date before year 100",
       {slot('D', 1, 1, 1, 95, 1.0f)},
       {"card 2: line 1: impossible date 1.1.95"}},
      {"no shares",
       {slot('V', 0, 1, 1, 1995, 1.0f)},
       {"card 2: line 1: number of shares 0 is outside 1 to 32767"}},
      {"dates not ascending",
       {slot('K', 1, 5, 1, 1995, -1.0f), slot('K', 1, 1, 1, 1995, -1.0f)},
       {"card 2: line 2: dated 1.1.1995, before line 1 of 5.1.1995"}},
      {"purchase after sale on the same date",
       {slot('V', 1, 1, 1, 1995, 1.0f), slot('K', 1, 1, 1, 1995, -1.0f)},
       {"card 2: line 2: a purchase after a sale of the same date (the order is purchase, "
        "dividend/fee, sale)"}},
      {"dividend after sale on the same date",
       {slot('K', 1, 1, 1, 1995, -1.0f), slot('V', 1, 1, 1, 1995, 1.0f),
        slot('D', 1, 1, 1, 1995, 1.0f)},
       {"card 2: line 3: a dividend/fee after a sale of the same date (the order is purchase, "
        "dividend/fee, sale)"}},
      {"a gap",
       {slot('K', 1, 1, 1, 1995, -1.0f), LineSlot{}, LineSlot{}, slot('V', 1, 1, 1, 1996, 1.0f)},
       {"card 2: line 4: used after the empty line 2"}},
      {"carry-over not first",
       {slot('K', 1, 1, 1, 1995, -1.0f), carryOverSlot(1.0f)},
       {"card 2: line 2: the carry-over line is not line 1"}},
      {"two carry-over lines",
       {carryOverSlot(1.0f), slot('K', 1, 1, 1, 1995, -1.0f), carryOverSlot(2.0f)},
       {"card 2: line 3: a second carry-over line (a card has at most one)"}},
      {"an impossible date is left out of the order",
       {slot('K', 1, 5, 1, 1995, -1.0f), slot('K', 1, 0, 1, 1995, -1.0f),
        slot('K', 1, 6, 1, 1995, -1.0f)},
       {"card 2: line 2: impossible date 0.1.1995"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sound card in front makes the damaged one card 2, so a wrong card number in a message
    // would show. Damaged cards still count, hence two cards below.
    Result<CheckReport> report = check(FileBuilder()
                                           .card("Sound", {slot('K', 1, 1, 1, 1990, -1.0f)})
                                           .card("Damaged", c.lines)
                                           .bytes());
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.value().problems, c.problems);
    EXPECT_EQ(report.value().cardCount, 2);
  }
}

// A file cut inside a card: a line slot the file holds whole is checked, one it holds only in
// part is an empty line, as every reader of the card takes it.
TEST_F(PortfolioCheckTest, ALineCutByTheFileEndIsCheckedOnlyWhereItIsWhole) {
  const Bytes bytes =
      FileBuilder()
          .card("Sound", {slot('K', 1, 1, 1, 1990, -1.0f)})
          .card("Cut", {slot('K', 1, 1, 1, 1995, -1.0f), slot('K', 1, 31, 2, 1995, -1.0f)})
          .bytes();
  // 13 records before card 2, its head record and two line slots come to 520 + 40 + 26 = 586
  // bytes. One byte less leaves the second slot incomplete, and its bad date must no longer be
  // reported.
  const std::size_t secondSlotEnd = 13 * kRecordSize + kRecordSize + 2 * kLineSlotSize;
  const std::string lineProblem = "card 2: line 2: impossible date 31.2.1995";
  for (const std::size_t size : {secondSlotEnd, secondSlotEnd - 1}) {
    SCOPED_TRACE(size);
    const Problems problems = problemsOf(cutTo(bytes, size));
    const bool named = std::find(problems.begin(), problems.end(), lineProblem) != problems.end();
    EXPECT_EQ(named, size == secondSlotEnd);
    // Both sizes end inside record 15, the first line record of card 2. A record held in part
    // counts as missing, so six are missing whether or not the second slot is whole.
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "card 2: 6 of its 7 records are missing at the end of the file"),
              problems.end());
  }
}

TEST_F(PortfolioCheckTest, DeletedCardsAreNotChecked) {
  Bytes bytes = FileBuilder()
                    .card("Gone", {slot('X', 0, 31, 2, 1995, 0.0f), carryOverSlot(1.0f)})
                    .card("Kept", {})
                    .bytes();
  // The mark replaces the first byte of the title, at offset 240. The card's lines stay in the
  // file with their bad code, date and share number, and none of them may be reported.
  bytes[recordOffset(7)] = kDeletedMark;
  Result<CheckReport> report = check(bytes);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value().problems, Problems{});
  EXPECT_EQ(report.value().cardCount, 1);
}

TEST_F(PortfolioCheckTest, CheckingReadsOnly) {
  const Bytes damaged = withLesatz(kTwoCards, 10);
  writeWholeFile(path, damaged);
  fs.clearLog();
  ASSERT_TRUE(checkPortfolioFile(fs, path).ok());
  // Every logged call must be one of the three that leave a file unchanged. The damaged count 10
  // gives the check something to report, and the comparison of the bytes below shows that it is
  // not mended on the way.
  for (const FsCallRecord& call : fs.log()) {
    SCOPED_TRACE(fsCallName(call.call));
    EXPECT_TRUE(call.call == FsCall::Open || call.call == FsCall::Length ||
                call.call == FsCall::Read);
  }
  EXPECT_EQ(readWholeFile(path), damaged);

  // A missing file is a failure to read, and checking it creates nothing.
  const std::string missing = folder.file("MISSING.ZRV");
  EXPECT_FALSE(checkPortfolioFile(fs, missing).ok());
  EXPECT_FALSE(readWholeFile(missing).has_value());
}

TEST_F(PortfolioCheckTest, AReadFailureIsAFailureNotAVerdict) {
  writeWholeFile(path, kTwoCards);
  // The check of this file makes at least four reads, since each pass must meet its fault.
  // Whichever read fails, the injected error itself has to come back, not a report built from the
  // part read so far.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    fs.clearLog();
    fs.failNth(FsCall::Read, nth);
    Result<CheckReport> report = checkPortfolioFile(fs, path);
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(), FaultyFileSystem::injectedError());
  }
}

} // namespace
} // namespace zarvo
