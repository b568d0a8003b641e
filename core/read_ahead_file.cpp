#include "core/read_ahead_file.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace zarvo {

ReadAheadFile::ReadAheadFile(std::unique_ptr<RecordFile> file) : m_file(std::move(file)) {}

ReadAheadFile::~ReadAheadFile() {
  if (m_reader.joinable()) {
    {
      const std::lock_guard lock(m_mutex);
      m_readingAhead = false;
      m_readerStops = true;
    }
    m_readerWakes.notify_one();
    m_reader.join();
  }
}

bool ReadAheadFile::Window::serves(std::int64_t offset, std::size_t count) const {
  if (!valid || offset < start) {
    return false;
  }
  const auto from = static_cast<std::uint64_t>(offset - start);
  if (from + count <= held) {
    return true;
  }
  // A window that came back short ends at the end of the file: what lies beyond is nothing.
  return held < asked && from <= asked;
}

Status ReadAheadFile::fillWindow(std::int64_t offset, std::size_t count) {
  // A walk reads on where the window before ended, and gets the whole window; anything else
  // gets a small one, just large enough for what it asks.
  Window& window = *m_window;
  const bool followsOn =
      window.valid && offset >= window.start &&
      offset <= window.start + static_cast<std::int64_t>(window.held) + kWindowAlignment;
  if (followsOn && takeWindowReadAhead(offset, count)) {
    return okStatus();
  }
  // Read on from a whole window, it is a walk: the windows after it are read ahead.
  const bool walking = followsOn && window.asked == kWindowSize;
  stopReadingAhead(true);
  window.valid = false;
  window.bytes.resize(kWindowSize);
  const std::int64_t start = followsOn ? offset - offset % kWindowAlignment : offset;
  const std::size_t needed = static_cast<std::size_t>(offset - start) + count;
  const std::size_t asked =
      std::min(followsOn ? kWindowSize : std::max(kFirstWindowSize, needed), kWindowSize);
  Result<std::size_t> got =
      m_file->readAt(start, std::span<std::uint8_t>(window.bytes).first(asked));
  if (!got.ok()) {
    return got.error();
  }
  window.start = start;
  window.held = got.value();
  window.asked = asked;
  window.valid = true;
  if (walking) {
    startReadingAhead();
  }
  return okStatus();
}

bool ReadAheadFile::takeWindowReadAhead(std::int64_t offset, std::size_t count) {
  if (!m_reader.joinable()) {
    return false;
  }
  bool wakeReader = false;
  {
    std::unique_lock lock(m_mutex);
    // A window the reader is reading is waited for. One it has not started on is read here:
    // on a busy machine the reader may not get a processor for a while, and the walk need
    // not wait for it.
    m_windowIn.wait(lock, [this] { return m_aheadCount > 0 || !m_readerInFile; });
    if (m_aheadCount == 0) {
      // Stopped here, so that the reader does not start on the window the walk reads now.
      m_readingAhead = false;
      return false;
    }
    const std::size_t next = (m_current + 1) % kRingWindows;
    if (!m_ring[next].serves(offset, count)) {
      return false;
    }
    m_current = next;
    --m_aheadCount;
    // The reader rests until half the ring is free again, so that it is woken once for
    // several windows and not for every one.
    if (m_readerResting && m_aheadCount <= (kRingWindows - 1) / 2) {
      m_readerResting = false;
      wakeReader = true;
    }
  }
  m_window = &m_ring[m_current];
  if (wakeReader) {
    m_readerWakes.notify_one();
  }
  return true;
}

void ReadAheadFile::startReadingAhead() {
  // A window that came back short ends at the end of the file: nothing follows it.
  if (m_readerFailedToStart || m_window->held < kWindowSize) {
    return;
  }
  for (Window& window : m_ring) {
    window.bytes.resize(kWindowSize);
  }
  {
    const std::lock_guard lock(m_mutex);
    m_aheadCount = 0;
    // The next window begins a page before this one ends: that is where the window of a read
    // that runs over this one's end starts.
    m_nextStart = m_window->start + static_cast<std::int64_t>(m_window->held) - kWindowAlignment;
    m_readingAhead = true;
    m_readerResting = false;
  }
  if (!m_reader.joinable()) {
    try {
      m_reader = std::thread([this] { readAheadLoop(); });
    } catch (const std::system_error&) {
      // No thread to be had: the walk reads every window itself, as a lone lookup does.
      m_readerFailedToStart = true;
      const std::lock_guard lock(m_mutex);
      m_readingAhead = false;
    }
    return;
  }
  m_readerWakes.notify_one();
}

void ReadAheadFile::stopReadingAhead(bool forget) {
  if (!m_reader.joinable()) {
    return;
  }
  std::unique_lock lock(m_mutex);
  m_readingAhead = false;
  m_windowIn.wait(lock, [this] { return !m_readerInFile; });
  if (forget) {
    m_aheadCount = 0;
  }
}

void ReadAheadFile::readAheadLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_readerWakes.wait(lock, [this] {
      return m_readerStops ||
             (m_readingAhead && !m_readerResting && m_aheadCount < kRingWindows - 1);
    });
    if (m_readerStops) {
      return;
    }
    Window& window = m_ring[(m_current + 1 + m_aheadCount) % kRingWindows];
    const std::int64_t start = m_nextStart;
    m_readerInFile = true;
    lock.unlock();
    const Result<std::size_t> got = m_file->readAt(start, window.bytes);
    lock.lock();
    m_readerInFile = false;
    // A window read while the caller's thread stopped the reader is still the file's: a stop
    // that forgets the windows forgets it too.
    if (!got.ok()) {
      // Not reported from here: the window is read again when it is asked for, and fails
      // there if it still fails.
      m_readingAhead = false;
    } else {
      window.start = start;
      window.held = got.value();
      window.asked = window.bytes.size();
      window.valid = true;
      ++m_aheadCount;
      if (window.held < window.asked) {
        m_readingAhead = false; // the end of the file
      } else {
        m_nextStart = start + static_cast<std::int64_t>(window.held) - kWindowAlignment;
      }
      m_readerResting = m_aheadCount == kRingWindows - 1;
    }
    m_windowIn.notify_one();
  }
}

Result<std::size_t> ReadAheadFile::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  // A walk's read, wholly inside the window, first and with nothing else asked.
  if (m_window->valid && offset >= m_window->start &&
      static_cast<std::uint64_t>(offset - m_window->start) + bytes.size() <= m_window->held) {
    std::copy_n(m_window->bytes.begin() + (offset - m_window->start), bytes.size(), bytes.begin());
    return bytes.size();
  }
  // A read the window could not hold in one piece, or at a place no file has, gains nothing
  // from the window and goes straight through.
  const std::int64_t alignmentSlack = offset >= 0 ? offset % kWindowAlignment : 0;
  if (offset < 0 || bytes.size() > kWindowSize - static_cast<std::size_t>(alignmentSlack)) {
    stopReadingAhead(false);
    return m_file->readAt(offset, bytes);
  }
  if (!m_window->serves(offset, bytes.size())) {
    Status filled = fillWindow(offset, bytes.size());
    if (!filled.ok()) {
      return filled.error();
    }
  }
  const auto from = static_cast<std::size_t>(offset - m_window->start);
  const std::size_t count =
      from < m_window->held ? std::min(bytes.size(), m_window->held - from) : 0;
  std::copy_n(m_window->bytes.begin() + static_cast<std::ptrdiff_t>(from), count, bytes.begin());
  return count;
}

Status ReadAheadFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  dropCachedBytes();
  return m_file->writeAt(offset, bytes);
}

Result<std::int64_t> ReadAheadFile::length() {
  stopReadingAhead(false);
  return m_file->length();
}

Status ReadAheadFile::truncate(std::int64_t length) {
  dropCachedBytes();
  return m_file->truncate(length);
}

Status ReadAheadFile::sync() {
  stopReadingAhead(false);
  return m_file->sync();
}

Status ReadAheadFile::beginChange() {
  dropCachedBytes();
  return m_file->beginChange();
}

void ReadAheadFile::endChange() {
  stopReadingAhead(false);
  m_file->endChange();
  dropCachedBytes();
}

Status ReadAheadFile::checkStillNamed() {
  stopReadingAhead(false);
  return m_file->checkStillNamed();
}

Status ReadAheadFile::changesPossible() {
  stopReadingAhead(false);
  return m_file->changesPossible();
}

void ReadAheadFile::dropCachedBytes() {
  stopReadingAhead(true);
  m_window->valid = false;
  m_window->held = 0;
}

} // namespace zarvo
