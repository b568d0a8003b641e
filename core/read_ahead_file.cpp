#include "core/read_ahead_file.h"

#include <algorithm>
#include <utility>

namespace zarvo {

ReadAheadFile::ReadAheadFile(std::unique_ptr<RecordFile> file) : m_file(std::move(file)) {}

bool ReadAheadFile::windowServes(std::int64_t offset, std::size_t count) const {
  if (!m_windowValid || offset < m_windowStart) {
    return false;
  }
  const auto from = static_cast<std::uint64_t>(offset - m_windowStart);
  if (from + count <= m_windowBytes) {
    return true;
  }
  // A window that came back short ends at the end of the file: what lies beyond is nothing.
  return m_windowBytes < m_windowAsked && from <= m_windowAsked;
}

Status ReadAheadFile::fillWindow(std::int64_t offset, std::size_t count) {
  // A walk reads on where the window before ended, and gets the whole window; anything else
  // gets a small one, just large enough for what it asks.
  const bool followsOn =
      m_windowValid && offset >= m_windowStart &&
      offset <= m_windowStart + static_cast<std::int64_t>(m_windowBytes) + kWindowAlignment;
  m_windowValid = false;
  m_window.resize(kWindowSize);
  const std::int64_t start = followsOn ? offset - offset % kWindowAlignment : offset;
  const std::size_t needed = static_cast<std::size_t>(offset - start) + count;
  const std::size_t asked = followsOn ? kWindowSize : std::max(kFirstWindowSize, needed);
  Result<std::size_t> got =
      m_file->readAt(start, std::span<std::uint8_t>(m_window).first(std::min(asked, kWindowSize)));
  if (!got.ok()) {
    return got.error();
  }
  m_windowStart = start;
  m_windowBytes = got.value();
  m_windowAsked = std::min(asked, kWindowSize);
  m_windowValid = true;
  return okStatus();
}

Result<std::size_t> ReadAheadFile::readAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  // A walk's read, wholly inside the window, first and with nothing else asked.
  if (m_windowValid && offset >= m_windowStart &&
      static_cast<std::uint64_t>(offset - m_windowStart) + bytes.size() <= m_windowBytes) {
    std::copy_n(m_window.begin() + (offset - m_windowStart), bytes.size(), bytes.begin());
    return bytes.size();
  }
  // A read the window could not hold in one piece, or at a place no file has, gains nothing
  // from the window and goes straight through.
  const std::int64_t alignmentSlack = offset >= 0 ? offset % kWindowAlignment : 0;
  if (offset < 0 || bytes.size() > kWindowSize - static_cast<std::size_t>(alignmentSlack)) {
    return m_file->readAt(offset, bytes);
  }
  if (!windowServes(offset, bytes.size())) {
    Status filled = fillWindow(offset, bytes.size());
    if (!filled.ok()) {
      return filled.error();
    }
  }
  const auto from = static_cast<std::size_t>(offset - m_windowStart);
  const std::size_t count = from < m_windowBytes ? std::min(bytes.size(), m_windowBytes - from) : 0;
  std::copy_n(m_window.begin() + static_cast<std::ptrdiff_t>(from), count, bytes.begin());
  return count;
}

Status ReadAheadFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  dropCachedBytes();
  return m_file->writeAt(offset, bytes);
}

Result<std::int64_t> ReadAheadFile::length() {
  return m_file->length();
}

Status ReadAheadFile::truncate(std::int64_t length) {
  dropCachedBytes();
  return m_file->truncate(length);
}

Status ReadAheadFile::sync() {
  return m_file->sync();
}

Status ReadAheadFile::beginChange() {
  dropCachedBytes();
  return m_file->beginChange();
}

void ReadAheadFile::endChange() {
  m_file->endChange();
  dropCachedBytes();
}

void ReadAheadFile::dropCachedBytes() {
  m_windowValid = false;
  m_windowBytes = 0;
}

} // namespace zarvo
