// A record file that reads ahead: the walks over a portfolio read every card's head record and
// then its seven records, one positioned read each, so a walk over 100,000 cards made some
// 200,000 system calls, which cost far more than the bytes they brought. This handle keeps one
// window of the file in memory and serves the reads that fall inside it from there; a walk
// then costs one system call per 64 KiB.
//
// Reads never see stale bytes of the program's own making: every write and every truncation
// through this handle drops the window first. What another process does to the file is seen
// as soon as the window is dropped; the owner of the handle calls dropCachedBytes() whenever
// that can have happened, which is whenever a lock is taken or given up and when the file is
// opened again. Between those moments the shared reader's lock keeps writers out, so the
// window holds what the file holds.
//
// Everything but reading goes straight through to the wrapped file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/file_system.h"

namespace zarvo {

class ReadAheadFile final : public RecordFile {
public:
  // The bytes kept in memory, read in one call.
  static constexpr std::size_t kWindowSize = 64 * 1024;
  // A read that does not follow on from the window before it (a card looked up on its own)
  // fills a window of this size only, from where it starts: copying 64 KiB for one card cost
  // five times its read.
  static constexpr std::size_t kFirstWindowSize = 512;
  // A window starts at the requested offset rounded down to this, the page size of the
  // systems the program runs on, so that the reads the kernel is given stay page-aligned.
  static constexpr std::int64_t kWindowAlignment = 4096;

  explicit ReadAheadFile(std::unique_ptr<RecordFile> file);

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  Result<std::int64_t> length() override;
  Status truncate(std::int64_t length) override;
  Status sync() override;

  // A change starts and ends with the window dropped: the lock it takes keeps every other
  // writer out, but not what they did before.
  Status beginChange() override;
  void endChange() override;
  Status checkStillNamed() override { return m_file->checkStillNamed(); }
  Status changesPossible() override { return m_file->changesPossible(); }

  // Forgets the window, so that the next read comes from the file.
  void dropCachedBytes() override;

  RecordFile& wrapped() { return *m_file; }

private:
  // Whether the window can answer a read of count bytes at offset in full: the bytes lie in
  // it, or it ends at the end of the file and holds everything from offset up to there.
  bool windowServes(std::int64_t offset, std::size_t count) const;
  Status fillWindow(std::int64_t offset, std::size_t count);

  std::unique_ptr<RecordFile> m_file;
  std::vector<std::uint8_t> m_window;
  std::int64_t m_windowStart = 0;
  std::size_t m_windowBytes = 0; // what the window holds; fewer than asked for at the file's end
  std::size_t m_windowAsked = 0; // how many bytes its read asked for
  bool m_windowValid = false;
};

} // namespace zarvo
