/*
 * Runs PosixFileSystem against real files in a temporary folder and checks both what it does and
 * which error number it reports. The single-handle tests cover short reads, writes past the end,
 * open modes and the folder calls. The locking tests open the same path several times within this
 * one process, so the order in which handles are opened and reset decides who is refused. Where
 * waiting matters, a second file system with its own patience is built beside the fixture's. File
 * contents are mostly set up and checked with the writeWholeFile and readWholeFile helpers rather
 * than through the handle being tested.
 */
#include "core/posix_file_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "core/error_report.h"
#include "core/portfolio_fixtures.h"

namespace zarvo {
namespace {

// GoogleTest builds a new fixture for each test, so reusing a name such as "f" in several tests
// causes no clash.
class PosixFileSystemTest : public ::testing::Test {
protected:
  // Uses EXPECT because ASSERT can only return from a void function. A failed open is therefore
  // recorded and gives nullptr, and the calling test has to stop itself with ASSERT_TRUE before
  // using the handle.
  std::unique_ptr<RecordFile> openOrFail(const std::string& path, OpenMode mode) {
    Result<std::unique_ptr<RecordFile>> opened = fs.open(path, mode);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().text);
    return opened.ok() ? std::move(opened.value()) : nullptr;
  }

  TempFolder folder;
  PosixFileSystem fs;
};

TEST_F(PosixFileSystemTest, ReadingAtTheEndIsShortNotAFailure) {
  const std::string path = folder.file("f");
  writeWholeFile(path, Bytes(50, 0x41));
  auto file = openOrFail(path, OpenMode::ReadOnly);
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 40> buffer{};
  // The file holds 50 bytes, so a 40-byte read at offset 40 finds only 10. At offset 400 there is
  // nothing left, which is still a success, with a count of 0.
  Result<std::size_t> tail = file->readAt(40, buffer);
  ASSERT_TRUE(tail.ok());
  EXPECT_EQ(tail.value(), 10u);
  Result<std::size_t> beyond = file->readAt(400, buffer);
  ASSERT_TRUE(beyond.ok());
  EXPECT_EQ(beyond.value(), 0u);
}

TEST_F(PosixFileSystemTest, WritingBeyondTheEndLengthensAndTruncateCuts) {
  const std::string path = folder.file("f");
  auto file = openOrFail(path, OpenMode::CreateNew);
  ASSERT_TRUE(file);
  const std::array<std::uint8_t, 3> bytes = {1, 2, 3};
  // The new file is empty, so this leaves a gap of 80 bytes before the data: 80 + 3 = 83. The
  // comparison below requires the gap to read back as zeros.
  ASSERT_TRUE(file->writeAt(80, bytes).ok());
  ASSERT_TRUE(file->sync().ok());
  EXPECT_EQ(file->length().value(), 83);
  Bytes expected(80, 0);
  expected.insert(expected.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(readWholeFile(path), expected);
  ASSERT_TRUE(file->truncate(40).ok());
  EXPECT_EQ(file->length().value(), 40);
}

TEST_F(PosixFileSystemTest, OpenModesCreateOnlyWhereTheySay) {
  struct Case {
    const char* name;
    OpenMode mode;
    bool existsBefore;
    bool opens;
    std::int64_t lengthAfter; // -1: no file afterwards
  };
  const Case cases[] = {
      {"create-new on a missing file", OpenMode::CreateNew, false, true, 0},
      {"create-new never takes over a file", OpenMode::CreateNew, true, false, 5},
      {"read-write-existing on a missing file", OpenMode::ReadWriteExisting, false, false, -1},
      {"read-write-existing keeps a file", OpenMode::ReadWriteExisting, true, true, 5},
      {"read-only on a missing file", OpenMode::ReadOnly, false, false, -1},
      {"read-only keeps a file", OpenMode::ReadOnly, true, true, 5},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own name, since a file left by an earlier case would falsify
    // existsBefore.
    const std::string path = folder.file("f" + std::to_string(n++));
    if (c.existsBefore) {
      writeWholeFile(path, Bytes(5, 7));
    }
    Result<std::unique_ptr<RecordFile>> opened = fs.open(path, c.mode);
    EXPECT_EQ(opened.ok(), c.opens);
    if (!opened.ok()) {
      // One expression is enough because the table refuses an existing file only for create-new
      // (EEXIST), and every other refusal is for a missing file (ENOENT).
      EXPECT_EQ(opened.error().number, c.existsBefore ? EEXIST : ENOENT);
      EXPECT_FALSE(opened.error().text.empty());
    }
    const std::optional<Bytes> after = readWholeFile(path);
    if (c.lengthAfter < 0) {
      EXPECT_FALSE(after.has_value());
    } else {
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(static_cast<std::int64_t>(after->size()), c.lengthAfter);
    }
  }
}

TEST_F(PosixFileSystemTest, AReadOnlyHandleCannotWrite) {
  const std::string path = folder.file("f");
  writeWholeFile(path, Bytes(40, 1));
  auto file = openOrFail(path, OpenMode::ReadOnly);
  ASSERT_TRUE(file);
  const std::array<std::uint8_t, 1> byte = {9};
  Status written = file->writeAt(0, byte);
  ASSERT_FALSE(written.ok());
  // EBADF is what POSIX gives for writing to a descriptor opened for reading only, so the refusal
  // comes with the system's own number.
  EXPECT_EQ(written.error().number, EBADF);
  EXPECT_EQ(readWholeFile(path), Bytes(40, 1));
}

TEST_F(PosixFileSystemTest, RemoveExistsAndInfo) {
  const std::string path = folder.file("f");
  // A missing file is a successful answer of false here, whereas remove and info report it as an
  // error.
  EXPECT_EQ(fs.exists(path).value(), false);
  Status missing = fs.remove(path);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().number, ENOENT);

  writeWholeFile(path, Bytes(240, 0x20));
  EXPECT_EQ(fs.exists(path).value(), true);
  Result<FileInfo> info = fs.info(path);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.value().size, 240);
  const auto age = std::chrono::system_clock::now() - info.value().lastModified;
  // The difference is taken without its sign and with a wide margin, so small disagreement between
  // the file's time stamp and the clock does not fail the test.
  EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));

  ASSERT_TRUE(fs.remove(path).ok());
  EXPECT_EQ(fs.exists(path).value(), false);
  EXPECT_FALSE(fs.info(path).ok());
}

TEST_F(PosixFileSystemTest, SyncFolderOfAPathAndOfABareName) {
  // The argument is the path of a file, and the folder holding it is what gets synced. DATA.ZRV is
  // never created, so the file itself need not exist.
  EXPECT_TRUE(fs.syncFolder(folder.file("DATA.ZRV")).ok());
  EXPECT_TRUE(fs.syncFolder("DATA.ZRV").ok()); // the current folder
  Status missing = fs.syncFolder(folder.file("no-such-folder/DATA.ZRV"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().number, ENOENT);
}

// Only regular files are opened, and what is no regular file is refused at once: a pipe with
// no writer would otherwise hold the open forever, and a device could be set going.
TEST_F(PosixFileSystemTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string pipe = folder.file("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string dir = folder.file("dir");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string link = folder.file("link-to-dir");
  ASSERT_EQ(::symlink(dir.c_str(), link.c_str()), 0);
  // The explicit std::string keeps all the elements one type, which the braced list needs for its
  // type to be deduced.
  for (const std::string& path : {pipe, dir, link, std::string("/dev/null")}) {
    for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWriteExisting, OpenMode::CreateNew}) {
      SCOPED_TRACE(path + " mode " + std::to_string(static_cast<int>(mode)));
      Result<std::unique_ptr<RecordFile>> opened = fs.open(path, mode);
      ASSERT_FALSE(opened.ok());
      // Create-new must give this number too, although the name is already taken and a regular
      // file there would give EEXIST.
      EXPECT_EQ(opened.error().number, kErrorNotRegularFile);
    }
  }
}

// Readers share the file with each other and with the one writer; a second writer is refused;
// a change waits for the readers, and gives up after its patience instead of freezing.
TEST_F(PosixFileSystemTest, ReadersShareOneWriterExcludesAndChangesWaitForReaders) {
  const std::string path = folder.file("f");
  writeWholeFile(path, Bytes(40, 1));
  PosixFileSystem impatient(std::chrono::milliseconds(50));
  auto writer = openOrFail(path, OpenMode::ReadWriteExisting);
  ASSERT_TRUE(writer);
  Result<std::unique_ptr<RecordFile>> second = impatient.open(path, OpenMode::ReadWriteExisting);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().number, kErrorOpenElsewhere);

  // The first writer is still open here, so these two opens also show that a writer does not keep
  // readers out.
  auto reader1 = openOrFail(path, OpenMode::ReadOnly);
  auto reader2 = openOrFail(path, OpenMode::ReadOnly);
  ASSERT_TRUE(reader1 && reader2);
  {
    // The window's own writer, on the impatient file system, cannot change while they read.
    writer.reset();
    // This works only because the first writer was reset just above. The two readers remain open,
    // and they block the change but not the open.
    Result<std::unique_ptr<RecordFile>> opened = impatient.open(path, OpenMode::ReadWriteExisting);
    ASSERT_TRUE(opened.ok());
    Status change = opened.value()->beginChange();
    ASSERT_FALSE(change.ok());
    EXPECT_EQ(change.error().number, kErrorFileBusy);
    reader1.reset();
    reader2.reset();
    // The change stays begun until endChange below, and that is what makes the next read-only open
    // run out of its 50 ms.
    ASSERT_TRUE(opened.value()->beginChange().ok());
    // While it changes, a reader waits, and an impatient one gives up.
    // Its message is a reader's: it was going to write nothing.
    Result<std::unique_ptr<RecordFile>> waiting = impatient.open(path, OpenMode::ReadOnly);
    ASSERT_FALSE(waiting.ok());
    EXPECT_EQ(waiting.error().number, kErrorFileBusy);
    EXPECT_EQ(waiting.error().text, path + " is being changed by another program; try again");
    opened.value()->endChange();
    EXPECT_TRUE(impatient.open(path, OpenMode::ReadOnly).ok());
  }
}

// A writer that waits for another's writer's lock gets the file as soon as the other closes
// it, and is refused with kErrorOpenElsewhere when its patience ends first.
TEST_F(PosixFileSystemTest, APatientWriterWaitsForTheOtherWriter) {
  const std::string path = folder.file("f");
  writeWholeFile(path, Bytes(40, 1));
  PosixFileSystem patient(std::chrono::milliseconds(3000), WriterWait::Patient);
  PosixFileSystem brief(std::chrono::milliseconds(50), WriterWait::Patient);
  auto first = openOrFail(path, OpenMode::ReadWriteExisting);
  ASSERT_TRUE(first);
  // Nobody closes the first handle during these 50 ms, so the wait must end in a refusal.
  Result<std::unique_ptr<RecordFile>> refused = brief.open(path, OpenMode::ReadWriteExisting);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().number, kErrorOpenElsewhere);
  // The close comes after about 100 ms, well within the 3000 ms the patient open allows. The
  // thread holds first by reference, so the test leaves that handle alone until join.
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.reset();
  });
  EXPECT_TRUE(patient.open(path, OpenMode::ReadWriteExisting).ok());
  closer.join();
}

// A change is made only while the name the file was opened by still stands for it.
TEST_F(PosixFileSystemTest, AChangeIsRefusedOnceTheNameStandsForAnotherFile) {
  const std::string path = folder.file("P.ZRV");
  const std::string other = folder.file("other");
  writeWholeFile(path, Bytes(40, 1));
  writeWholeFile(other, Bytes(40, 2));
  auto file = openOrFail(path, OpenMode::ReadWriteExisting);
  ASSERT_TRUE(file);
  // A change that succeeds first shows that the later refusal comes from the rename and not from
  // the handle.
  ASSERT_TRUE(file->beginChange().ok());
  file->endChange();
  // The rename puts the other file under this name, while the open handle still refers to the file
  // that had it before.
  ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
  Status change = file->beginChange();
  ASSERT_FALSE(change.ok());
  EXPECT_EQ(change.error().number, kErrorFileReplaced);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  // A name that stands for no file at all is refused with the same number as one that stands for a
  // different file.
  EXPECT_EQ(file->beginChange().error().number, kErrorFileReplaced);
}

} // namespace
} // namespace zarvo
