// A record file that reads ahead: the walks over a portfolio read every card's head record and
// then its seven records, one positioned read each, so a walk over 100,000 cards made some
// 200,000 system calls, which cost far more than the bytes they brought. This handle keeps one
// window of the file in memory and serves the reads that fall inside it from there; a walk
// then costs one system call per window.
//
// A walk also has the windows after the current one read on a thread of its own while it works
// through the current one, so that the kernel's copy of the file is not made on the walk's
// thread: once a window is filled that follows on from a whole one before it, a reader thread
// fills the windows that follow, up to a ring of them, and the walk moves on to the next one
// when it gets there (waiting for it if it is not in yet). The reader is woken once for half a
// ring, not for every window. A card looked up on its own never starts the thread; it is
// started at the first walk and ends with the handle. The wrapped file is never used by two
// threads at once: everything else the handle does first stops the reader and waits for the
// read under way. A read ahead that fails is forgotten: the window is read again when it is
// asked for, so a failure is reported by the read that needs those bytes, as it is without
// reading ahead.
//
// Reads never see stale bytes of the program's own making: every write and every truncation
// through this handle drops the window, and those read ahead, first. What another process
// does to the file is seen as soon as the window is dropped; the owner of the handle calls
// dropCachedBytes() whenever that can have happened, which is whenever a lock is taken or given
// up and when the file is opened again. Between those moments the shared reader's lock keeps
// writers out, so every window holds what the file holds.
//
// Everything but reading goes straight through to the wrapped file.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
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
  ~ReadAheadFile() override;
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  Result<std::int64_t> length() override;
  Status truncate(std::int64_t length) override;
  Status sync() override;

  // A change starts and ends with the window dropped: the lock it takes keeps every other
  // writer out, but not what they did before.
  Status beginChange() override;
  void endChange() override;
  Status checkStillNamed() override;
  Status changesPossible() override;

  // Forgets the window and the one read ahead, so that the next read comes from the file.
  void dropCachedBytes() override;

private:
  // What one read of the file into a buffer brought.
  struct Window {
    std::vector<std::uint8_t> bytes;
    std::int64_t start = 0;
    std::size_t held = 0;  // what the window holds; fewer than asked for at the file's end
    std::size_t asked = 0; // how many bytes its read asked for
    bool valid = false;

    // Whether the window can answer a read of count bytes at offset in full: the bytes lie
    // in it, or it ends at the end of the file and holds everything from offset up to there.
    bool serves(std::int64_t offset, std::size_t count) const;
  };
  // The windows a walk goes round: the current one and those read ahead of it, in order.
  // Sixteen of 64 KiB measured faster than fewer or larger ones: the reader then writes into
  // memory the walk read long before, not into what is still in the walk's cache.
  static constexpr std::size_t kRingWindows = 16;

  Status fillWindow(std::int64_t offset, std::size_t count);
  // Moves on to the next window read ahead, if it holds what is asked for.
  bool takeWindowReadAhead(std::int64_t offset, std::size_t count);
  void startReadingAhead();
  // Ends the reading ahead and waits for the read under way, so that the wrapped file is
  // free. forget: the windows read ahead go too, as the file may have changed since.
  void stopReadingAhead(bool forget);
  void readAheadLoop();

  std::unique_ptr<RecordFile> m_file;
  std::array<Window, kRingWindows> m_ring;
  // The window reads are served from: m_ring[m_current]. The reader thread never touches it.
  std::size_t m_current = 0; // changed under m_mutex, by the caller's thread only
  Window* m_window = &m_ring[0];

  // The reader thread fills the windows after the current one, one after the other, until
  // the ring is full, the file ends, a read fails or the caller's thread stops it.
  std::thread m_reader;
  bool m_readerFailedToStart = false;
  std::mutex m_mutex;
  std::condition_variable m_readerWakes;
  std::condition_variable m_windowIn;
  // All guarded by m_mutex.
  std::size_t m_aheadCount = 0; // windows read ahead and not yet taken
  std::int64_t m_nextStart = 0; // where the next window read ahead begins
  bool m_readingAhead = false;  // the reader may read on
  bool m_readerInFile = false;  // the reader is in a read of the wrapped file
  bool m_readerResting = false; // the ring was full: the reader waits until half is free
  bool m_readerStops = false;
};

} // namespace zarvo
