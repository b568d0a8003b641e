// Text read from a stream piece by piece, with the place of the next byte.
//
// An import may read a few hundred megabytes; holding them whole, and every field of them
// besides, made its memory many times the input's. The readers of CSV and JSON take the
// text a byte at a time from here instead, and only a piece of it is in memory at once.
// Places are lines and columns counted from 1, the columns in characters (UTF-8 continuation
// bytes count with their lead byte); CR LF, LF and a lone CR each end a line, so a place is
// where an editor shows it whatever the line ends.
#pragma once

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

namespace zarvo::cli {

struct TextPosition {
  int line = 1;
  int column = 1;
};

class TextSource {
public:
  explicit TextSource(std::istream& in, std::size_t pieceSize = 64 * 1024);

  bool atEnd() { return m_pos == m_end && !fill(); }
  // The next byte; only when not atEnd().
  char peek() const { return m_buffer[m_pos]; }
  bool peekIs(char c) { return !atEnd() && peek() == c; }
  char take();
  // Up to count bytes from the next on, without taking them.
  std::string_view lookAhead(std::size_t count);
  TextPosition position() const { return m_at; }
  // Whether the stream failed to give more (a read error rather than its end).
  bool readFailed() const { return m_readFailed; }

private:
  bool fill();

  std::istream& m_in;
  std::vector<char> m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_end = 0;
  TextPosition m_at;
  bool m_afterCr = false;
  bool m_readFailed = false;
};

} // namespace zarvo::cli
