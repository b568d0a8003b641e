// The two digits of every number below 100, and whole numbers written with them: the number
// texts of the exports, the total value's rows and the shortest decimals all write their
// digits two at a time, which halves the divisions, from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zarvo {

inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t value = 0; value < 100; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}();

// The two digits of value (below 100) at at; gives where they end.
inline char* putDigitPair(char* at, std::uint64_t value) {
  std::memcpy(at, kDigitPairs.data() + 2 * value, 2);
  return at + 2;
}

// The digits of value ending at end, two at a time from the last; gives where they start.
inline char* putDigitsBefore(char* end, std::uint64_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

} // namespace zarvo
