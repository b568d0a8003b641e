// The shortest decimal text that reads back to the same number, written straight into a
// buffer.
//
// zrvtool writes every amount of a portfolio this way (its JSON and CSV, the price column of
// the total value), and an export writes several million of them. The general shortest
// conversion searches the digits of any binary value; the amounts of a portfolio are nearly
// all money, values that 0 to 3 decimals write exactly. So the value is first scaled by 1, 10,
// 100 and 1000 and rounded to a whole number, and the first of those that reads back to the
// same number is written with a point; only a value that none of them gives (a third of a
// cent, an average) takes the general conversion: for a double below 2^53 one of our own (the
// interval of decimals that read back, scaled once by a power of ten), else to_chars'. The
// text is byte for byte what std::to_chars(first, last, value) writes: the same digits, and
// the same choice of the plain or the exponent form (1e+05 for 100000, where the exponent form
// is shorter), which is why whole numbers with five or more trailing zeros also go the general
// way. A run over every one of the 2^32 floats and over billions of doubles holds both to that
// (the tool zarvo_shortest_check in bench/).
#pragma once

#include <cstddef>

namespace zarvo {

// Room for the longest text either form writes ("-1.2345678901234567e-308" and a margin).
inline constexpr std::size_t kShortestDecimalRoom = 32;

// Writes the text at out, which has room for kShortestDecimalRoom characters, and returns the
// end. Infinities and NaN are written as to_chars writes them.
char* writeShortest(char* out, float value);
char* writeShortest(char* out, double value);

// The plain form alone, as std::to_chars(first, last, value, std::chars_format::fixed) writes
// it: 100000 stays "100000", and a large float gets all its digits, so out needs room for
// kShortestFixedRoom characters.
inline constexpr std::size_t kShortestFixedRoom = 48;
char* writeShortestFixed(char* out, float value);

} // namespace zarvo
