// The piece of output a command writes into before it goes out, for the commands that write a
// line or more for every card of the file (export, value).
//
// Text is written straight into the piece's own bytes: a writer asks for room for the most a
// card can take, writes its fragments, digits and numbers at a pointer, and hands back where it
// stopped. When the piece holds a full block it goes to the stream, so the memory of a command
// stays the same whatever the size of the file, and no text of a card is ever a string of its
// own.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace zarvo::cli {

class OutputPiece {
public:
  // The block that goes out at once, and the most one call of room() may ask for.
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::size_t kMostRoom = 64 * 1024;

  explicit OutputPiece(std::ostream& out)
      : m_out(out), m_bytes(new char[kBlock + kMostRoom]), m_end(m_bytes.get()) {}
  OutputPiece(const OutputPiece&) = delete;
  OutputPiece& operator=(const OutputPiece&) = delete;
  ~OutputPiece() { flush(); }

  // Where to write at most size bytes (size at most kMostRoom); done() says where it ended.
  char* room(std::size_t size) {
    (void)size;
    if (m_end - m_bytes.get() >= static_cast<std::ptrdiff_t>(kBlock)) {
      flush();
    }
    return m_end;
  }
  void done(char* end) { m_end = end; }

  void append(std::string_view text) {
    if (text.size() > kMostRoom) {
      flush();
      m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
      return;
    }
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    done(at + text.size());
  }

  void flush() {
    m_out.write(m_bytes.get(), m_end - m_bytes.get());
    m_end = m_bytes.get();
  }

private:
  std::ostream& m_out;
  std::unique_ptr<char[]> m_bytes;
  char* m_end;
};

// Appends a fragment known when compiled (a key and its punctuation) at at.
template <std::size_t N> char* put(char* at, const char (&fragment)[N]) {
  std::memcpy(at, fragment, N - 1);
  return at + N - 1;
}
inline char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

} // namespace zarvo::cli
