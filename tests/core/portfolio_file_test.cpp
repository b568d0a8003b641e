/*
 * Exercises creating, opening, saving, loading, removing and compacting on real files in a
 * temporary folder, and compares the bytes left behind with images built in memory. State passes
 * through one PortfolioState, whose card, count and open file the operations share; a test sets
 * the card's head record number and then calls the operation. File calls run through a wrapper
 * that logs them, so the order of writes and syncs can be checked, and that can fail a chosen
 * call. The last part repeats whole operations with a fault at each logged call and checks what
 * remains on the disk and in the state.
 */
#include "core/portfolio_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/appended_cards.h"
#include "core/error_report.h"
#include "core/faulty_file_system.h"
#include "core/portfolio_check.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "testing/fixed_regional_settings.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zarvo {
namespace {

// Dereferences the result without a test, so it may be given only dates that exist.
Date ymd(int year, int month, int day) {
  return *Date::fromYmd(year, month, day);
}

// Together these two make a window that lets every valid date through; the checker treats years
// before 100 as impossible.
const Date kEarliest = ymd(100, 1, 1);
const Date kLatest = ymd(9999, 12, 31);

// The total is a double here but a float in the file, so a value that has no exact float form
// comes back slightly changed after a save and a load.
CardLine cardLine(LineKind kind, std::int16_t number, std::int16_t day, std::int16_t month,
                  std::int16_t year, double lineTotal) {
  CardLine line;
  line.kind = kind;
  line.number = number;
  line.day = day;
  line.month = month;
  line.year = year;
  line.lineTotal = lineTotal;
  return line;
}

// Places in a card count from 1 while the vector counts from 0, hence the + 1. zend is set to the
// number of lines given, and the places after them keep the values of a new Card.
Card makeCard(const std::string& title, const std::vector<CardLine>& lines) {
  Card card;
  card.title = title;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    card.line(static_cast<int>(i) + 1) = lines[i];
  }
  card.zend = static_cast<std::int16_t>(lines.size());
  return card;
}

// A card of n purchases, one a month from January 1995.
Card purchasesCard(const std::string& title, int n) {
  std::vector<CardLine> lines;
  for (int i = 0; i < n; ++i) {
    // For i = 17, the last line of an eighteen-line card, this gives 18 shares on 1.6.1996 for
    // -1800. Number, month and total differ from line to line, so a line loaded into the wrong
    // place would show.
    lines.push_back(cardLine(LineKind::Purchase, static_cast<std::int16_t>(i + 1), 1,
                             static_cast<std::int16_t>(i % 12 + 1),
                             static_cast<std::int16_t>(1995 + i / 12), -100.0 * (i + 1)));
  }
  return makeCard(title, lines);
}

// Titles have a fixed width in the file and are filled up with blanks. A longer title would be cut
// to that width.
std::string storedTitle(std::string title) {
  title.resize(kTitleSize, ' ');
  return title;
}

// Reads one place more than a card can have lines, so that a leftover in the spare last place is
// noticed too.
std::vector<LineKind> kindsOf(const Card& card) {
  std::vector<LineKind> kinds;
  for (int k = 1; k <= kMaxLines + 1; ++k) {
    kinds.push_back(card.line(k).kind);
  }
  return kinds;
}

// The used places as the loaded card holds them, in order, and nothing after them.
std::vector<LineKind> leadingKinds(std::initializer_list<LineKind> used) {
  std::vector<LineKind> kinds(used);
  kinds.resize(kMaxLines + 1, LineKind::None);
  return kinds;
}

// The file names belong to a temporary folder of this fixture. fs is made from real, so real has
// to be declared before it.
class PortfolioFileTest : public ::testing::Test {
protected:
  PortfolioFileTest() { usePath(folder.file("Data1.zrv")); }

  // Sub_valdatei is given no path and works on state.CurrentFile, so both copies of the path have
  // to change together.
  void usePath(const std::string& newPath) {
    path = newPath;
    state.CurrentFile = path;
  }

  // Puts the bytes in the portfolio file and opens it, with a clear log afterwards.
  void openFile(const Bytes& bytes) {
    // Written without fs, and the log is cleared once the file is open, so a test finds just the
    // calls of its own change in the log and counts injected faults from there.
    writeWholeFile(path, bytes);
    FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open);
    ASSERT_TRUE(opened.ok()) << opened.error().text();
    fs.clearLog();
  }

  std::optional<Bytes> fileBytes() const { return readWholeFile(path); }

  // Record number 0 stands for a card that has no place yet. Sub_speichern picks the place and
  // leaves its head record number in state.card.satz, which the tests read afterwards.
  FileStatus saveNew(Card card) {
    card.satz = 0;
    state.card = std::move(card);
    return Sub_speichern(state);
  }

  // Removal goes by the record number in state.card alone; the other fields of the card are left
  // as the previous step set them.
  RemovalOutcome removeCard(int cardNumber) {
    state.card.satz = headRecordOfCard(cardNumber);
    return Sub_markdeleted(state);
  }

  // The defaults load every line with a valid date. A test that is about the date window or the
  // carry-over passes its own values.
  Status load(int cardNumber, Date from = kEarliest, Date until = kLatest,
              CarryOverRule rule = CarryOverRule::AsStored) {
    state.card.satz = headRecordOfCard(cardNumber);
    return Sub_readcard(state, settings, from, until, rule);
  }

  // Keeps the order of the log, so that the sequence of different kinds, such as a write before
  // its sync, can be checked on the result.
  std::vector<FsCallRecord> calls(std::initializer_list<FsCall> kinds) const {
    std::vector<FsCallRecord> result;
    for (const FsCallRecord& record : fs.log()) {
      if (std::find(kinds.begin(), kinds.end(), record.call) != kinds.end()) {
        result.push_back(record);
      }
    }
    return result;
  }

  std::vector<std::string> problemsOfFile() {
    // Uses the real file system and not fs, so the check adds nothing to the log and cannot run
    // into a fault that is still waiting.
    Result<CheckReport> report = checkPortfolioFile(real, path);
    if (!report.ok()) {
      return {"cannot check: " + report.error().text};
    }
    return report.value().problems;
  }

  TempFolder folder;
  PosixFileSystem real;
  FaultyFileSystem fs{real};
  FixedRegionalSettings settings = FixedRegionalSettings::germanStyle();
  PortfolioState state;
  std::string path;
};

// The count is 21 and the size 27 records, 1080 bytes. The cards begin at records 7, 14 and 21,
// which are the offsets 240, 520 and 800.
const Bytes kThreeCards = FileBuilder()
                              .card("One", {slot('K', 10, 5, 1, 1995, -1000.0f)})
                              .card("Two", {slot('K', 20, 6, 2, 1996, -2000.0f)})
                              .card("Three", {slot('K', 30, 7, 3, 1997, -3000.0f)})
                              .bytes();

TEST(ErrorReport, TextIsPrefixNumberAndQuotedText) {
  EXPECT_EQ(errorReportText(kValdateiPrefix, Error{13, "Permission denied"}),
            "Sub_valdatei:  Error 13,  'Permission denied'");
  // The prefix of Sub_newdat ends with a blank, so two blanks stand before the number.
  EXPECT_EQ(errorReportText(kNewdatPrefix, Error{28, "No space left on device"}),
            "Sub_newdat:  Error  28,  'No space left on device'");
}

// --- Opening and creating -------------------------------------------------------------------

TEST_F(PortfolioFileTest, NewWritesTheHeaderBlockUnderThePathAsGiven) {
  usePath(folder.file("MyFolio.Zrv"));
  FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create);
  ASSERT_TRUE(created.ok()) << created.error().text();
  const auto header = newFileHeaderBlock();
  EXPECT_EQ(fileBytes(), Bytes(header.begin(), header.end()));
  EXPECT_EQ(state.lesatz, 0);
  EXPECT_TRUE(state.file);
  EXPECT_EQ(state.CurrentFile, folder.file("MyFolio.Zrv"));
  // The name keeps its letter case: no upper-case twin appears.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"MyFolio.Zrv"});
  // The header is on the disk before New reports success.
  const auto order = calls({FsCall::Write, FsCall::Sync, FsCall::SyncFolder});
  // The folder is synced after the file because the new name is an entry of the folder; syncing
  // the file alone need not make that entry durable.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].size, kHeaderBlockSize);
  EXPECT_EQ(order[1].call, FsCall::Sync);
  EXPECT_EQ(order[2].call, FsCall::SyncFolder);
}

TEST_F(PortfolioFileTest, NewOnAnEmptyFileWritesTheHeaderBlock) {
  writeWholeFile(path, {});
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  EXPECT_EQ(fileBytes()->size(), kHeaderBlockSize);
}

TEST_F(PortfolioFileTest, RefusalsLeaveTheFileAsItWas) {
  // Exactly as long as a header block, so the size alone cannot give it away and the content has
  // to be looked at.
  const Bytes notOurs(240, 'x');
  struct Case {
    const char* name;
    CreateFlag flag;
    std::optional<Bytes> before; // nothing: no file of that name
    Refusal refusal;
    std::optional<Bytes> after;
  };
  const Case cases[] = {
      {"new on a portfolio file", CreateFlag::Create, kThreeCards, Refusal::AlreadyExists,
       kThreeCards},
      {"new on another file", CreateFlag::Create, notOurs, Refusal::AlreadyExists, notOurs},
      {"open on a missing name", CreateFlag::Open, std::nullopt, Refusal::NotFound, std::nullopt},
      // An empty file is the user's: it is refused and left, never removed.
      {"open on an empty file", CreateFlag::Open, Bytes{}, Refusal::NotAPortfolioFile, Bytes{}},
      {"open on another file", CreateFlag::Open, notOurs, Refusal::NotAPortfolioFile, notOurs},
      {"open on a 3-byte file", CreateFlag::Open, Bytes{'i', 'n', 'i'}, Refusal::NotAPortfolioFile,
       Bytes{'i', 'n', 'i'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without a file. Removing a name that does not exist is no error for this
    // function, so the case after a missing file needs no special treatment.
    std::filesystem::remove(path);
    if (c.before) {
      writeWholeFile(path, *c.before);
    }
    fs.clearLog();
    FileStatus result = Sub_valdatei(state, fs, c.flag);
    ASSERT_FALSE(result.ok());
    const FileReport& report = result.error();
    EXPECT_EQ(report.kind, FileReportKind::Refusal);
    EXPECT_EQ(report.refusal, c.refusal);
    EXPECT_EQ(report.text(), path + "\r" + std::string(refusalText(c.refusal)));
    EXPECT_EQ(fileBytes(), c.after);
    // After a refusal no file is open, but the path stays in the state, since the report names it.
    EXPECT_FALSE(state.file);
    EXPECT_EQ(state.CurrentFile, path);
    EXPECT_TRUE(calls({FsCall::Write, FsCall::Truncate}).empty());
  }
  EXPECT_EQ(refusalText(Refusal::AlreadyExists), "already exists !");
  EXPECT_EQ(refusalText(Refusal::NotAPortfolioFile), "exists, but is no Zarvo portfolio file !");
  EXPECT_EQ(refusalText(Refusal::NotFound), "not found !");
}

TEST_F(PortfolioFileTest, OpenReadsLesatzAndWritesNothing) {
  openFile(kThreeCards);
  EXPECT_EQ(state.lesatz, 21);
  EXPECT_TRUE(state.file);
  EXPECT_EQ(fileBytes(), kThreeCards);
}

TEST_F(PortfolioFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  usePath(folder.file("sub"));
  std::filesystem::create_directory(path);
  const std::string pipe = folder.file("pipe");
  // Opening a pipe for reading normally waits until a writer appears. With no writer here, an open
  // that does not guard against that would hang this test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& name : {path, pipe}) {
    SCOPED_TRACE(name);
    usePath(name);
    for (Access access : {Access::ReadWrite, Access::ReadOnly}) {
      FileStatus result = Sub_valdatei(state, fs, CreateFlag::Open, access);
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().refusal, Refusal::NotAPortfolioFile);
      EXPECT_FALSE(state.file);
    }
    // Creating does not ask what kind of thing has the name: a folder or a pipe counts as
    // existing, just as a file does.
    FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create);
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().refusal, Refusal::AlreadyExists);
  }
}

// --- Saving ----------------------------------------------------------------------------------

TEST_F(PortfolioFileTest, FirstCardIsCardOneInA520ByteFile) {
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  fs.clearLog();
  Card card = makeCard("Abc", {cardLine(LineKind::Purchase, 10, 5, 1, 1995, -1000.0),
                               cardLine(LineKind::Sale, 4, 6, 2, 1996, 1234.567)});
  ASSERT_TRUE(saveNew(card).ok());
  // The first card goes to record 7, right after the six header records, and the file grows from
  // 240 to 240 + 280 = 520 bytes.
  EXPECT_EQ(state.card.satz, 7);
  EXPECT_EQ(state.card.cardNumber(), 1);
  EXPECT_EQ(state.lesatz, 7);
  const Bytes bytes = *fileBytes();
  ASSERT_EQ(bytes.size(), 520u);

  EXPECT_EQ(decodeCountRecord(*recordAt(bytes, 1)), (CountRecord{7, kBlankCountReserved}));
  const CardHeadRecord head = decodeCardHeadRecord(*recordAt(bytes, 7));
  EXPECT_EQ(head.title, storedTitle("Abc"));
  // The first line slot, byte by byte: "K", 10, 5, 1, 1995, -1000 as a little-endian float.
  const std::uint8_t firstSlot[kLineSlotSize] = {'K',  0x0A, 0x00, 0x05, 0x00, 0x01, 0x00,
                                                 0xCB, 0x07, 0x00, 0x00, 0x7A, 0xC4};
  const Record group1 = *recordAt(bytes, 8);
  EXPECT_TRUE(std::equal(std::begin(firstSlot), std::end(firstSlot), group1.begin()));
  const LineGroupRecord decoded = decodeLineGroupRecord(group1);
  EXPECT_EQ(decoded.lineSlots[1], (LineSlot{'V', 4, 6, 2, 1996, 1234.567f}));
  EXPECT_EQ(decoded.lineSlots[2], LineSlot{});
  // Records 8 to 13 hold the lines, three slots in each. With two lines the last five of these
  // records must be written out as empty, so no place depends on what was there before.
  for (std::int32_t r = 9; r <= 13; ++r) {
    EXPECT_EQ(decodeLineGroupRecord(*recordAt(bytes, r)), LineGroupRecord{});
  }

  // The card's seven records go in one write, marked as deleted, and reach the disk before
  // record 1 counts them; then the first byte of the title makes the card a live one. The
  // file is not reopened: the handle and its lock stay.
  const auto order = calls({FsCall::Write, FsCall::Sync, FsCall::Open});
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[0].call, FsCall::Write);
  EXPECT_EQ(order[0].offset, 240);
  EXPECT_EQ(order[0].size, 280u);
  EXPECT_EQ(order[1].call, FsCall::Sync);
  EXPECT_EQ(order[2].call, FsCall::Write);
  EXPECT_EQ(order[2].offset, 0);
  EXPECT_EQ(order[3].call, FsCall::Sync);
  EXPECT_EQ(order[4].call, FsCall::Write);
  EXPECT_EQ(order[4].offset, 240);
  EXPECT_EQ(order[4].size, 1u);
  EXPECT_EQ(order[5].call, FsCall::Sync);
}

TEST_F(PortfolioFileTest, AppendingKeepsTheReservedBytesOfRecordOne) {
  CountReserved reserved{};
  // Every byte gets its own value, so bytes that were moved would show as well as bytes that were
  // set to zero.
  for (std::size_t i = 0; i < reserved.size(); ++i) {
    reserved[i] = static_cast<std::uint8_t>(i + 1);
  }
  openFile(FileBuilder().card("One", {}).countReserved(reserved).bytes());
  ASSERT_TRUE(saveNew(purchasesCard("Two", 1)).ok());
  EXPECT_EQ(decodeCountRecord(*recordAt(*fileBytes(), 1)), (CountRecord{14, reserved}));
}

TEST_F(PortfolioFileTest, HeadRecordTakesPriceOrTotalAndYieldOnlyWhenComplete) {
  struct Case {
    const char* name;
    std::int16_t sumanz;
    float effAvgPrice;
    float cardTotal;
    float yieldPa;
    float storedHeadAmount;
    float storedYield; // also the loaded card's yieldPa after the save
  };
  // The number of shares decides. Other than 0, as with 10 or -3, the head takes the average price
  // and the yield is dropped to 0; at exactly 0 it takes the card total, 250.5, and the yield
  // stays 7.5.
  const Case cases[] = {
      {"shares held", 10, -12.345f, -123.45f, 7.5f, -12.345f, 0.0f},
      {"complete card", 0, 0.0f, 250.5f, 7.5f, 250.5f, 7.5f},
      {"negative shares", -3, 4.0f, 9.0f, 1.0f, 4.0f, 0.0f},
  };
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = purchasesCard("Card", 2);
    card.sumanz = c.sumanz;
    card.effAvgPrice = c.effAvgPrice;
    card.cardTotal = c.cardTotal;
    card.yieldPa = c.yieldPa;
    ASSERT_TRUE(saveNew(card).ok());
    EXPECT_EQ(state.card.yieldPa, c.storedYield);
    // Each pass appends another card, so the head is read at the position the save reported:
    // records 7, 14 and 21.
    const CardHeadRecord head = decodeCardHeadRecord(*recordAt(*fileBytes(), state.card.satz));
    EXPECT_EQ(head.sumanz, c.sumanz);
    EXPECT_EQ(head.headAmount, c.storedHeadAmount);
    EXPECT_EQ(head.reserved, 0.0f);
    EXPECT_EQ(head.yieldPa, c.storedYield);
  }
}

TEST_F(PortfolioFileTest, LineTotalIsStoredAsTheNearestFloat) {
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  ASSERT_TRUE(
      saveNew(makeCard("T", {cardLine(LineKind::DividendFee, 1, 1, 1, 2000, 1234.567)})).ok());
  const LineGroupRecord group = decodeLineGroupRecord(*recordAt(*fileBytes(), 8));
  // 1234.567 has no exact float form; the nearest float is 1234.5670166015625. Comparing as
  // doubles shows that the value is rounded once, on storing, and comes back from the load
  // unchanged.
  EXPECT_EQ(static_cast<double>(group.lineSlots[0].lineTotal), 1234.5670166015625);
  ASSERT_TRUE(load(1).ok());
  EXPECT_EQ(state.card.line(1).lineTotal, 1234.5670166015625);
}

TEST_F(PortfolioFileTest, SavingAnExistingCardRewritesOnlyItsRecords) {
  openFile(kThreeCards);
  ASSERT_TRUE(load(2).ok());
  state.card.line(2) = cardLine(LineKind::Sale, 5, 1, 3, 1996, 900.0);
  ASSERT_TRUE(Sub_speichern(state).ok());
  const auto writes = calls({FsCall::Write});
  // A single write of seven records is enough here: the card is counted already, so record 1 is
  // left alone, and it is live already, so there is no step that turns a mark into a title.
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].offset, recordOffset(14));
  EXPECT_EQ(writes[0].size, 280u);
  const Bytes after = *fileBytes();
  ASSERT_EQ(after.size(), kThreeCards.size());
  // Compares everything before offset 520 and everything from offset 800 on, so cards 1 and 3 and
  // the header must be the same to the byte.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + recordOffset(14), kThreeCards.begin()));
  EXPECT_TRUE(std::equal(after.begin() + recordOffset(21), after.end(),
                         kThreeCards.begin() + recordOffset(21)));
  EXPECT_EQ(decodeLineGroupRecord(*recordAt(after, 15)).lineSlots[1],
            (LineSlot{'V', 5, 1, 3, 1996, 900.0f}));
}

TEST_F(PortfolioFileTest, EmptyPlacesAreStoredAsZerosWhateverTheyHeld) {
  // A load that leaves a line out can keep its numbers in an emptied place.
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  Card card = purchasesCard("C", 1);
  // The kind None alone makes the place empty. Its share number, date and total must not reach the
  // file, where a reader would meet numbers in a slot without a code.
  card.line(2) = cardLine(LineKind::None, 5, 1, 2, 1995, 55.5);
  ASSERT_TRUE(saveNew(card).ok());
  const LineGroupRecord group = decodeLineGroupRecord(*recordAt(*fileBytes(), 8));
  EXPECT_EQ(group.lineSlots[0].code, 'K');
  EXPECT_EQ(group.lineSlots[1], LineSlot{});
}

TEST_F(PortfolioFileTest, ATitleStartingWithByte255IsRefused) {
  openFile(kThreeCards);
  // Covers a new card and a card at its own place. The first title byte is where the deleted mark
  // stands, so a title that starts with this value would make a saved card look removed.
  for (std::int32_t satz : {0, 14}) {
    SCOPED_TRACE(satz);
    state.card = purchasesCard("\xFFHidden", 1);
    state.card.satz = satz;
    FileStatus saved = Sub_speichern(state);
    ASSERT_FALSE(saved.ok());
    const FileReport& report = saved.error();
    EXPECT_EQ(report.kind, FileReportKind::ErrorReport);
    EXPECT_EQ(report.prefix, kSpeichernPrefix);
    EXPECT_EQ(report.error.number, kErrorDeletedMarkTitle);
    EXPECT_NE(report.error.text.find("ÿ"), std::string::npos);
    EXPECT_EQ(state.card.satz, satz);
    EXPECT_EQ(state.lesatz, 21);
    EXPECT_EQ(fileBytes(), kThreeCards);
  }
  EXPECT_TRUE(calls({FsCall::Write}).empty());
}

// A count beyond the end of the file means cards are missing: no new card goes there. A count
// that stands for no card position is what a count write cut short leaves; the save writes
// the count the cards show first, and appends after it.
TEST_F(PortfolioFileTest, ACountThatCannotBeTrustedIsRefusedOrMadeAnewFromTheCards) {
  const Bytes oneCard = FileBuilder().card("One", {}).bytes();
  {
    Bytes bytes = oneCard;
    // The file holds one card in 520 bytes, but a count of 14 asks for 800. The save is refused,
    // and the card keeps 0 as its position so that it still counts as new.
    storeInt32(bytes, 0, 14);
    openFile(bytes);
    FileStatus saved = saveNew(purchasesCard("New", 1));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().prefix, kSpeichernPrefix);
    EXPECT_EQ(saved.error().error.number, kErrorDamagedFile);
    EXPECT_EQ(state.card.satz, 0);
    EXPECT_EQ(fileBytes(), bytes);
  }
  const Bytes withDeletedTop = FileBuilder().card("One", {}).deletedCard().lesatz(14).bytes();
  // None of these is a card position: -7 is negative, 10 leaves a remainder of 3 when divided by
  // 7, and 131070 is 18724 * 7 + 2. The last also lies far beyond the end, yet it is treated like
  // the others, not like 14 above.
  for (std::int32_t lesatz : {-7, 10, 131070}) {
    SCOPED_TRACE(lesatz);
    Bytes bytes = withDeletedTop;
    storeInt32(bytes, 0, lesatz);
    openFile(bytes);
    ASSERT_TRUE(saveNew(purchasesCard("New", 1)).ok());
    // The cards show card 1 as the highest; the new card comes after it, over the deleted one.
    EXPECT_EQ(state.card.satz, 14);
    EXPECT_EQ(decodeCountRecord(*recordAt(*fileBytes(), 1)).lesatz, 14);
    EXPECT_TRUE(problemsOfFile().empty());
  }
}

// Another program cut the open file inside record 1. Every change reads the count through the
// one read of record 1 and finds the file damaged; none takes the short read for a portfolio
// of no cards and writes a card, a mark or a count into it.
TEST_F(PortfolioFileTest, EveryChangeFindsAFileCutInsideRecordOneDamaged) {
  const Bytes halfARecord(kThreeCards.begin(),
                          kThreeCards.begin() + static_cast<std::ptrdiff_t>(kRecordSize / 2));
  struct Change {
    const char* name;
    std::function<std::optional<FileReport>()> run;
  };
  // Turns the status into the same shape a removal or an import reports, an optional that is empty
  // on success, so one loop can judge every change.
  const auto reportOf = [](const FileStatus& status) -> std::optional<FileReport> {
    return status.ok() ? std::nullopt : std::optional<FileReport>(status.error());
  };
  const Change changes[] = {
      {"a new card", [&] { return reportOf(saveNew(purchasesCard("New", 1))); }},
      {"a card saved at its place",
       [&] {
         state.card = purchasesCard("Again", 1);
         state.card.satz = headRecordOfCard(1);
         return reportOf(Sub_speichern(state));
       }},
      {"a removal", [&] { return removeCard(1).report; }},
      {"an import",
       [&] {
         AppendedCards cards;
         cards.add(purchasesCard("Imported", 1));
         return appendCards(state, cards).report;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    openFile(kThreeCards);
    // The cut comes after the open, so state.lesatz still says 21 while the file holds 20 bytes. A
    // change that relied on the number in memory would write into the remains.
    writeWholeFile(path, halfARecord);
    const std::optional<FileReport> report = change.run();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->error.number, kErrorDamagedFile);
    EXPECT_EQ(report->error.text, "the portfolio file is damaged: record 1 is missing");
    EXPECT_EQ(fileBytes(), halfARecord);
  }
}

// Another program moves the portfolio away and puts a copy under its name while a change is
// under way, after the look at the name before it: the card went into the moved file, and
// the outcome says so; nothing more is written through the state, so card numbers of the
// moved file never reach the copy.
TEST_F(PortfolioFileTest, AFileMovedAwayDuringAChangeIsReportedAsMovedAway) {
  struct Case {
    const char* name;
    std::function<std::optional<FileReport>()> change;
    std::string_view prefix;
  };
  const Case cases[] = {
      {"a new card",
       [this] {
         FileStatus saved = saveNew(purchasesCard("New", 2));
         return saved.ok() ? std::nullopt : std::optional<FileReport>(saved.error());
       },
       kSpeichernPrefix},
      {"a card saved at its place",
       [this] {
         state.card = purchasesCard("Again", 3);
         state.card.satz = 14;
         FileStatus saved = Sub_speichern(state);
         return saved.ok() ? std::nullopt : std::optional<FileReport>(saved.error());
       },
       kSpeichernPrefix},
      {"a removal", [this] { return removeCard(3).report; }, kMarkdeletedPrefix},
  };
  const std::string moved = folder.file("moved");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(moved);
    openFile(kThreeCards);
    // The hook runs just before the first sync, when the change has already written. The open
    // handle follows the renamed file, while the path now leads to a fresh copy.
    fs.setBeforeCall([&](FsCall call, int nth) {
      if (call == FsCall::Sync && nth == 1) {
        std::filesystem::rename(path, moved);
        writeWholeFile(path, kThreeCards);
      }
    });
    const std::optional<FileReport> report = c.change();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->prefix, c.prefix);
    EXPECT_EQ(report->error.number, kErrorFileMovedAway);
    EXPECT_NE(report->error.text.find(path + " was moved"), std::string::npos);
    EXPECT_FALSE(state.file);
    EXPECT_EQ(state.CurrentFile, "");
    // A card that was being saved loses its position, even the one that had 14, because that
    // number belongs to the moved file. A removal leaves the number as it was set, 21 for card 3.
    EXPECT_EQ(state.card.satz, c.prefix == kSpeichernPrefix ? 0 : 21);
    EXPECT_EQ(fileBytes(), kThreeCards) << "the file under the name is untouched";
    EXPECT_NE(readWholeFile(moved), kThreeCards) << "the change went into the moved file";
    // Nothing more is written: a save after it finds no portfolio open.
    state.card = purchasesCard("Later", 1);
    EXPECT_FALSE(Sub_speichern(state).ok());
    EXPECT_FALSE(reopenPortfolioFile(state, fs).ok());
    EXPECT_EQ(fileBytes(), kThreeCards);
    // The reported move emptied the path in the state. The next pass opens through it again, so it
    // has to be put back.
    state.CurrentFile = path;
  }
}

// --- Removing and shrinking ------------------------------------------------------------------

TEST_F(PortfolioFileTest, RemovingAMiddleCardWritesOnlyItsMarkAndFreesItsNumber) {
  openFile(kThreeCards);
  RemovalOutcome outcome = removeCard(2);
  EXPECT_TRUE(outcome.removed);
  EXPECT_FALSE(outcome.report);
  Bytes expected = kThreeCards;
  // One byte at offset 520 is all that changes: the lines of the removed card stay in the file,
  // and the count stays 21 because card 3 above it is still live.
  expected[recordOffset(14)] = kDeletedMark;
  EXPECT_EQ(fileBytes(), expected);
  const auto writes = calls({FsCall::Write, FsCall::Truncate});
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].offset, recordOffset(14));
  EXPECT_EQ(writes[0].size, 1u);
  EXPECT_EQ(state.lesatz, 21);

  fs.clearLog();
  ASSERT_TRUE(saveNew(purchasesCard("Four", 2)).ok());
  // The new card takes the free place of card 2 and not a place at the end, so neither the count
  // nor the size changes.
  EXPECT_EQ(state.card.satz, 14);
  EXPECT_EQ(state.lesatz, 21);
  EXPECT_EQ(fileBytes()->size(), kThreeCards.size());
  // The new card's seven records, still marked as deleted, then the first byte of its title;
  // no new count.
  const auto saveWrites = calls({FsCall::Write});
  ASSERT_EQ(saveWrites.size(), 2u);
  EXPECT_EQ(saveWrites[0].size, 280u);
  EXPECT_EQ(saveWrites[1].offset, recordOffset(14));
  EXPECT_EQ(saveWrites[1].size, 1u);
  EXPECT_EQ(decodeCountRecord(*recordAt(*fileBytes(), 1)).lesatz, 21);
}

TEST_F(PortfolioFileTest, RemovingTheHighestCardShrinksTheFile) {
  struct Case {
    const char* name;
    std::vector<int> removedBefore;
    std::int32_t lesatz;
  };
  // The count falls to the highest card still live, not just by one card. Without card 2 it passes
  // over that hole too, from 21 down to 7, and the file shrinks from 1080 to 520 bytes.
  const Case cases[] = {
      {"cards 1 to 3", {}, 14},
      {"card 2 removed before", {2}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openFile(kThreeCards);
    for (int card : c.removedBefore) {
      ASSERT_TRUE(removeCard(card).removed);
    }
    const Bytes before = *fileBytes();
    RemovalOutcome outcome = removeCard(3);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(outcome.report);
    EXPECT_EQ(state.lesatz, c.lesatz);
    // What is left must be the front part of the former file with only the count changed; nothing
    // is moved or rewritten by the shrink.
    Bytes expected(before.begin(), before.begin() + fileSizeForLesatz(c.lesatz));
    storeInt32(expected, 0, c.lesatz);
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Data1.zrv"});
    EXPECT_TRUE(state.file);
    EXPECT_TRUE(problemsOfFile().empty());
  }
}

TEST_F(PortfolioFileTest, RemovingTheOnlyCardLeavesTheHeaderBlock) {
  openFile(FileBuilder().card("Only", {slot('K', 1, 1, 1, 2001, -5.0f)}).bytes());
  ASSERT_TRUE(removeCard(1).removed);
  EXPECT_EQ(state.lesatz, 0);
  const auto header = newFileHeaderBlock();
  // Equal to a newly created file in every byte, so no trace of the last card is left behind.
  EXPECT_EQ(fileBytes(), Bytes(header.begin(), header.end()));
}

TEST_F(PortfolioFileTest, RemovingBeyondTheHighestCardIsRefusedAfterABeep) {
  openFile(FileBuilder().card("One", {}).card("Two", {}).bytes());
  // Card 3 would stand at record 21 while the count is 14. This is reported as a ConsistencyError,
  // a kind of its own with its own text, and nothing is written.
  RemovalOutcome outcome = removeCard(3);
  EXPECT_FALSE(outcome.removed);
  ASSERT_TRUE(outcome.report);
  EXPECT_EQ(outcome.report->kind, FileReportKind::ConsistencyError);
  EXPECT_EQ(outcome.report->text(), "File-Error:  satz& > lesatz&");
  EXPECT_TRUE(calls({FsCall::Write}).empty());
}

TEST_F(PortfolioFileTest, ATrailingDeletedCardLeftByAnEarlierFailureGoesWithTheNextRemoval) {
  // Card 3 is marked deleted, but lesatz still counts it: a shrink failed after the mark.
  openFile(FileBuilder().card("One", {}).card("Two", {}).deletedCard().bytes());
  ASSERT_TRUE(removeCard(1).removed);
  // Card 1 stays as a marked hole because card 2 above it is live, while the old mark on card 3 is
  // passed over. The count drops from 21 to 14 and the size to 800 bytes.
  EXPECT_EQ(state.lesatz, 14);
  EXPECT_EQ(fileBytes()->size(), 20u * kRecordSize);
  EXPECT_TRUE(problemsOfFile().empty());
}

TEST_F(PortfolioFileTest, ShrinkingAFileWhoseNameEndsWithTilde) {
  // A removal must not need a second name formed from this one by putting a tilde at its end,
  // because here the portfolio itself has such a name.
  usePath(folder.file("DATA1.ZR~"));
  openFile(kThreeCards);
  ASSERT_TRUE(removeCard(3).removed);
  EXPECT_EQ(fileBytes()->size(), 20u * kRecordSize);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"DATA1.ZR~"});
  EXPECT_TRUE(problemsOfFile().empty());
}

// The shrink cuts the file in place: no file is made beside it, so a link or a leftover at a
// name next to it is never written through, and the portfolio keeps what makes it the user's.
TEST_F(PortfolioFileTest, ShrinkingKeepsTheFileItsLinksAndWhatIsBesideIt) {
  const std::string victim = folder.file("victim");
  writeWholeFile(victim, Bytes(1000, 0xAB));
  ASSERT_EQ(::symlink(victim.c_str(), folder.file("Data1.zr~").c_str()), 0);
  writeWholeFile(path, kThreeCards);
  // Set to a mode of its own so that a file made anew with default rights would differ. The hard
  // link serves the same end: it would keep the old content if the name were given to a new file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(::link(path.c_str(), folder.file("hardlink").c_str()), 0);
  const std::string viaLink = folder.file("Depot-link.zrv");
  ASSERT_EQ(::symlink(path.c_str(), viaLink.c_str()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  usePath(viaLink);
  openFile(kThreeCards);
  ASSERT_TRUE(removeCard(3).removed);
  // The shrink works through the handle already open; it opens nothing and removes nothing.
  EXPECT_TRUE(calls({FsCall::Open, FsCall::Remove}).empty());

  struct stat after {};
  ASSERT_EQ(::lstat(viaLink.c_str(), &after), 0);
  EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link stays a link";
  ASSERT_EQ(::stat(folder.file("Data1.zrv").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The two are the file's own name and the hard link. Symbolic links do not add to this number.
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(readWholeFile(folder.file("hardlink"))->size(), 20u * kRecordSize);
  EXPECT_EQ(readWholeFile(victim), Bytes(1000, 0xAB));
}

TEST_F(PortfolioFileTest, RemovalInADamagedFile) {
  const Bytes twoCards = FileBuilder().card("One", {}).card("Two", {}).bytes();
  const auto withLesatz = [&](std::int32_t lesatz) {
    Bytes bytes = twoCards;
    storeInt32(bytes, 0, lesatz);
    return bytes;
  };
  {
    SCOPED_TRACE("a count that is no card position: the count the cards show is written");
    // With 10 as count the cards decide: card 2 is live, so 14 is written. The expected bytes
    // therefore differ from the sound file in the mark on card 1 alone.
    openFile(withLesatz(10));
    RemovalOutcome outcome = removeCard(1);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(outcome.report);
    Bytes expected = twoCards;
    expected[recordOffset(7)] = kDeletedMark;
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_TRUE(problemsOfFile().empty());
  }
  {
    SCOPED_TRACE("a count beyond the end: the missing card goes with the trim");
    // The count asks for a card 3 that the 800-byte file does not hold. The removal lowers it to
    // 14, which again fits the size, so nothing has to be cut.
    openFile(withLesatz(21));
    RemovalOutcome outcome = removeCard(1);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(outcome.report);
    EXPECT_EQ(state.lesatz, 14);
    Bytes expected = twoCards;
    expected[recordOffset(7)] = kDeletedMark;
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_TRUE(problemsOfFile().empty());
  }
}

TEST_F(PortfolioFileTest, CompactCutsRemovedCardsAfterTheHighestCardButNoLiveOne) {
  Bytes bytes = FileBuilder().card("One", {}).deletedCard().bytes();
  storeInt32(bytes, 0, 7);
  openFile(bytes);
  ASSERT_TRUE(Sub_compact(state).ok());
  // The count 7 needs 520 bytes. The 280 bytes after them belong to a card marked as deleted, so
  // they may go.
  EXPECT_EQ(fileBytes(), Bytes(bytes.begin(), bytes.begin() + 520));
  EXPECT_TRUE(state.file);

  // A count below a live card is damage: cutting would lose the card it hides.
  Bytes hidden = FileBuilder().card("One", {}).card("Two", {}).bytes();
  storeInt32(hidden, 0, 7);
  openFile(hidden);
  // Succeeds without cutting: leaving the file too long is no failure of the compacting, and the
  // live card 2 after the counted part is kept.
  ASSERT_TRUE(Sub_compact(state).ok());
  EXPECT_EQ(fileBytes(), hidden);

  state.lesatz = -7; // never a count that is no card position
  FileStatus refused = Sub_compact(state);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().prefix, kCompactPrefix);
  EXPECT_EQ(fileBytes(), hidden);
}

// --- Reading cards ---------------------------------------------------------------------------

TEST_F(PortfolioFileTest, AFiveLineCardAfterAnEighteenLineCard) {
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());
  ASSERT_TRUE(saveNew(purchasesCard("Eighteen", 18)).ok());
  ASSERT_TRUE(saveNew(purchasesCard("Five", 5)).ok());
  ASSERT_TRUE(load(1).ok());
  EXPECT_EQ(
      kindsOf(state.card),
      leadingKinds({LineKind::Purchase, LineKind::Purchase, LineKind::Purchase, LineKind::Purchase,
                    LineKind::Purchase, LineKind::Purchase, LineKind::Purchase, LineKind::Purchase,
                    LineKind::Purchase, LineKind::Purchase, LineKind::Purchase, LineKind::Purchase,
                    LineKind::Purchase, LineKind::Purchase, LineKind::Purchase, LineKind::Purchase,
                    LineKind::Purchase, LineKind::Purchase}));
  // Loads into the same state.card that just held eighteen lines, so places 6 and up must be
  // emptied by the load itself and not by chance.
  ASSERT_TRUE(load(2).ok());
  EXPECT_EQ(state.card.title, storedTitle("Five"));
  EXPECT_EQ(kindsOf(state.card),
            leadingKinds({LineKind::Purchase, LineKind::Purchase, LineKind::Purchase,
                          LineKind::Purchase, LineKind::Purchase}));
  const Card five = purchasesCard("Five", 5);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(state.card.line(k).number, five.line(k).number);
    EXPECT_EQ(state.card.line(k).month, five.line(k).month);
    EXPECT_EQ(state.card.line(k).lineTotal, five.line(k).lineTotal);
  }
  // An empty kind is not enough: the numbers left from the longer card must be gone as well, up to
  // the spare last place.
  for (int k = 6; k <= kMaxLines + 1; ++k) {
    EXPECT_EQ(state.card.line(k).number, 0) << "place " << k;
  }
}

TEST_F(PortfolioFileTest, TheDateWindowAndTheCarryOverRules) {
  using K = LineKind;
  // A carry-over is judged by the line after it and not by a date of its own: it is kept when that
  // purchase lies in the window and dropped when the purchase is dropped.
  const std::vector<LineSlot> carryPurchaseSale = {carryOverSlot(50.0f),
                                                   slot('K', 10, 10, 1, 1995, -1000.0f),
                                                   slot('V', 10, 10, 1, 1996, 1500.0f)};
  const std::vector<LineSlot> soleCarry = {carryOverSlot(50.0f)};
  struct Case {
    const char* name;
    std::vector<LineSlot> lines;
    Date from;
    Date until;
    CarryOverRule rule;
    std::vector<K> kept;
  };
  // Both ends of the window belong to it: until 10.1.1995 keeps the purchase of that day, from
  // 11.1.1995 drops it. Lines outside the window close up without a gap, so the sale in place 4
  // moves to 3, but an unknown code with a date inside the window leaves its place standing empty.
  const Case cases[] = {
      {"everything",
       carryPurchaseSale,
       kEarliest,
       kLatest,
       CarryOverRule::AsStored,
       {K::CarryOver, K::Purchase, K::Sale}},
      {"window ends before the second line: the carry-over goes too",
       carryPurchaseSale,
       kEarliest,
       ymd(1994, 12, 31),
       CarryOverRule::AsStored,
       {}},
      {"window ends after the purchase",
       carryPurchaseSale,
       kEarliest,
       ymd(1995, 1, 10),
       CarryOverRule::AsStored,
       {K::CarryOver, K::Purchase}},
      {"window starts after the purchase: the carry-over goes with it",
       carryPurchaseSale,
       ymd(1995, 1, 11),
       kLatest,
       CarryOverRule::AsStored,
       {K::Sale}},
      {"sole carry-over, as stored", soleCarry, kEarliest, kLatest, CarryOverRule::AsStored, {}},
      {"sole carry-over, kept for the card window",
       soleCarry,
       kEarliest,
       kLatest,
       CarryOverRule::KeepSoleCarryOver,
       {K::CarryOver}},
      {"not sole: the window still drops it",
       carryPurchaseSale,
       kEarliest,
       ymd(1994, 12, 31),
       CarryOverRule::KeepSoleCarryOver,
       {}},
      {"the window drops a line in the middle",
       {slot('K', 1, 1, 1, 1995, -1.0f), slot('D', 1, 1, 6, 1995, 2.0f),
        slot('K', 1, 1, 1, 1997, -3.0f), slot('V', 1, 1, 1, 1996, 4.0f)},
       kEarliest,
       ymd(1996, 12, 31),
       CarryOverRule::AsStored,
       {K::Purchase, K::DividendFee, K::Sale}},
      {"an unknown code inside the window keeps its place, empty",
       {slot('K', 1, 1, 1, 1995, -1.0f), slot('X', 1, 1, 2, 1995, 0.0f),
        slot('V', 1, 1, 3, 1995, 1.0f)},
       kEarliest,
       kLatest,
       CarryOverRule::AsStored,
       {K::Purchase, K::None, K::Sale}},
      {"impossible dates are outside every window",
       {slot('K', 1, 31, 2, 1995, -1.0f), slot('K', 1, 1, 13, 1995, -1.0f),
        slot('V', 1, 1, 3, 1995, 1.0f)},
       kEarliest,
       kLatest,
       CarryOverRule::AsStored,
       {K::Sale}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openFile(FileBuilder().card("C", c.lines).bytes());
    ASSERT_TRUE(load(1, c.from, c.until, c.rule).ok());
    std::vector<K> expected = c.kept;
    expected.resize(kMaxLines + 1, K::None);
    EXPECT_EQ(kindsOf(state.card), expected);
  }
}

TEST_F(PortfolioFileTest, LastPurchaseDateIsTheLastPurchaseInPlaceOrder) {
  // The dates are out of order on purpose of the rule: the purchase in place 3 is of 5.1., earlier
  // than the one of 10.1. in place 1, and the later place wins over the later date.
  openFile(FileBuilder()
               .card("C", {slot('K', 1, 10, 1, 1995, -1.0f), slot('V', 1, 1, 2, 1995, 1.0f),
                           slot('K', 1, 5, 1, 1995, -1.0f), slot('D', 1, 1, 3, 1995, 1.0f)})
               .bytes());
  struct Case {
    const char* name;
    Date until;
    std::optional<Date> lastPurchase;
  };
  const Case cases[] = {
      {"all lines", kLatest, ymd(1995, 1, 5)},
      {"the first purchase is after the window", ymd(1995, 1, 9), ymd(1995, 1, 5)},
      {"no purchase in the window", ymd(1995, 1, 4), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A date that is in none of the lines. If the load left the field alone when it finds no
    // purchase, the last case would still see this value instead of none.
    state.card.lastPurchaseDate = ymd(2000, 1, 1);
    ASSERT_TRUE(load(1, kEarliest, c.until).ok());
    EXPECT_EQ(state.card.lastPurchaseDate, c.lastPurchase);
  }
}

TEST_F(PortfolioFileTest, LoadingTakesTitleAndYieldAndResetsTheRest) {
  openFile(FileBuilder().card("Abc", {}, 7.5f).card("Def", {}).bytes());
  // Values a former card could have left behind. The sums are not taken from the file, so the load
  // has to set them back to zero.
  state.card.sumanz = 5;
  state.card.effAvgPrice = 3.0f;
  state.card.cardTotal = 4.0f;
  state.card.changed = 1;
  state.card.saleDay = 3;
  ASSERT_TRUE(load(1).ok());
  EXPECT_EQ(state.card.title, storedTitle("Abc"));
  EXPECT_EQ(state.card.yieldPa, 7.5f);
  EXPECT_EQ(state.card.saleDay, -1); // a stored yield is shown at once
  EXPECT_EQ(state.card.sumanz, 0);
  EXPECT_EQ(state.card.effAvgPrice, 0.0f);
  EXPECT_EQ(state.card.cardTotal, 0.0f);
  EXPECT_EQ(state.card.changed, 0);
  ASSERT_TRUE(load(2).ok());
  EXPECT_EQ(state.card.yieldPa, 0.0f);
  EXPECT_EQ(state.card.saleDay, 0);
}

// --- Walking over the cards and damaged files ------------------------------------------------

std::vector<std::int32_t> walkedPositions(const PortfolioState& state) {
  std::vector<std::int32_t> positions;
  Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord&) {
    positions.push_back(satz);
    return WalkStep::Continue;
  });
  EXPECT_TRUE(walked.ok());
  return positions;
}

TEST_F(PortfolioFileTest, TheWalkSkipsDeletedCardsAndCanBeStopped) {
  openFile(FileBuilder().card("One", {}).deletedCard().card("Three", {}).card("Four", {}).bytes());
  EXPECT_EQ(walkedPositions(state), (std::vector<std::int32_t>{7, 21, 28}));
  std::vector<std::string> titles;
  Status walked = walkCards(state, [&](std::int32_t, const CardHeadRecord& head) {
    titles.push_back(head.title);
    // Stops at the second live card. The card Four must not turn up in the list, and a stop asked
    // for by the callback still counts as success.
    return titles.size() == 2 ? WalkStep::Stop : WalkStep::Continue;
  });
  ASSERT_TRUE(walked.ok());
  EXPECT_EQ(titles, (std::vector<std::string>{storedTitle("One"), storedTitle("Three")}));

  Result<CardPeek> deleted = Sub_peekcard(state, 14);
  ASSERT_TRUE(deleted.ok());
  EXPECT_TRUE(deleted.value().slotEmpty);
  // Record 70 would be card 10, far beyond the count of 28. A look at it says that the place is
  // empty, just as for a deleted card, and is no error.
  Result<CardPeek> pastTheEnd = Sub_peekcard(state, 70);
  ASSERT_TRUE(pastTheEnd.ok());
  EXPECT_TRUE(pastTheEnd.value().slotEmpty);
}

TEST_F(PortfolioFileTest, DamagedFilesAreReadWithoutHarmAndNotWritten) {
  const Bytes twoCards =
      FileBuilder()
          .card("One", {slot('K', 10, 5, 1, 1995, -1000.0f)})
          .card("Two", {slot('K', 10, 5, 1, 1995, -1000.0f), slot('V', 5, 5, 1, 1996, 600.0f),
                        slot('D', 5, 5, 1, 1997, 10.0f), slot('V', 5, 5, 1, 1998, 700.0f)})
          .bytes();
  const auto withLesatz = [&](std::int32_t lesatz) {
    Bytes bytes = twoCards;
    storeInt32(bytes, 0, lesatz);
    return bytes;
  };
  const auto cutTo = [&](std::size_t size) {
    return Bytes(twoCards.begin(), twoCards.begin() + static_cast<std::ptrdiff_t>(size));
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::int32_t> visited;
  };
  // The walk ends at whichever comes first, the count or the last head record held whole.
  // 2147483646 is 306783378 * 7, the largest multiple of 7 in 32 bits, so a step of 7 from there
  // would overflow. Cut at 540 bytes, card 2 has half a head record and is left out; cut at 640 or
  // 657 its head is whole and it is visited.
  const Case cases[] = {
      {"negative lesatz", withLesatz(-7), {}},
      {"lesatz not a multiple of 7", withLesatz(10), {7}},
      {"lesatz far beyond the end", withLesatz(2147483646), {7, 14}},
      {"lesatz one card beyond the end", withLesatz(21), {7, 14}},
      {"line records missing at the end", cutTo(16 * kRecordSize), {7, 14}},
      {"the file ends inside a record", cutTo(16 * kRecordSize + 17), {7, 14}},
      {"the head record of card 2 is cut", cutTo(13 * kRecordSize + 20), {7}},
      {"header only, lesatz 14", cutTo(kHeaderBlockSize), {}},
      {"odd codes, dates and numbers",
       FileBuilder()
           .card("Odd", {slot('X', 1, 1, 1, 1995, 1.0f), slot('\0', 0, 0, 0, 0, 0.0f),
                         slot('K', -5, 31, 2, 1995, -1.0f), slot('K', 1, 1, 1, -1, -1.0f),
                         slot('V', 32767, 32767, 32767, 32767, 1e38f),
                         slot('U', 0, 0, 0, 0, -1e38f), carryOverSlot(1.0f)})
           .bytes(),
       {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openFile(c.bytes);
    const std::vector<std::int32_t> visited = walkedPositions(state);
    EXPECT_EQ(visited, c.visited);
    for (std::int32_t satz : visited) {
      state.card.satz = satz;
      // Every card the walk offers can also be loaded, even where its line records are missing or
      // its codes, dates and totals make no sense.
      for (CarryOverRule rule : {CarryOverRule::AsStored, CarryOverRule::KeepSoleCarryOver}) {
        EXPECT_TRUE(Sub_readcard(state, settings, kEarliest, kLatest, rule).ok());
      }
    }
    // Walking and loading must leave a damaged file as it is. The log also shows no lock taken for
    // reading.
    EXPECT_EQ(fileBytes(), c.bytes);
    EXPECT_TRUE(calls({FsCall::Write, FsCall::Truncate, FsCall::Remove, FsCall::Lock}).empty());
  }
}

TEST_F(PortfolioFileTest, ReadingACardThatIsNotInTheFileIsAFailure) {
  openFile(FileBuilder().card("One", {}).lesatz(14).bytes());
  // The count of 14 promises card 2, but the file ends after card 1. A load asks for one certain
  // card, so here its absence is an error, unlike in the walk, which just ends.
  Status loaded = load(2);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().number, kErrorDamagedFile);
}

TEST_F(PortfolioFileTest, WithoutAnOpenFileEveryOperationFailsQuietly) {
  state.card.satz = 7;
  EXPECT_FALSE(Sub_readcard(state, settings, kEarliest, kLatest, CarryOverRule::AsStored).ok());
  EXPECT_FALSE(Sub_peekcard(state, 7).ok());
  EXPECT_FALSE(walkCards(state, [](std::int32_t, const CardHeadRecord&) {
                 return WalkStep::Continue;
               }).ok());
  FileStatus saved = Sub_speichern(state);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().error.number, kErrorNoPortfolioOpen);
  RemovalOutcome removal = Sub_markdeleted(state);
  EXPECT_FALSE(removal.removed);
  EXPECT_TRUE(removal.report);
}

// The open file reads ahead, but a walk, the main window's return to the file and every change
// see the file as it is now: what another program wrote in between is never hidden by bytes
// kept from before.
TEST_F(PortfolioFileTest, NoReadSeesBytesKeptFromBeforeAnotherProgramWrote) {
  openFile(kThreeCards);
  EXPECT_EQ(walkedPositions(state), (std::vector<std::int32_t>{7, 14, 21}));
  Bytes changed = kThreeCards;
  changed[recordOffset(14)] = kDeletedMark;
  writeWholeFile(path, changed); // in place, as cp over the file writes it
  EXPECT_EQ(walkedPositions(state), (std::vector<std::int32_t>{7, 21}));

  ASSERT_TRUE(load(3).ok());
  EXPECT_EQ(state.card.title, storedTitle("Three"));
  Bytes renamed = changed;
  // Changes one letter of card 3, whose head has just been read, so bytes kept from that load
  // would still say Three. Reopening has to drop them before the next load.
  renamed[recordOffset(21)] = 'X';
  writeWholeFile(path, renamed);
  ASSERT_TRUE(reopenPortfolioFile(state, fs).ok());
  ASSERT_TRUE(load(3).ok());
  EXPECT_EQ(state.card.title, storedTitle("Xhree"));

  // A save finds the deleted place the other program made.
  ASSERT_TRUE(saveNew(purchasesCard("Four", 1)).ok());
  EXPECT_EQ(state.card.satz, 14);
}

TEST_F(PortfolioFileTest, ClosingForgetsThePathAndTheFile) {
  openFile(kThreeCards);
  closePortfolio(state);
  EXPECT_TRUE(state.CurrentFile.empty());
  EXPECT_FALSE(state.file);
  EXPECT_TRUE(Sub_compact(state).ok()); // nothing to shrink without a file name
}

// --- Failures injected into every call -------------------------------------------------------

// What an operation reported, in one shape for all of them.
struct Outcome {
  std::optional<FileReport> report;
  bool removed = false;
};

// Finds the nth call of a kind, counted from 1. Without so many calls it returns the size of the
// log, which lies after every fault position, so the comparisons below also work for runs that
// lack a step.
std::size_t indexOf(const std::vector<FsCallRecord>& log, FsCall call, int nth) {
  int seen = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].call == call && ++seen == nth) {
      return i;
    }
  }
  return log.size();
}

int countOf(const std::vector<FsCallRecord>& log, FsCall call) {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const FsCallRecord& r) { return r.call == call; }));
}

// Describes an operation as a scenario, runs it once without a fault to learn its calls, and then
// once more for each of those calls with that call failing. The expected file depends on where the
// fault falls in the log of the first run.
class FaultInjectionTest : public PortfolioFileTest {
protected:
  struct Scenario {
    const char* name;
    std::optional<Bytes> before;
    // Run after the file is in place (and opened, when openFirst is set).
    std::function<Outcome()> act;
    bool openFirst = true;
    std::vector<std::string_view> prefixes;
    // The file expected after a failure at this index of the log of a run without one.
    std::function<std::optional<Bytes>(const std::vector<FsCallRecord>& dryLog, std::size_t faultAt,
                                       const std::optional<Bytes>& success)>
        expectedFile;
    // Further checks of the state after a failure.
    std::function<void(const std::vector<FsCallRecord>& dryLog, std::size_t faultAt,
                       const Outcome& outcome)>
        checkState = nullptr;
  };

  void prepare(const Scenario& scenario) {
    // Drops the open file with the old state before the folder is emptied, so each run starts from
    // the same file and an empty log. That makes the positions of two runs comparable.
    state = PortfolioState{};
    state.CurrentFile = path;
    for (const std::string& name : folder.names()) {
      std::filesystem::remove(folder.file(name));
    }
    if (scenario.before) {
      writeWholeFile(path, *scenario.before);
    }
    if (scenario.openFirst) {
      ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
    }
    fs.clearLog();
  }

  void run(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    prepare(scenario);
    const Outcome clean = scenario.act();
    ASSERT_FALSE(clean.report) << clean.report->text();
    // A copy, because the log is cleared for every run that follows. Up to its fault each of those
    // runs makes the same calls, so a position there means the same step here.
    const std::vector<FsCallRecord> dryLog = fs.log();
    const std::optional<Bytes> success = fileBytes();

    for (FsCall call : kAllFsCalls) {
      for (int nth = 1; nth <= countOf(dryLog, call); ++nth) {
        SCOPED_TRACE(std::string(fsCallName(call)) + " #" + std::to_string(nth));
        prepare(scenario);
        fs.failNth(call, nth);
        const Outcome outcome = scenario.act();
        const std::optional<std::size_t> faultAt = fs.faultIndex();
        ASSERT_TRUE(faultAt.has_value());
        ASSERT_TRUE(outcome.report) << "a failure went unreported";
        EXPECT_EQ(outcome.report->kind, FileReportKind::ErrorReport);
        EXPECT_EQ(outcome.report->error, FaultyFileSystem::injectedError());
        EXPECT_NE(
            std::find(scenario.prefixes.begin(), scenario.prefixes.end(), outcome.report->prefix),
            scenario.prefixes.end())
            << outcome.report->prefix;
        const std::optional<Bytes> after = fileBytes();
        EXPECT_EQ(after, scenario.expectedFile(dryLog, *faultAt, success));
        // Whatever call failed, a file that is left with content has to pass the check without
        // problems. Notes are not problems, so removed cards left at the end are allowed.
        if (after && !after->empty()) {
          EXPECT_EQ(problemsOfFile(), std::vector<std::string>{});
        }
        if (state.file) {
          // As long as the file stays open, the count in memory must match the one on the disk, or
          // the next change would start from a wrong highest card.
          EXPECT_EQ(decodeCountRecord(*recordAt(*after, 1)).lesatz, state.lesatz);
        }
        if (scenario.checkState) {
          scenario.checkState(dryLog, *faultAt, outcome);
        }
      }
    }
  }

  Outcome save(Card card, std::int32_t satz) {
    card.satz = satz;
    state.card = std::move(card);
    FileStatus saved = Sub_speichern(state);
    return Outcome{saved.ok() ? std::nullopt : std::optional<FileReport>(saved.error()), false};
  }

  Outcome remove(int cardNumber) {
    RemovalOutcome removal = removeCard(cardNumber);
    return Outcome{removal.report, removal.removed};
  }

  // A save that fails puts back what it wrote, whichever call fails.
  Scenario saveScenario(const char* name, Bytes before, std::int32_t satz) {
    Scenario s;
    s.name = name;
    s.before = before;
    // Captures by value: the scenario outlives this call, and satz is a parameter that is gone by
    // the time the function runs.
    s.act = [this, satz] { return save(purchasesCard("Saved", 4), satz); };
    s.prefixes = {kSpeichernPrefix};
    s.expectedFile = [before](const std::vector<FsCallRecord>&, std::size_t,
                              const std::optional<Bytes>&) -> std::optional<Bytes> {
      return before;
    };
    s.checkState = [this, satz](const std::vector<FsCallRecord>&, std::size_t, const Outcome&) {
      EXPECT_EQ(state.card.satz, satz) << "the failed save kept its position";
      EXPECT_TRUE(state.file) << "the card stays open on its file";
    };
    return s;
  }

  // A removal takes the mark back when it fails before the mark is on the disk. After it the
  // card is removed, whatever fails: a failure before the lowered count is written leaves the
  // file as the mark left it, one after it leaves removed cards after the highest one, which
  // the check notes and the next change cuts off.
  Scenario removalScenario(const char* name, Bytes before, int cardNumber, std::int32_t lesatz) {
    // The two images stand for the stages of a removal: first the mark alone, then the mark with
    // the lowered count. For a card in the middle both are equal, since the count does not change.
    Bytes marked = before;
    marked[recordOffset(headRecordOfCard(cardNumber))] = kDeletedMark;
    Bytes counted = marked;
    storeInt32(counted, 0, lesatz);
    Scenario s;
    s.name = name;
    s.before = before;
    s.act = [this, cardNumber] { return remove(cardNumber); };
    s.prefixes = {kMarkdeletedPrefix, kCompactPrefix};
    s.expectedFile = [before, marked,
                      counted](const std::vector<FsCallRecord>& dryLog, std::size_t faultAt,
                               const std::optional<Bytes>& success) -> std::optional<Bytes> {
      // The calls in order are mark, sync, count, sync, cut, sync. A fault up to the first sync
      // gives the old file, up to the second the marked one, before the third the counted one, and
      // at the third the cut file itself. If a sync is absent, its position is the end of the log.
      if (faultAt <= indexOf(dryLog, FsCall::Sync, 1)) {
        return before;
      }
      // A count write or its sync that fails puts the count that was there back.
      if (faultAt <= indexOf(dryLog, FsCall::Sync, 2)) {
        return marked;
      }
      if (faultAt < indexOf(dryLog, FsCall::Sync, 3)) {
        return counted;
      }
      return success;
    };
    s.checkState = [this](const std::vector<FsCallRecord>& dryLog, std::size_t faultAt,
                          const Outcome& outcome) {
      EXPECT_EQ(outcome.removed, faultAt > indexOf(dryLog, FsCall::Sync, 1));
      // The second write is the lowered count, where the shrink begins. From there on the report
      // must carry the prefix of Sub_compact, since the card itself is removed already. A removal
      // in the middle has no second write and skips this.
      const std::size_t shrinkStarts = indexOf(dryLog, FsCall::Write, 2);
      if (faultAt >= shrinkStarts && faultAt < dryLog.size()) {
        EXPECT_EQ(outcome.report->prefix, kCompactPrefix);
      }
      EXPECT_EQ(folder.names(), std::vector<std::string>{"Data1.zrv"}) << "nothing beside it";
    };
    return s;
  }
};

TEST_F(FaultInjectionTest, CreatingANewFile) {
  // Both starts are expected to come back as they were: no file where there was none, and an empty
  // file where the user had one.
  for (std::optional<Bytes> before : {std::optional<Bytes>(), std::optional<Bytes>(Bytes{})}) {
    Scenario s;
    s.name = before ? "new on an empty file" : "new on a missing name";
    s.before = before;
    s.openFirst = false;
    s.act = [this] {
      FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create);
      return Outcome{created.ok() ? std::nullopt : std::optional<FileReport>(created.error())};
    };
    s.prefixes = {kValdateiPrefix, kNewdatPrefix};
    // An empty file the user gave stays, empty; a file the failed creation made is gone.
    s.expectedFile = [before](const std::vector<FsCallRecord>&, std::size_t,
                              const std::optional<Bytes>&) -> std::optional<Bytes> {
      return before;
    };
    s.checkState = [this](const std::vector<FsCallRecord>&, std::size_t, const Outcome&) {
      EXPECT_FALSE(state.file);
    };
    run(s);
  }
}

TEST_F(FaultInjectionTest, OpeningAFile) {
  Scenario s;
  s.name = "open";
  s.before = kThreeCards;
  s.openFirst = false;
  s.act = [this] {
    FileStatus opened = Sub_valdatei(state, fs, CreateFlag::Open);
    return Outcome{opened.ok() ? std::nullopt : std::optional<FileReport>(opened.error())};
  };
  s.prefixes = {kValdateiPrefix};
  s.expectedFile = [](const std::vector<FsCallRecord>&, std::size_t, const std::optional<Bytes>&) {
    return std::optional<Bytes>(kThreeCards);
  };
  s.checkState = [this](const std::vector<FsCallRecord>&, std::size_t, const Outcome&) {
    EXPECT_FALSE(state.file);
  };
  run(s);
}

TEST_F(FaultInjectionTest, SavingACard) {
  Bytes withHole = kThreeCards;
  withHole[recordOffset(14)] = kDeletedMark;
  // The three ways a save can go: a place after the highest card with a new count, a freed place
  // at record 14 without one, and a rewrite of the card's own records.
  run(saveScenario("a new card appended", kThreeCards, 0));
  run(saveScenario("a new card in a deleted card's place", withHole, 0));
  run(saveScenario("an existing card in place", kThreeCards, 14));
}

TEST_F(FaultInjectionTest, RemovingACard) {
  Bytes withHole = kThreeCards;
  withHole[recordOffset(14)] = kDeletedMark;
  // The last argument is the count after the removal: 21 stays for card 2, 14 follows for card 3,
  // 7 when card 2 is a hole already, and 0 when no card is left.
  run(removalScenario("a card in the middle", kThreeCards, 2, 21));
  run(removalScenario("the highest card: trim and shrink", kThreeCards, 3, 14));
  run(removalScenario("the highest card above a hole: trim twice", withHole, 3, 7));
  run(removalScenario("the only card", FileBuilder().card("Only", {}).bytes(), 1, 0));
}

TEST_F(FaultInjectionTest, AnAppendThatFillsTheDiskHalfWayIsTakenBack) {
  // A new card is one write of 280 bytes, so these are the first byte alone, a part in the middle,
  // and all but the last byte. In each case the file must be back at 1080 bytes.
  for (std::size_t partial : {std::size_t{1}, std::size_t{100}, std::size_t{279}}) {
    SCOPED_TRACE(partial);
    openFile(kThreeCards);
    fs.failNth(FsCall::Write, 1);
    fs.setPartialWrite(partial);
    const Outcome outcome = save(purchasesCard("Big", 18), 0);
    ASSERT_TRUE(outcome.report);
    EXPECT_EQ(outcome.report->prefix, kSpeichernPrefix);
    EXPECT_EQ(fileBytes(), kThreeCards);
  }
}

// A card written into a deleted card's place and cut short, with nothing that can put the old
// bytes back, leaves the place deleted: never the new title over the old card's lines.
// When the half-written append cannot be cut off again either, what is left after the highest
// card is a removed card's beginning: no damage, and the next save takes its place.
TEST_F(FaultInjectionTest, AHalfWrittenAppendThatCannotBeCutOffIsNoDamage) {
  openFile(kThreeCards);
  fs.failNth(FsCall::Write, 1);
  fs.failNth(FsCall::Truncate, 1);
  fs.setPartialWrite(100);
  ASSERT_TRUE(save(purchasesCard("Big", 18), 0).report);
  // The hundred bytes start with the deleted mark, as a new card's records do until its last
  // write, and the count was not touched. Hence one note and no problem, and the next card goes to
  // record 28 over them.
  EXPECT_EQ(fileBytes()->size(), kThreeCards.size() + 100);
  Result<CheckReport> checked = checkPortfolioFile(real, path);
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked.value().problems, std::vector<std::string>{});
  EXPECT_EQ(checked.value().notes.size(), 1u);
  fs.clearLog();
  ASSERT_FALSE(save(purchasesCard("Next", 2), 0).report);
  EXPECT_EQ(state.card.satz, 28);
  EXPECT_TRUE(problemsOfFile().empty());
}

TEST_F(FaultInjectionTest, ATornSaveIntoADeletedPlaceLeavesItDeleted) {
  Bytes withHole = kThreeCards;
  withHole[recordOffset(14)] = kDeletedMark;
  // Cuts the write after the first byte, one byte into the line records and one byte before the
  // end. The first byte written is the mark itself, so the place reads as deleted however far the
  // write came.
  for (std::size_t partial : {std::size_t{1}, std::size_t{41}, std::size_t{279}}) {
    SCOPED_TRACE(partial);
    openFile(withHole);
    fs.failNth(FsCall::Write, 1);
    fs.failNth(FsCall::Write, 2); // the putting back fails too
    fs.setPartialWrite(partial);
    const Outcome outcome = save(purchasesCard("Torn", 18), 0);
    ASSERT_TRUE(outcome.report);
    const Bytes after = *fileBytes();
    EXPECT_EQ(after[recordOffset(14)], kDeletedMark);
    EXPECT_EQ(problemsOfFile(), std::vector<std::string>{});
  }
}

// The four bytes of the lowered count taken only in part: the count that was there goes back.
// Where that fails as well, record 1 stands for no card position; the check names it, and the
// next removal or save writes the count the cards show.
TEST_F(FaultInjectionTest, ATornCountWriteInAShrinkIsPutBack) {
  // 256 cards are needed so that lowering the count changes more than its low byte; with a few
  // cards a write cut after one byte would already be complete in effect.
  FileBuilder builder;
  for (int i = 1; i <= 256; ++i) {
    builder.card("C" + std::to_string(i), {slot('K', 1, 1, 1, 2000, -1.0f)});
  }
  const Bytes before = builder.bytes(); // count 1792 (0x700); lowered to 1785 (0x6F9)
  Bytes marked = before;
  marked[recordOffset(1792)] = kDeletedMark;
  for (bool putBackFails : {false, true}) {
    SCOPED_TRACE(putBackFails ? "the put-back fails too" : "put back");
    openFile(before);
    fs.failNth(FsCall::Write, 2); // the count; the first write is the mark
    if (putBackFails) {
      fs.failNth(FsCall::Write, 3);
    }
    // Only the low byte arrives: 00 07 becomes F9 07 instead of F9 06. That is 0x7F9, or 2041,
    // which is 291 * 7 + 4 and so no card position.
    fs.setPartialFirstWrite(1);
    const Outcome outcome = remove(256);
    EXPECT_TRUE(outcome.removed);
    ASSERT_TRUE(outcome.report);
    EXPECT_EQ(outcome.report->prefix, kCompactPrefix);
    if (!putBackFails) {
      EXPECT_EQ(fileBytes(), marked);
      EXPECT_EQ(state.lesatz, 1792);
      EXPECT_TRUE(problemsOfFile().empty());
      continue;
    }
    EXPECT_EQ(decodeCountRecord(*recordAt(*fileBytes(), 1)).lesatz, 0x7F9);
    const std::vector<std::string> problems = problemsOfFile();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("the next save or removal writes the count the cards show"),
              std::string::npos)
        << problems[0];
    fs.clearLog();
    ASSERT_FALSE(remove(255).report);
    // Card 256 kept its mark and card 255 is removed now, so the highest live card is 254 and the
    // count 254 * 7 = 1778. The torn count 2041 plays no part in it.
    EXPECT_EQ(state.lesatz, 1778);
    EXPECT_EQ(fileBytes()->size(), fileSizeForLesatz(1778));
    EXPECT_TRUE(problemsOfFile().empty());
  }
}

// A removal whose cut fails is a removal all the same, reported as a warning; the removed
// cards left after the highest one are no damage, and the next save cuts them off.
TEST_F(FaultInjectionTest, ARemovalWhoseCutFailsIsStillARemoval) {
  openFile(kThreeCards);
  fs.failNth(FsCall::Truncate, 1);
  const Outcome outcome = remove(3);
  EXPECT_TRUE(outcome.removed);
  ASSERT_TRUE(outcome.report);
  EXPECT_EQ(outcome.report->prefix, kCompactPrefix);
  // The mark is at offset 800 and the count is down to 14, but the file still has its 1080 bytes.
  // What lies after the counted part is a removed card, so this is noted and not called a problem.
  Bytes left = kThreeCards;
  left[recordOffset(21)] = kDeletedMark;
  storeInt32(left, 0, 14);
  EXPECT_EQ(fileBytes(), left);
  Result<CheckReport> checked = checkPortfolioFile(real, path);
  ASSERT_TRUE(checked.ok());
  EXPECT_TRUE(checked.value().problems.empty());
  EXPECT_EQ(checked.value().notes.size(), 1u);
  ASSERT_TRUE(save(purchasesCard("Next", 2), 0).report == std::nullopt);
  // The new card takes record 21, the place right after the highest card, so the size is 27
  // records again and the note about leftovers is gone.
  EXPECT_EQ(state.card.satz, 21);
  EXPECT_EQ(fileBytes()->size(), 27u * kRecordSize);
  ASSERT_TRUE(checkPortfolioFile(real, path).value().notes.empty());
}

} // namespace
} // namespace zarvo
