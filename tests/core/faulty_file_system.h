// A file system that makes a chosen call fail, for the tests of the portfolio operations.
//
// It passes every call on to another file system (the real one, on a temporary folder) and
// logs it. Armed with a call kind and a count, it lets the n-th call of that kind since the
// log was last cleared fail instead, with an injected error, the way a full disk or a
// vanished drive would make it fail. A failing write can first write part of its data, as a
// disk filling up half-way through does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/file_system.h"

namespace zarvo {

enum class FsCall {
  Exists,
  Open,
  Remove,
  SyncFolder,
  Info,
  Read,
  Write,
  Length,
  Truncate,
  Sync,
  Lock,
};

inline const char* fsCallName(FsCall call) {
  switch (call) {
  case FsCall::Exists:
    return "exists";
  case FsCall::Open:
    return "open";
  case FsCall::Remove:
    return "remove";
  case FsCall::SyncFolder:
    return "syncFolder";
  case FsCall::Info:
    return "info";
  case FsCall::Read:
    return "read";
  case FsCall::Write:
    return "write";
  case FsCall::Length:
    return "length";
  case FsCall::Truncate:
    return "truncate";
  case FsCall::Sync:
    return "sync";
  case FsCall::Lock:
    return "lock";
  }
  return "?";
}

inline constexpr FsCall kAllFsCalls[] = {
    FsCall::Exists,   FsCall::Open, FsCall::Remove, FsCall::SyncFolder,
    FsCall::Info,     FsCall::Read, FsCall::Write,  FsCall::Length,
    FsCall::Truncate, FsCall::Sync, FsCall::Lock,
};

struct FsCallRecord {
  FsCall call;
  std::string path;
  std::int64_t offset = 0; // reads and writes
  std::size_t size = 0;    // reads and writes: bytes asked for
  bool failed = false;
};

class FaultyFileSystem final : public FileSystem {
public:
  explicit FaultyFileSystem(FileSystem& inner) : m_inner(inner) {}

  static Error injectedError() { return Error{5, "injected failure"}; }

  // The nth call of this kind (1 for the first) counted since the last clearLog() fails.
  // Several calls can be armed; each fails once.
  void failNth(FsCall call, int nth) { m_armed.push_back({call, nth}); }
  // A failing write writes this many bytes of its data before it fails.
  void setPartialWrite(std::size_t bytes) { m_partialWrite = bytes; }
  // Only the first failing write writes part of its data; the later ones write nothing.
  void setPartialFirstWrite(std::size_t bytes) {
    m_partialWrite = bytes;
    m_partialOnce = true;
  }

  void clearLog() {
    m_log.clear();
    m_armed.clear();
    m_partialWrite = 0;
    m_partialOnce = false;
    m_beforeCall = nullptr;
  }
  const std::vector<FsCallRecord>& log() const { return m_log; }
  int count(FsCall call) const {
    int n = 0;
    for (const FsCallRecord& record : m_log) {
      n += record.call == call ? 1 : 0;
    }
    return n;
  }
  // The log index of the first call that was made to fail, if one was.
  std::optional<std::size_t> faultIndex() const {
    for (std::size_t i = 0; i < m_log.size(); ++i) {
      if (m_log[i].failed) {
        return i;
      }
    }
    return std::nullopt;
  }

  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override;
  Status remove(const std::string& path) override {
    if (enter(FsCall::Remove, path)) {
      return injectedError();
    }
    return m_inner.remove(path);
  }
  Status syncFolder(const std::string& path) override {
    if (enter(FsCall::SyncFolder, path)) {
      return injectedError();
    }
    return m_inner.syncFolder(path);
  }
  Result<FileInfo> info(const std::string& path) override {
    if (enter(FsCall::Info, path)) {
      return injectedError();
    }
    return m_inner.info(path);
  }
  Result<bool> exists(const std::string& path) override {
    if (enter(FsCall::Exists, path)) {
      return injectedError();
    }
    return m_inner.exists(path);
  }

  // Runs before every call, with the call's kind and its count since the last clearLog():
  // another program acting in the middle of an operation.
  void setBeforeCall(std::function<void(FsCall, int nth)> hook) { m_beforeCall = std::move(hook); }

  // Logs a call and tells whether it is to fail.
  bool enter(FsCall call, const std::string& path, std::int64_t offset = 0, std::size_t size = 0) {
    FsCallRecord record{call, path, offset, size, false};
    const int nth = count(call) + 1;
    if (m_beforeCall) {
      m_beforeCall(call, nth);
    }
    for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
      if (it->first == call && it->second == nth) {
        record.failed = true;
        m_armed.erase(it);
        break;
      }
    }
    m_log.push_back(record);
    return record.failed;
  }
  // How much of its data the failing write writes before it fails.
  std::size_t takePartialWrite() {
    const std::size_t bytes = m_partialWrite;
    if (m_partialOnce) {
      m_partialWrite = 0;
    }
    return bytes;
  }

private:
  FileSystem& m_inner;
  std::vector<FsCallRecord> m_log;
  std::vector<std::pair<FsCall, int>> m_armed;
  std::size_t m_partialWrite = 0;
  bool m_partialOnce = false;
  std::function<void(FsCall, int)> m_beforeCall;
};

class FaultyRecordFile final : public RecordFile {
public:
  FaultyRecordFile(FaultyFileSystem& owner, std::unique_ptr<RecordFile> inner, std::string path)
      : m_owner(owner), m_inner(std::move(inner)), m_path(std::move(path)) {}

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (m_owner.enter(FsCall::Read, m_path, offset, bytes.size())) {
      return FaultyFileSystem::injectedError();
    }
    return m_inner->readAt(offset, bytes);
  }
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (m_owner.enter(FsCall::Write, m_path, offset, bytes.size())) {
      const std::size_t partial = std::min(m_owner.takePartialWrite(), bytes.size());
      if (partial > 0) {
        (void)m_inner->writeAt(offset, bytes.first(partial));
      }
      return FaultyFileSystem::injectedError();
    }
    return m_inner->writeAt(offset, bytes);
  }
  Result<std::int64_t> length() override {
    if (m_owner.enter(FsCall::Length, m_path)) {
      return FaultyFileSystem::injectedError();
    }
    return m_inner->length();
  }
  Status truncate(std::int64_t newLength) override {
    if (m_owner.enter(FsCall::Truncate, m_path, newLength)) {
      return FaultyFileSystem::injectedError();
    }
    return m_inner->truncate(newLength);
  }
  Status sync() override {
    if (m_owner.enter(FsCall::Sync, m_path)) {
      return FaultyFileSystem::injectedError();
    }
    return m_inner->sync();
  }
  Status beginChange() override {
    if (m_owner.enter(FsCall::Lock, m_path)) {
      return FaultyFileSystem::injectedError();
    }
    return m_inner->beginChange();
  }
  void endChange() override { m_inner->endChange(); }
  Status checkStillNamed() override { return m_inner->checkStillNamed(); }
  Status changesPossible() override { return m_inner->changesPossible(); }
  void dropCachedBytes() override { m_inner->dropCachedBytes(); }

private:
  FaultyFileSystem& m_owner;
  std::unique_ptr<RecordFile> m_inner;
  std::string m_path;
};

inline Result<std::unique_ptr<RecordFile>> FaultyFileSystem::open(const std::string& path,
                                                                  OpenMode mode) {
  if (enter(FsCall::Open, path)) {
    return injectedError();
  }
  Result<std::unique_ptr<RecordFile>> opened = m_inner.open(path, mode);
  if (!opened.ok()) {
    return opened;
  }
  return std::unique_ptr<RecordFile>(
      std::make_unique<FaultyRecordFile>(*this, std::move(opened.value()), path));
}

} // namespace zarvo
