#include "core/posix_file_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

#include <sys/stat.h>

#include "core/portfolio_fixtures.h"

namespace zarvo {
namespace {

class PosixFileSystemTest : public ::testing::Test {
protected:
  std::unique_ptr<RecordFile> openOrFail(const std::string& path, OpenMode mode) {
    Result<std::unique_ptr<RecordFile>> opened = fs.open(path, mode);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().text);
    return opened.ok() ? std::move(opened.value()) : nullptr;
  }

  TempFolder folder;
  PosixFileSystem fs;
};

// Shrinking a portfolio puts a fresh copy in place of the file; a file the user made private
// must not come back readable by others.
TEST_F(PosixFileSystemTest, RenameOverAFileKeepsItsPermissions) {
  const std::string portfolio = folder.file("P.ZRV");
  const std::string copy = folder.file("P.ZR~");
  writeWholeFile(portfolio, Bytes(40, 0x41));
  writeWholeFile(copy, Bytes(40, 0x42));
  ASSERT_EQ(::chmod(portfolio.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(copy.c_str(), 0644), 0);
  ASSERT_TRUE(fs.rename(copy, portfolio).ok());
  struct stat info {};
  ASSERT_EQ(::stat(portfolio.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(readWholeFile(portfolio), Bytes(40, 0x42));
}

TEST_F(PosixFileSystemTest, ReadingAtTheEndIsShortNotAFailure) {
  const std::string path = folder.file("f");
  writeWholeFile(path, Bytes(50, 0x41));
  auto file = openOrFail(path, OpenMode::ReadOnly);
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 40> buffer{};
  Result<std::size_t> tail = file->readAt(40, buffer);
  ASSERT_TRUE(tail.ok());
  EXPECT_EQ(tail.value(), 10u);
  Result<std::size_t> beyond = file->readAt(400, buffer);
  ASSERT_TRUE(beyond.ok());
  EXPECT_EQ(beyond.value(), 0u);
}

TEST_F(PosixFileSystemTest, WritingBeyondTheEndLengthensAndTruncateCuts) {
  const std::string path = folder.file("f");
  auto file = openOrFail(path, OpenMode::ReadWriteCreate);
  ASSERT_TRUE(file);
  const std::array<std::uint8_t, 3> bytes = {1, 2, 3};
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
      {"read-write-create on a missing file", OpenMode::ReadWriteCreate, false, true, 0},
      {"read-write-create keeps a file", OpenMode::ReadWriteCreate, true, true, 5},
      {"read-write-existing on a missing file", OpenMode::ReadWriteExisting, false, false, -1},
      {"read-write-existing keeps a file", OpenMode::ReadWriteExisting, true, true, 5},
      {"read-only on a missing file", OpenMode::ReadOnly, false, false, -1},
      {"create-empty cuts a file", OpenMode::CreateEmpty, true, true, 0},
      {"create-empty on a missing file", OpenMode::CreateEmpty, false, true, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.file("f" + std::to_string(n++));
    if (c.existsBefore) {
      writeWholeFile(path, Bytes(5, 7));
    }
    Result<std::unique_ptr<RecordFile>> opened = fs.open(path, c.mode);
    EXPECT_EQ(opened.ok(), c.opens);
    if (!opened.ok()) {
      EXPECT_EQ(opened.error().number, ENOENT);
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
  EXPECT_EQ(written.error().number, EBADF);
  EXPECT_EQ(readWholeFile(path), Bytes(40, 1));
}

TEST_F(PosixFileSystemTest, RenameReplacesTheTargetInOneStep) {
  const std::string from = folder.file("copy~");
  const std::string to = folder.file("DATA");
  writeWholeFile(from, Bytes(3, 1));
  writeWholeFile(to, Bytes(9, 2));
  ASSERT_TRUE(fs.rename(from, to).ok());
  EXPECT_EQ(readWholeFile(to), Bytes(3, 1));
  EXPECT_EQ(fs.exists(from).value(), false);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"DATA"});
}

TEST_F(PosixFileSystemTest, RemoveExistsAndInfo) {
  const std::string path = folder.file("f");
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
  EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));

  ASSERT_TRUE(fs.remove(path).ok());
  EXPECT_EQ(fs.exists(path).value(), false);
  EXPECT_FALSE(fs.info(path).ok());
}

TEST_F(PosixFileSystemTest, SyncFolderOfAPathAndOfABareName) {
  EXPECT_TRUE(fs.syncFolder(folder.file("DATA.ZRV")).ok());
  EXPECT_TRUE(fs.syncFolder("DATA.ZRV").ok()); // the current folder
  Status missing = fs.syncFolder(folder.file("no-such-folder/DATA.ZRV"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().number, ENOENT);
}

} // namespace
} // namespace zarvo
