// Two runs of the program on one portfolio file: the second is refused while the first has the
// file open, and gets it as soon as the first closes it or dies. The first run is a child
// process, because the lock belongs to a running program and never stands between two opens of
// the same run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/error_report.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"

namespace zarvo {
namespace {

// A child process that opens the file as the program does and keeps it open until told to
// close it (a byte on its pipe) or until it is killed.
class OtherRun {
public:
  explicit OtherRun(const std::string& path, Access access = Access::ReadWrite) {
    int ready[2];
    int release[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release), 0);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      PosixFileSystem fs;
      PortfolioState state;
      state.CurrentFile = path;
      const char opened = Sub_valdatei(state, fs, CreateFlag::Open, access).ok() ? 'y' : 'n';
      (void)::write(ready[1], &opened, 1);
      char ignored = 0;
      (void)::read(release[0], &ignored, 1);
      closePortfolio(state);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char opened = 0;
    EXPECT_EQ(::read(ready[0], &opened, 1), 1);
    ::close(ready[0]);
    m_opened = opened == 'y';
  }
  ~OtherRun() { end(); }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  bool opened() const { return m_opened; }
  // Closes the portfolio and ends, as after File, Close Portfolio and Exit.
  void end() {
    if (m_pid <= 0) {
      return;
    }
    const char go = 'g';
    (void)::write(m_release, &go, 1);
    ::close(m_release);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  // Dies without closing anything, as a crash would.
  void kill() {
    ::kill(m_pid, SIGKILL);
    ::close(m_release);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

private:
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_opened = false;
};

class FileLockTest : public ::testing::Test {
protected:
  void SetUp() override {
    writeWholeFile(path, FileBuilder().card("Only", {slot('K', 1, 1, 1, 1995, -10.0f)}).bytes());
    state.CurrentFile = path;
  }

  TempFolder folder;
  std::string path = folder.file("SHARED.ZRV");
  PosixFileSystem fs;
  PortfolioState state;
};

TEST_F(FileLockTest, ASecondRunIsRefusedUntilTheFirstClosesTheFile) {
  OtherRun first(path);
  ASSERT_TRUE(first.opened());
  const Bytes before = *readWholeFile(path);

  const FileStatus refused = Sub_valdatei(state, fs, CreateFlag::Open);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, FileReportKind::Refusal);
  EXPECT_EQ(refused.error().text(), path + "\ris already open in another Zarvo window !");
  EXPECT_FALSE(state.file);
  // New on the name says what it says for every existing file.
  const FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().refusal, Refusal::AlreadyExists);
  // The file system itself names the reason with the program's own number.
  const Result<std::unique_ptr<RecordFile>> opened = fs.open(path, OpenMode::ReadWriteExisting);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().number, kErrorOpenElsewhere);
  // Reading, as the check does, is no danger to the other run and is not refused.
  EXPECT_TRUE(fs.open(path, OpenMode::ReadOnly).ok());
  EXPECT_EQ(readWholeFile(path), before);

  first.end();
  EXPECT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
}

TEST_F(FileLockTest, ACrashedRunLeavesNoLockBehind) {
  OtherRun first(path);
  ASSERT_TRUE(first.opened());
  first.kill();
  EXPECT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
}

TEST_F(FileLockTest, TheRunHoldingTheFileKeepsItThroughSavesAndShrinks) {
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
  // The lock belongs to the open, so a second window of the same run is refused as well, and
  // a reader of the same run is not.
  PortfolioState again;
  again.CurrentFile = path;
  const FileStatus second = Sub_valdatei(again, fs, CreateFlag::Open);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().refusal, Refusal::AlreadyOpen);
  EXPECT_TRUE(Sub_valdatei(again, fs, CreateFlag::Open, Access::ReadOnly).ok());
  closePortfolio(again);

  state.card = Card{};
  state.card.title = "Second";
  ASSERT_TRUE(Sub_speichern(state).ok());
  {
    OtherRun other(path);
    EXPECT_FALSE(other.opened()) << "the file was open to another run after a save";
  }
  // Removing the highest card shrinks the file in place; the lock stays.
  state.card.satz = headRecordOfCard(2);
  const RemovalOutcome removed = Sub_markdeleted(state);
  ASSERT_TRUE(removed.removed);
  ASSERT_FALSE(removed.report);
  {
    OtherRun other(path);
    EXPECT_FALSE(other.opened()) << "the file was open to another run after a shrink";
  }
  closePortfolio(state);
  OtherRun after(path);
  EXPECT_TRUE(after.opened());
}

// Readers of other runs share the file with each other and with the run that has it open for
// writing; a change waits for a reader to finish rather than change what it is reading.
TEST_F(FileLockTest, ReadersOfOtherRunsShareTheFileAndAChangeWaitsForThem) {
  OtherRun reader1(path, Access::ReadOnly);
  OtherRun reader2(path, Access::ReadOnly);
  ASSERT_TRUE(reader1.opened());
  ASSERT_TRUE(reader2.opened());

  PosixFileSystem impatient(std::chrono::milliseconds(30));
  PortfolioState hurried;
  hurried.CurrentFile = path;
  ASSERT_TRUE(Sub_valdatei(hurried, impatient, CreateFlag::Open).ok());
  hurried.card = Card{};
  hurried.card.title = "Waits";
  const FileStatus refused = Sub_speichern(hurried);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().error.number, kErrorFileBusy);

  reader1.end();
  reader2.end();
  ASSERT_TRUE(Sub_speichern(hurried).ok());
  EXPECT_EQ(hurried.card.satz, 14);
}

} // namespace
} // namespace zarvo
