#include "core/appended_cards.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/portfolio_check.h"
#include "core/posix_file_system.h"
#include "faulty_file_system.h"
#include "portfolio_fixtures.h"

namespace zarvo {
namespace {

Card cardTitled(const std::string& title, float yieldPa = 0.0f) {
  Card card;
  card.title = title;
  card.line(1).kind = LineKind::Purchase;
  card.line(1).number = 3;
  card.line(1).day = 2;
  card.line(1).month = 1;
  card.line(1).year = 2001;
  card.line(1).lineTotal = -30.0;
  card.zend = 1;
  card.sumanz = 3;
  card.effAvgPrice = -10.0;
  card.yieldPa = yieldPa;
  return card;
}

AppendedCards someCards(int count) {
  AppendedCards cards;
  for (int k = 1; k <= count; ++k) {
    cards.add(cardTitled("Imported " + std::to_string(k)));
  }
  return cards;
}

// A portfolio of three cards with card 2 removed (a hole), and reserved bytes in record 1
// that another writer left there.
Bytes holedFile() {
  const auto header = newFileHeaderBlock();
  Bytes bytes(header.begin(), header.end());
  for (int c = 1; c <= 3; ++c) {
    const CardRecords records = encodeCardRecords(cardTitled("Card " + std::to_string(c)));
    bytes.insert(bytes.end(), records.begin(), records.end());
  }
  bytes[recordOffset(14)] = kDeletedMark;
  storeInt32(bytes, 0, 21);
  std::memcpy(bytes.data() + 30, "kept", 4);
  return bytes;
}

struct OpenPortfolio {
  TempFolder folder;
  PosixFileSystem fs;
  PortfolioState state;

  explicit OpenPortfolio(const Bytes& bytes) {
    state.CurrentFile = folder.file("DEPOT.ZRV");
    writeWholeFile(state.CurrentFile, bytes);
    EXPECT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
  }
  Bytes bytes() const { return readWholeFile(state.CurrentFile).value(); }
};

TEST(AppendedCards, GoAfterTheHighestCardInOneChangeAndRecordOneIsGivenBack) {
  const Bytes before = holedFile();
  OpenPortfolio portfolio(before);
  const AppendResult result = appendCards(portfolio.state, someCards(2));
  ASSERT_EQ(result.outcome, AppendOutcome::Appended);
  EXPECT_EQ(result.firstCard, 4);
  EXPECT_EQ(portfolio.state.lesatz, 35);

  Bytes expected = before;
  storeInt32(expected, 0, 35);
  for (int k = 1; k <= 2; ++k) {
    const CardRecords records = encodeCardRecords(cardTitled("Imported " + std::to_string(k)));
    expected.insert(expected.end(), records.begin(), records.end());
  }
  // The hole stays, and record 1 keeps every reserved byte as it was read.
  EXPECT_EQ(portfolio.bytes(), expected);
}

TEST(AppendedCards, TheMarkNamesItsCountAndNothingElseLooksLikeIt) {
  const CountRecord count{21, kBlankCountReserved};
  const Record marked = markedCountRecord(count, 35);
  EXPECT_EQ(loadInt32(marked, 0), 21) << "the count readers see stays as it was";
  const std::optional<AppendMark> mark = readAppendMark(marked);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->from, 21);
  EXPECT_EQ(mark->to, 35);
  EXPECT_FALSE(readAppendMark(encodeCountRecord(count))) << "a new file's blanks are no mark";
  for (std::size_t k = 0; k < 28; ++k) {
    SCOPED_TRACE(k);
    Record changed = marked;
    changed[k] ^= 0x01;
    // A changed count field leaves the mark standing, but it then belongs to another count.
    const std::optional<AppendMark> read = readAppendMark(changed);
    EXPECT_FALSE(read && read->from == loadInt32(changed, 0));
  }
}

// A file in memory that logs every change made to it, so that any moment of a change can be
// made again: the state after its first k calls.
class LoggedFile final : public RecordFile {
public:
  struct Change {
    enum class Kind { Write, Truncate, Sync } kind;
    std::int64_t offset = 0;
    Bytes data;
  };
  explicit LoggedFile(Bytes bytes) : m_bytes(std::move(bytes)) {}

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    if (offset >= size) {
      return std::size_t{0};
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::ssize(bytes)));
    std::memcpy(bytes.data(), m_bytes.data() + offset, n);
    return n;
  }
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    m_log.push_back({Change::Kind::Write, offset, Bytes(bytes.begin(), bytes.end())});
    apply(m_bytes, m_log.back());
    return okStatus();
  }
  Result<std::int64_t> length() override { return static_cast<std::int64_t>(m_bytes.size()); }
  Status truncate(std::int64_t newLength) override {
    m_log.push_back({Change::Kind::Truncate, newLength, {}});
    apply(m_bytes, m_log.back());
    return okStatus();
  }
  Status sync() override {
    m_log.push_back({Change::Kind::Sync, 0, {}});
    return okStatus();
  }

  static void apply(Bytes& bytes, const Change& change) {
    switch (change.kind) {
    case Change::Kind::Write:
      if (bytes.size() < change.offset + change.data.size()) {
        bytes.resize(static_cast<std::size_t>(change.offset) + change.data.size(), 0);
      }
      std::copy(change.data.begin(), change.data.end(), bytes.begin() + change.offset);
      break;
    case Change::Kind::Truncate:
      bytes.resize(static_cast<std::size_t>(change.offset), 0);
      break;
    case Change::Kind::Sync:
      break;
    }
  }
  const std::vector<Change>& log() const { return m_log; }
  const Bytes& bytes() const { return m_bytes; }

private:
  Bytes m_bytes;
  std::vector<Change> m_log;
};

// A run killed after any call of the change keeps what it wrote; a power loss there keeps
// only what was synced, which is what a kill at the last sync before it keeps. Either way the
// file holds the old cards or all of the new ones, the check passes, and the next change
// (which first cuts what an unfinished import left) starts from the old file or the new one
// byte for byte.
TEST(AppendedCards, StoppedAtAnyCallTheFileIsTheOldOrTheNew) {
  const Bytes before = holedFile();
  PortfolioState state;
  state.CurrentFile = "DEPOT.ZRV";
  auto logged = std::make_unique<LoggedFile>(before);
  LoggedFile* file = logged.get();
  state.file = std::move(logged);
  state.lesatz = 21;
  ASSERT_EQ(appendCards(state, someCards(3)).outcome, AppendOutcome::Appended);
  const Bytes after = file->bytes();
  int syncs = 0;
  for (const LoggedFile::Change& change : file->log()) {
    syncs += change.kind == LoggedFile::Change::Kind::Sync ? 1 : 0;
  }
  EXPECT_EQ(syncs, 2) << "one sync for the cards, one for the count";

  for (std::size_t k = 0; k <= file->log().size(); ++k) {
    SCOPED_TRACE("stopped after call " + std::to_string(k));
    Bytes stopped = before;
    for (std::size_t i = 0; i < k; ++i) {
      LoggedFile::apply(stopped, file->log()[i]);
    }
    const std::int32_t count = loadInt32(stopped, 0);
    ASSERT_TRUE(count == 21 || count == 42);
    const std::size_t visible = static_cast<std::size_t>(fileSizeForLesatz(count));
    const Bytes& whole = count == 21 ? before : after;
    EXPECT_TRUE(std::equal(whole.begin() + kRecordSize, whole.begin() + visible,
                           stopped.begin() + kRecordSize))
        << "the records readers see are the old or the new ones";

    LoggedFile again(stopped);
    const Result<CheckReport> checked = checkPortfolio(again);
    ASSERT_TRUE(checked.ok());
    EXPECT_TRUE(checked.value().problems.empty()) << checked.value().problems.front();
    ASSERT_TRUE(dropAppendLeftovers(again).ok());
    EXPECT_EQ(again.bytes(), whole);
  }
}

// Leftovers after the highest card are cut only where the mark says an import left them: a
// mark that belongs to another count, or none, leaves a live card there alone, and the import
// refuses to write over it.
TEST(AppendedCards, LiveCardsAfterTheCountAreKeptAndRefused) {
  Bytes hidden = holedFile();
  storeInt32(hidden, 0, 14); // a damaged count hides card 3
  Bytes staleMark = hidden;
  const Record marked = markedCountRecord(CountRecord{7, kBlankCountReserved}, 21);
  std::copy(marked.begin() + 4, marked.begin() + 28, staleMark.begin() + 4);
  for (const Bytes& bytes : {hidden, staleMark}) {
    LoggedFile file(bytes);
    ASSERT_TRUE(dropAppendLeftovers(file).ok());
    EXPECT_EQ(file.bytes().size(), bytes.size());

    OpenPortfolio portfolio(bytes);
    const AppendResult result = appendCards(portfolio.state, someCards(1));
    EXPECT_EQ(result.outcome, AppendOutcome::NotAppended);
    EXPECT_EQ(portfolio.bytes(), bytes);
  }
}

// Whichever call of the change fails, the file is put back as it was and nothing is appended.
TEST(AppendedCards, AFailedChangeLeavesTheFileAsItWas) {
  const Bytes before = holedFile();
  for (const FsCall call : {FsCall::Write, FsCall::Sync, FsCall::Read, FsCall::Length}) {
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(std::string(fsCallName(call)) + " #" + std::to_string(nth));
      TempFolder folder;
      PosixFileSystem posix;
      FaultyFileSystem faulty(posix);
      PortfolioState state;
      state.CurrentFile = folder.file("DEPOT.ZRV");
      writeWholeFile(state.CurrentFile, before);
      ASSERT_TRUE(Sub_valdatei(state, faulty, CreateFlag::Open).ok());
      faulty.clearLog();
      faulty.failNth(call, nth);
      faulty.setPartialWrite(2);
      const AppendResult result = appendCards(state, someCards(2));
      if (!faulty.faultIndex()) {
        EXPECT_EQ(result.outcome, AppendOutcome::Appended);
        continue;
      }
      EXPECT_EQ(result.outcome, AppendOutcome::NotAppended);
      EXPECT_EQ(readWholeFile(state.CurrentFile).value(), before);
    }
  }
}

// Another program moves the portfolio away and puts a copy under its name while the import
// is under way: the cards are in the moved file, the outcome says so, and the portfolio is
// closed, so that nothing more is written under the name.
TEST(AppendedCards, AFileMovedAwayDuringTheImportIsReportedAsMovedAway) {
  const Bytes before = holedFile();
  TempFolder folder;
  PosixFileSystem posix;
  FaultyFileSystem faulty(posix);
  PortfolioState state;
  const std::string path = folder.file("DEPOT.ZRV");
  const std::string moved = folder.file("moved");
  state.CurrentFile = path;
  writeWholeFile(path, before);
  ASSERT_TRUE(Sub_valdatei(state, faulty, CreateFlag::Open).ok());
  faulty.setBeforeCall([&](FsCall call, int nth) {
    if (call == FsCall::Sync && nth == 1) {
      std::filesystem::rename(path, moved);
      writeWholeFile(path, before);
    }
  });
  const AppendResult result = appendCards(state, someCards(2));
  ASSERT_EQ(result.outcome, AppendOutcome::MovedAway);
  ASSERT_TRUE(result.report);
  EXPECT_EQ(result.report->error.number, kErrorFileMovedAway);
  EXPECT_NE(result.report->error.text.find("the cards were imported into the file that was moved"),
            std::string::npos);
  EXPECT_FALSE(state.file);
  EXPECT_EQ(readWholeFile(path).value(), before) << "the file under the name is untouched";
  EXPECT_EQ(readWholeFile(moved).value().size(), before.size() + 2 * kCardRecordsSize);
}

} // namespace
} // namespace zarvo
