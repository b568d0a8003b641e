/*
 * Hands a stream to its reader byte by byte through one buffer of fixed size: atEnd() and
 * lookAhead() refill it through fill(), while take() moves on and keeps the line and column.
 */
#include "cli/text_source.h"

#include <cstring>

namespace zarvo::cli {

TextSource::TextSource(std::istream& in, std::size_t pieceSize) : m_in(in), m_buffer(pieceSize) {}

bool TextSource::fill() {
  // What is not taken yet moves to the front, so that a look ahead can span two pieces.
  const std::size_t kept = m_end - m_pos;
  if (kept > 0 && m_pos > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, kept);
  }
  m_pos = 0;
  m_end = kept;
  if (m_readFailed || !m_in.good()) {
    return m_end > m_pos;
  }
  m_in.read(m_buffer.data() + m_end, static_cast<std::streamsize>(m_buffer.size() - m_end));
  m_end += static_cast<std::size_t>(m_in.gcount());
  if (m_in.bad()) {
    m_readFailed = true;
  }
  return m_end > m_pos;
}

char TextSource::take() {
  const char c = m_buffer[m_pos++];
  if (c == '\n') {
    // The line feed of a CR LF counts no second line, its CR having counted one.
    if (!m_afterCr) {
      ++m_at.line;
      m_at.column = 1;
    }
  } else if (c == '\r') {
    ++m_at.line;
    m_at.column = 1;
  } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
    ++m_at.column;
  }
  m_afterCr = c == '\r';
  return c;
}

std::string_view TextSource::lookAhead(std::size_t count) {
  // Refills once at most, so fewer than count bytes come back near the end or when count exceeds
  // the buffer.
  if (m_end - m_pos < count) {
    fill();
  }
  const std::size_t available = m_end - m_pos;
  return std::string_view(m_buffer.data() + m_pos, available < count ? available : count);
}

} // namespace zarvo::cli
