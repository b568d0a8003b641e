// A file system held in memory, for the fuzz targets.
//
// A fuzz target runs millions of inputs; going through the disk for each one would measure
// the disk, not the program. Files here behave as the machine's do where the portfolio
// operations care: a handle keeps reaching the file it opened after its name was removed,
// reads stop short at the end, and writes beyond the end lengthen the file. Only one program
// reaches them, so there is nothing to lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"

namespace zarvo::fuzzing {

using FileBytes = std::vector<std::uint8_t>;

// Files beyond this size are refused, as a full disk would refuse them; a damaged count must
// never make the program write gigabytes.
inline constexpr std::int64_t kMemoryDiskSize = std::int64_t{64} << 20;

inline Error noSuchFile() {
  return Error{2, "No such file or directory"};
}

class MemoryRecordFile final : public RecordFile {
public:
  MemoryRecordFile(std::shared_ptr<FileBytes> bytes, bool writable)
      : m_bytes(std::move(bytes)), m_writable(writable) {}

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset < 0) {
      return Error{22, "Invalid argument"};
    }
    const auto size = static_cast<std::int64_t>(m_bytes->size());
    if (offset >= size) {
      return std::size_t{0};
    }
    const auto n =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::ssize(bytes)));
    std::memcpy(bytes.data(), m_bytes->data() + offset, n);
    return n;
  }

  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (!m_writable) {
      return Error{9, "Bad file descriptor"};
    }
    if (offset < 0) {
      return Error{22, "Invalid argument"};
    }
    const std::int64_t end = offset + std::ssize(bytes);
    if (end > kMemoryDiskSize) {
      return Error{28, "No space left on device"};
    }
    if (end > std::ssize(*m_bytes)) {
      m_bytes->resize(static_cast<std::size_t>(end), 0);
    }
    std::copy(bytes.begin(), bytes.end(), m_bytes->begin() + offset);
    return okStatus();
  }

  Result<std::int64_t> length() override { return static_cast<std::int64_t>(m_bytes->size()); }

  Status truncate(std::int64_t length) override {
    if (!m_writable) {
      return Error{9, "Bad file descriptor"};
    }
    if (length < 0 || length > kMemoryDiskSize) {
      return Error{22, "Invalid argument"};
    }
    m_bytes->resize(static_cast<std::size_t>(length), 0);
    return okStatus();
  }

  Status sync() override { return okStatus(); }

private:
  std::shared_ptr<FileBytes> m_bytes;
  bool m_writable;
};

class MemoryFileSystem final : public FileSystem {
public:
  void put(const std::string& path, FileBytes bytes) {
    m_files[path] = std::make_shared<FileBytes>(std::move(bytes));
  }
  // The bytes now under path; nothing when no file has the name.
  const FileBytes* bytes(const std::string& path) const {
    const auto found = m_files.find(path);
    return found == m_files.end() ? nullptr : found->second.get();
  }

  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override {
    auto found = m_files.find(path);
    switch (mode) {
    case OpenMode::ReadWriteExisting:
    case OpenMode::ReadOnly:
    case OpenMode::ReadOnlyBrief:
      if (found == m_files.end()) {
        return noSuchFile();
      }
      break;
    case OpenMode::CreateNew:
      if (found != m_files.end()) {
        return Error{17, "File exists"};
      }
      found = m_files.emplace(path, std::make_shared<FileBytes>()).first;
      break;
    }
    return std::unique_ptr<RecordFile>(std::make_unique<MemoryRecordFile>(
        found->second, mode != OpenMode::ReadOnly && mode != OpenMode::ReadOnlyBrief));
  }

  Status remove(const std::string& path) override {
    if (m_files.erase(path) == 0) {
      return noSuchFile();
    }
    return okStatus();
  }

  Status syncFolder(const std::string&) override { return okStatus(); }

  Result<FileInfo> info(const std::string& path) override {
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
      return noSuchFile();
    }
    FileInfo result;
    result.size = static_cast<std::int64_t>(found->second->size());
    return result;
  }

  Result<bool> exists(const std::string& path) override { return m_files.count(path) != 0; }

private:
  std::map<std::string, std::shared_ptr<FileBytes>> m_files;
};

} // namespace zarvo::fuzzing
