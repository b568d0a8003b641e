// A portfolio file among other programs: two runs of zrvtool at once, a backup tool copying
// over the file, a sync tool moving a new file into its place, readers looping while a window
// has the file open, a file system without locks, a file-size limit, a pipe in place of the
// file. Each was once a way to lose cards or to report a change the wrong way; each runs here
// through zrvtool, as the other programs would meet it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/portfolio_check.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "reliability/child_process.h"

namespace zarvo {
namespace {

std::string cardText(const std::string& title) {
  std::string text = title;
  text.resize(kTitleSize, ' ');
  return text + "\r\nPurchase\t3\t4/5/2001\t-10.000\t-30\r\n";
}

ChildEnd tool(std::vector<std::string> args, std::string input = {}) {
  std::vector<std::string> full = {"--locale", "en_US"};
  full.insert(full.end(), args.begin(), args.end());
  return runZrvtool(std::move(full), std::move(input));
}

bool succeeded(const ChildEnd& end) {
  return end.exited && end.status == 0;
}

Bytes cardsFile(const std::string& prefix, int count) {
  FileBuilder builder;
  for (int i = 1; i <= count; ++i) {
    builder.card(prefix + std::to_string(i), {slot('K', 1, 1, 1, 2000, -1.0f)});
  }
  return builder.bytes();
}

// The check's verdict and the number of cards.
std::string checked(const std::string& path) {
  const ChildEnd end = tool({"check", path});
  return end.out.substr(0, end.out.find('\n'));
}

class FileSharingTest : public ::testing::Test {
protected:
  TempFolder folder;
  std::string path = folder.file("DEPOT.ZRV");
};

// Two removals of the highest card at once, on two portfolios whose names differ only in the
// last letter, never meet: nothing is made beside a portfolio, so a link left at a name next to
// it is never written through either.
TEST_F(FileSharingTest, RemovalsOnSiblingFilesAtOnceKeepBothAndTouchNothingBeside) {
  const std::string a = folder.file("A.ZRV");
  const std::string b = folder.file("A.ZRX");
  const std::string victim = folder.file("victim");
  writeWholeFile(a, cardsFile("A", 24));
  writeWholeFile(b, cardsFile("B", 24));
  writeWholeFile(victim, Bytes(500, 0x5A));
  ASSERT_EQ(::symlink(victim.c_str(), folder.file("A.ZR~").c_str()), 0);
  std::atomic<int> failures{0};
  const auto removeDown = [&](const std::string& file) {
    for (int card = 24; card > 12; --card) {
      if (!succeeded(tool({"delete", file, std::to_string(card)}))) {
        ++failures;
      }
    }
  };
  std::thread first(removeDown, a);
  std::thread second(removeDown, b);
  first.join();
  second.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(checked(a), "ok, 12 cards");
  EXPECT_EQ(checked(b), "ok, 12 cards");
  EXPECT_EQ(readWholeFile(a), cardsFile("A", 12));
  EXPECT_EQ(readWholeFile(b), cardsFile("B", 12));
  EXPECT_EQ(readWholeFile(victim), Bytes(500, 0x5A));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"A.ZRV", "A.ZRX", "A.ZR~", "victim"}));
}

// A file owned by another user keeps its owner, group and mode when root removes a card.
TEST_F(FileSharingTest, RemovingAsRootKeepsTheOwnerOfTheFile) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  writeWholeFile(path, cardsFile("C", 3));
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(succeeded(tool({"delete", path, "3"})));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(after.st_size, 20 * 40);
}

// Readers never remove a file: not an empty one (a backup being copied back with cp, a new file
// between New and its first save), not a device.
TEST_F(FileSharingTest, ReadersLeaveAFileBeingCopiedInAndEveryEmptyFile) {
  const Bytes backup = cardsFile("Backup", 5);
  writeWholeFile(path, {});
  for (const char* command : {"list", "stats", "export", "check"}) {
    SCOPED_TRACE(command);
    const ChildEnd end = tool({command, path});
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_EQ(tool({"list", path}).err, path + "\nexists, but is no Zarvo portfolio file !\n");
  EXPECT_EQ(tool({"list", "/dev/null"}).err,
            "/dev/null\nexists, but is no Zarvo portfolio file !\n");
  EXPECT_TRUE(std::filesystem::exists("/dev/null"));

  std::atomic<bool> copying{true};
  std::thread readers([&] {
    while (copying) {
      (void)tool({"list", path});
    }
  });
  int vanished = 0;
  for (int round = 0; round < 150; ++round) {
    writeWholeFile(path, {}); // cp first cuts the file to nothing, then writes it
    writeWholeFile(path, backup);
    vanished += std::filesystem::exists(path) ? 0 : 1;
  }
  copying = false;
  readers.join();
  EXPECT_EQ(vanished, 0);
  EXPECT_EQ(readWholeFile(path), backup);
}

// A card saved into a portfolio that a sync tool or a restore has replaced since it was opened
// is refused, with the reason, and written nowhere; the card stays in memory to be copied.
TEST_F(FileSharingTest, ASaveIntoAReplacedFileIsRefusedAndWritesNothing) {
  writeWholeFile(path, cardsFile("Old", 2));
  PosixFileSystem fs;
  PortfolioState state;
  state.CurrentFile = path;
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
  const std::string incoming = folder.file("incoming");
  writeWholeFile(incoming, cardsFile("New", 3));
  ASSERT_EQ(::rename(incoming.c_str(), path.c_str()), 0);

  state.card = Card{};
  state.card.title = "Typed after the sync";
  const FileStatus saved = Sub_speichern(state);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().prefix, kSpeichernPrefix);
  EXPECT_NE(saved.error().text().find("moved, removed or replaced"), std::string::npos)
      << saved.error().text();
  EXPECT_EQ(state.card.satz, 0);
  EXPECT_EQ(state.card.title, "Typed after the sync");
  EXPECT_EQ(readWholeFile(path), cardsFile("New", 3));

  state.card.satz = headRecordOfCard(1);
  const RemovalOutcome removal = Sub_markdeleted(state);
  EXPECT_FALSE(removal.removed);
  EXPECT_EQ(readWholeFile(path), cardsFile("New", 3));
}

// Commands that only read share the file with each other and with a window that has it open,
// and a save waits for them instead of failing; a second writer is refused.
TEST_F(FileSharingTest, ReadersShareTheFileWithEachOtherAndWithTheWindow) {
  writeWholeFile(path, cardsFile("Held", 3));
  {
    PosixFileSystem fs;
    PortfolioState window;
    window.CurrentFile = path;
    ASSERT_TRUE(Sub_valdatei(window, fs, CreateFlag::Open).ok());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list", path},
                                               {"show", path, "2"},
                                               {"export", path, "--format", "json"},
                                               {"copy", path, "1"},
                                               {"stats", path},
                                               {"check", path}}) {
      SCOPED_TRACE(args[0]);
      const ChildEnd end = tool(args);
      EXPECT_TRUE(succeeded(end)) << end.err;
    }
    const ChildEnd refused = tool({"paste", path}, cardText("Second writer"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, path + "\nis already open in another Zarvo window !\n");
  }

  std::vector<std::thread> readers;
  std::atomic<int> failures{0};
  for (int r = 0; r < 6; ++r) {
    readers.emplace_back([&] {
      for (int i = 0; i < 8; ++i) {
        failures += succeeded(tool({"list", path})) ? 0 : 1;
      }
    });
  }
  for (int i = 0; i < 10; ++i) {
    ChildRun pipeline;
    pipeline.program = "/bin/sh";
    pipeline.args = {"-c", std::string(kZrvtool) + " copy " + path + " 1 | " + kZrvtool +
                               " paste " + path};
    const ChildEnd end = runChild(pipeline);
    failures += succeeded(end) ? 0 : 1;
    EXPECT_EQ(end.err, "");
  }
  for (std::thread& reader : readers) {
    reader.join();
  }
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(checked(path), "ok, 13 cards");
}

// Where the file system keeps no locks, nothing is written, with the reason; reading goes on.
TEST_F(FileSharingTest, WithoutLocksNothingIsWrittenAndReadingGoesOn) {
  writeWholeFile(path, cardsFile("Unlocked", 2));
  const Bytes before = *readWholeFile(path);
  const auto withoutLocks = [&](std::vector<std::string> args, std::string input = {}) {
    ChildRun run;
    run.args = {"--locale", "en_US"};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.input = std::move(input);
    run.environment = {std::string("LD_PRELOAD=") + ZARVO_NO_LOCKS_SHIM,
                       "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1"};
    return runChild(run);
  };
  std::vector<std::thread> writers;
  std::atomic<int> saved{0};
  std::atomic<int> reasoned{0};
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 5; ++i) {
        const ChildEnd end = withoutLocks({"paste", path}, cardText("W" + std::to_string(w)));
        saved += succeeded(end) ? 1 : 0;
        reasoned += end.err.find("keeps no locks") != std::string::npos ? 1 : 0;
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  EXPECT_EQ(saved.load(), 0);
  EXPECT_EQ(reasoned.load(), 40);
  const ChildEnd removal = withoutLocks({"delete", path, "2"});
  EXPECT_EQ(removal.status, 1);
  EXPECT_EQ(readWholeFile(path), before);
  const ChildEnd list = withoutLocks({"list", path});
  EXPECT_TRUE(succeeded(list)) << list.err;
  EXPECT_NE(list.out.find("Unlocked2"), std::string::npos);
}

// A save that would make the file larger than the process may write is an error report like
// any other and leaves the file as it was; zrvtool does not die of the signal.
TEST_F(FileSharingTest, AWriteBeyondTheFileSizeLimitIsReportedAndPutBack) {
  writeWholeFile(path, cardsFile("Limit", 2)); // 800 bytes; the next card would end at 1080
  const Bytes before = *readWholeFile(path);
  ChildRun run;
  run.args = {"--locale", "en_US", "paste", path};
  run.input = cardText("Too large");
  run.fileSizeLimit = 1024;
  const ChildEnd end = runChild(run);
  EXPECT_TRUE(end.exited) << "killed by signal " << end.signal;
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err.rfind("Sub_speichern:  Error 27,  'File too large'", 0), 0u) << end.err;
  EXPECT_EQ(readWholeFile(path), before);
  EXPECT_EQ(checked(path), "ok, 2 cards");
}

// Two New on one name at once make one portfolio: the later never writes its header over a
// file the first one has begun to fill.
TEST_F(FileSharingTest, TwoNewOnOneNameMakeOnePortfolio) {
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(path);
    ChildEnd firstNew;
    ChildEnd paste;
    ChildEnd secondNew;
    std::thread first([&] {
      firstNew = tool({"new", path});
      paste = tool({"paste", path}, cardText("Filled"));
    });
    std::thread second([&] { secondNew = tool({"new", path}); });
    first.join();
    second.join();
    EXPECT_EQ(succeeded(firstNew) + succeeded(secondNew), 1)
        << firstNew.err << " / " << secondNew.err;
    const ChildEnd loser = succeeded(firstNew) ? secondNew : firstNew;
    EXPECT_EQ(loser.err, path + "\nalready exists !\n");
    // The paste may come while the other New still has the file, and is refused then; a card
    // it saved is never written over.
    if (succeeded(paste)) {
      EXPECT_EQ(checked(path), "ok, 1 card");
    } else {
      EXPECT_EQ(paste.err, path + "\nis already open in another Zarvo window !\n");
      EXPECT_EQ(checked(path), "ok, 0 cards");
    }
  }
}

// Pastes from several scripts at once take turns for the writer's lock instead of refusing
// each other: every card is saved, under its own number.
TEST_F(FileSharingTest, ParallelPasteLoopsAllSave) {
  ASSERT_TRUE(succeeded(tool({"new", path})));
  std::atomic<int> failures{0};
  std::vector<std::thread> loops;
  for (int loop = 0; loop < 6; ++loop) {
    loops.emplace_back([&, loop] {
      for (int i = 0; i < 8; ++i) {
        const ChildEnd end = tool({"paste", path}, cardText("L" + std::to_string(loop)));
        if (!succeeded(end)) {
          ++failures;
          ADD_FAILURE() << end.err;
        }
      }
    });
  }
  for (std::thread& loop : loops) {
    loop.join();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(checked(path), "ok, 48 cards");
}

// While paste waits for its input, the file is nobody's: a window opens it, and the paste
// saves once its input has come and the window has let go.
TEST_F(FileSharingTest, APasteWaitingForItsInputHoldsNoLock) {
  ASSERT_TRUE(succeeded(tool({"new", path})));
  ChildEnd slow;
  std::thread paste([&] {
    ChildRun run;
    run.program = "/bin/sh";
    run.args = {"-c",
                "sleep 1; printf 'Slow\\r\\nPurchase\\t3\\t4/5/2001\\t-10\\t-30\\r\\n' | "
                "\"$0\" --locale en_US paste \"$1\"",
                kZrvtool, path};
    slow = runChild(run);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    PosixFileSystem fs;
    PortfolioState window;
    window.CurrentFile = path;
    const FileStatus opened = Sub_valdatei(window, fs, CreateFlag::Open);
    EXPECT_TRUE(opened.ok()) << opened.error().text();
  }
  paste.join();
  EXPECT_TRUE(succeeded(slow)) << slow.err;
  EXPECT_EQ(slow.out, "1\n");
  // Input without an end is refused once it is longer than a card's text, not read to the end.
  ChildRun endless;
  endless.program = "/bin/sh";
  endless.args = {"-c", "\"$0\" paste \"$1\" < /dev/zero", kZrvtool, path};
  const ChildEnd refused = runChild(endless);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("longer than a card's text"), std::string::npos) << refused.err;
  EXPECT_EQ(checked(path), "ok, 1 card");
}

// New on a name that exists says so, whatever stands there: a link to a missing file too.
TEST_F(FileSharingTest, NewOnADanglingLinkSaysItExists) {
  ASSERT_EQ(::symlink(folder.file("missing").c_str(), path.c_str()), 0);
  const ChildEnd end = tool({"new", path});
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, path + "\nalready exists !\n");
  EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

// A pipe or a folder in place of the file is refused at once, by every command.
TEST_F(FileSharingTest, APipeInPlaceOfTheFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"check", path}, {"list", path}, {"paste", path}, {"new", path}}) {
    SCOPED_TRACE(args[0]);
    const ChildEnd end = tool(args, args[0] == "paste" ? cardText("Piped") : std::string());
    EXPECT_FALSE(end.timedOut);
    EXPECT_EQ(end.status, 1);
    EXPECT_FALSE(end.err.empty());
  }
}

} // namespace
} // namespace zarvo
