#include "core/shortest_decimal.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/digit_pairs.h"

namespace zarvo {
namespace {

constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};

// Where the exponent form is shorter for a whole number the scaled path would write:
// "1e+05" against "100000". With fewer trailing zeros the plain form is never longer.
constexpr std::uint64_t kExponentFormStart = 100000;

// Below this a float's last place is less than 1/8000 of it (2^-24 relative), and 1000 halves
// of it are less than one half: writeFewDecimalsAtOnce's bound for a float. For a double the
// same holds below 2^33 with room to spare.
constexpr double kFloatThousandths = 8192.0;

// The decimal digits of a whole number, two at a time from the last: the numbers written here
// are amounts of a few digits, for which counting the digits first costs as much as writing them.
char* writeWhole(char* out, std::uint64_t whole) {
  if (whole < 10) {
    *out = static_cast<char>('0' + whole);
    return out + 1;
  }
  int length = 2;
  for (std::uint64_t bound = 100; length < 20 && whole >= bound; bound *= 10) {
    ++length;
  }
  char* const end = out + length;
  putDigitsBefore(end, whole);
  return end;
}

// n / 10^decimals with a point, the fraction's leading zeros kept: 5 with 2 decimals "0.05".
// Each number of decimals divides by its own constant, which the compiler turns into a
// multiplication; a division by a power looked up at run time cost more than the digits.
char* writeScaled(char* out, std::uint64_t n, int decimals) {
  std::uint64_t whole = n;
  std::uint64_t fraction = 0;
  switch (decimals) {
  case 1:
    whole = n / 10;
    fraction = n % 10;
    break;
  case 2:
    whole = n / 100;
    fraction = n % 100;
    break;
  case 3:
    whole = n / 1000;
    fraction = n % 1000;
    break;
  default:
    return writeWhole(out, n);
  }
  out = writeWhole(out, whole);
  *out++ = '.';
  if (decimals == 1) {
    *out = static_cast<char>('0' + fraction);
    return out + 1;
  }
  if (decimals == 2) {
    std::memcpy(out, kDigitPairs.data() + 2 * fraction, 2);
    return out + 2;
  }
  *out = static_cast<char>('0' + fraction / 100);
  std::memcpy(out + 1, kDigitPairs.data() + 2 * (fraction % 100), 2);
  return out + 3;
}

// x rounded to a whole number, halves to even, for 0 <= x < 2^52: adding 2^52 leaves no
// bits for a fraction, so the sum is rounded as every sum is, and taking 2^52 off again is
// exact. The same as std::nearbyint in the default rounding, without the call into the
// library that the target's instruction set needs for it.
double roundedWhole(double x) {
  constexpr double kNoFraction = 4503599627370496.0; // 2^52
  return (x + kNoFraction) - kNoFraction;
}

// The few decimals of a value that has them, or nullptr. Number is float or double; the
// scaled value is exact in double for a float (24 + 10 bits), and for a double a rounding of
// the product only ever makes a candidate fail its read-back, never pass wrongly.
template <class Number>
char* writeFewDecimals(char* out, Number value, double limit, bool exponentForm) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude < limit)) {
    return nullptr;
  }
  for (int decimals = 0; decimals <= 3; ++decimals) {
    const double scaled = roundedWhole(magnitude * kScales[decimals]);
    // Reading the text back: the decimal n / 10^d rounded to the type. For a double the
    // division is that rounding; for a float the division's double lies on the same side of
    // every halfway point between two floats as the exact quotient (n / 10^d is never within
    // 2^-35 of one without being on it), so rounding it again gives the same float.
    if (static_cast<Number>(scaled / kScales[decimals]) != static_cast<Number>(magnitude)) {
      continue;
    }
    const auto n = static_cast<std::uint64_t>(scaled);
    if (exponentForm && decimals == 0 && n != 0 && n % kExponentFormStart == 0) {
      return nullptr;
    }
    if (std::signbit(value)) {
      *out++ = '-';
    }
    return writeScaled(out, n, decimals);
  }
  return nullptr;
}

// writeFewDecimals with one read-back instead of up to four, for a magnitude below
// kFloatThousandths for a float and below 2^33 for a double. Where d
// decimals read back as n, the value lies within half a unit of its last place of n / 10^d,
// so the value times 1000 lies within 1000 such halves of n * 10^(3 - d): below the bound
// that is less than one half, and the thousandths candidate is n * 10^(3 - d), whose quotient
// by 1000 is the same number as n / 10^d and reads back alike. So when the thousandths do not
// read back, no fewer decimals do either (an average, nearly always, goes on to the general
// conversion at once); when they do, the fewest decimals that read back are three less as many
// zeros as the thousandths end in, by the same argument the other way round. The text is the
// loop's.
template <class Number> char* writeFewDecimalsAtOnce(char* out, Number value, bool exponentForm) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const double scaled = roundedWhole(magnitude * 1000.0);
  if (static_cast<Number>(scaled / 1000.0) != static_cast<Number>(magnitude)) {
    return nullptr;
  }
  auto n = static_cast<std::uint64_t>(scaled);
  int decimals = 3;
  if (n == 0) {
    decimals = 0;
  } else {
    while (decimals > 0 && n % 10 == 0) {
      n /= 10;
      --decimals;
    }
  }
  if (exponentForm && decimals == 0 && n != 0 && n % kExponentFormStart == 0) {
    return nullptr;
  }
  if (std::signbit(value)) {
    *out++ = '-';
  }
  return writeScaled(out, n, decimals);
}

// The few decimals of a float, or nullptr: the one read-back where it suffices, else the loop.
char* writeFloatFewDecimals(char* out, float value, bool exponentForm) {
  if (std::fabs(value) < kFloatThousandths) {
    return writeFewDecimalsAtOnce(out, value, exponentForm);
  }
  // Below 2^24 every whole float is exact and no shorter whole number is the same float.
  return writeFewDecimals(out, value, 16777216.0, exponentForm);
}

// The shortest decimal of a double below 2^53, without the standard library's general search.
//
// A positive double is c * 2^q with a whole c. Every number in the interval of halfway points
// to its neighbours reads back to it (the ends too where c is even, as reading rounds to the
// even neighbour). With k the largest power with 10^k <= 2^q, that interval (as wide as 2^q,
// or 3/4 of it below a power of two) holds at least one multiple of 10^k and at most one of
// 10^(k+1). So the shortest decimal is that multiple of 10^(k+1) when the interval holds one,
// and otherwise the multiple of 10^k below or above the value that the interval holds, the
// nearer of the two where it holds both, the even one when both are as near. The interval's
// ends and the value are scaled by 10^-k with a 126-bit approximation of 10^-k, four times
// over and rounded to odd: close enough that every comparison with a multiple of four comes
// out as it would exactly.
//
// Only values below 2^53 come here, so k <= 0 and 10^-k is a whole number: its 126 leading
// bits are made when compiled. From 2^53 on, to_chars writes a whole number in the plain form
// with its exact digits, not the shortest ones followed by zeros; those go to to_chars.

__extension__ typedef unsigned __int128 Wide;

// floor(10^m / 2^(L - 126)) + 1 for the bit length L of 10^m, as two 63-bit halves.
struct TenPower {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr int kMostTenPower = 324; // 10^-324 is below the smallest double
constexpr std::uint64_t kLow63 = (std::uint64_t{1} << 63) - 1;

constexpr std::array<TenPower, kMostTenPower + 1> kTenPowers = [] {
  std::array<TenPower, kMostTenPower + 1> powers{};
  constexpr int kLimbs = 36; // 32 bits each: 10^324 takes 1077
  std::array<std::uint64_t, kLimbs> limbs{};
  limbs[0] = 1;
  int top = 0; // the highest limb in use
  for (int m = 0; m <= kMostTenPower; ++m) {
    if (m > 0) {
      std::uint64_t carry = 0;
      for (int i = 0; i <= top; ++i) {
        const std::uint64_t product = limbs[static_cast<std::size_t>(i)] * 10 + carry;
        limbs[static_cast<std::size_t>(i)] = product & 0xFFFFFFFFu;
        carry = product >> 32;
      }
      if (carry != 0) {
        limbs[static_cast<std::size_t>(++top)] = carry;
      }
    }
    const int length =
        32 * top + static_cast<int>(std::bit_width(limbs[static_cast<std::size_t>(top)]));
    // The 126 leading bits: each limb shifted to where its lowest bit lands among them.
    const int shift = length - 126;
    Wide leading = 0;
    for (int i = 0; i <= top; ++i) {
      const int at = 32 * i - shift;
      const Wide limb = limbs[static_cast<std::size_t>(i)];
      if (at >= 0) {
        leading |= limb << at;
      } else if (at > -32) {
        leading |= limb >> -at;
      }
    }
    const Wide g = leading + 1;
    powers[static_cast<std::size_t>(m)] = {static_cast<std::uint64_t>(g >> 63),
                                           static_cast<std::uint64_t>(g) & kLow63};
  }
  return powers;
}();

// floor(q * log10(2)), floor(q * log10(2) + log10(3/4)) and floor(e * log2(10)) for the
// exponents of a double, as fixed-point products.
constexpr int floorLog10Pow2(int q) {
  return static_cast<int>((q * std::int64_t{661971961083}) >> 41);
}
constexpr int floorLog10ThreeQuartersPow2(int q) {
  return static_cast<int>((q * std::int64_t{661971961083} - std::int64_t{274743187321}) >> 41);
}
constexpr int floorLog2Pow10(int e) {
  return static_cast<int>((e * std::int64_t{913124641741}) >> 38);
}

// (g * x) / 2^127 rounded to odd: the whole part, its last bit set where a fraction was cut.
std::uint64_t scaledRoundedToOdd(TenPower g, std::uint64_t x) {
  const auto x1 = static_cast<std::uint64_t>((static_cast<Wide>(g.low) * x) >> 64);
  const Wide y = static_cast<Wide>(g.high) * x;
  const auto y0 = static_cast<std::uint64_t>(y);
  const auto y1 = static_cast<std::uint64_t>(y >> 64);
  const std::uint64_t z = (y0 >> 1) + x1;
  return (y1 + (z >> 63)) | (((z & kLow63) + kLow63) >> 63);
}

// digits * 10^exponent.
struct Decimal {
  std::uint64_t digits;
  int exponent;
};

constexpr std::uint64_t kSmallestNormal = std::uint64_t{1} << 52;
constexpr int kLeastExponent = -1074;

// The shortest decimal of c * 2^q (q <= 0), scaled by 10^scale (-1 where c was made ten times
// larger to keep the approximation exact for the three smallest subnormals).
Decimal shortestOf(int q, std::uint64_t c, int scale) {
  const std::uint64_t odd = c & 1;
  const std::uint64_t cb = c << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl = cb - 2;
  int k = floorLog10Pow2(q);
  if (c == kSmallestNormal && q != kLeastExponent) {
    cbl = cb - 1;
    k = floorLog10ThreeQuartersPow2(q);
  }
  const int h = q + floorLog2Pow10(-k) + 2;
  const TenPower g = kTenPowers[static_cast<std::size_t>(-k)];
  const std::uint64_t vb = scaledRoundedToOdd(g, cb << h);
  const std::uint64_t vbl = scaledRoundedToOdd(g, cbl << h);
  const std::uint64_t vbr = scaledRoundedToOdd(g, cbr << h);
  const std::uint64_t s = vb >> 2;
  const std::uint64_t sp10 = 10 * (s / 10);
  const std::uint64_t tp10 = sp10 + 10;
  const bool lowerTenIn = vbl + odd <= sp10 << 2;
  const bool upperTenIn = (tp10 << 2) + odd <= vbr;
  if (lowerTenIn != upperTenIn) {
    return {lowerTenIn ? sp10 : tp10, k + scale};
  }
  const std::uint64_t t = s + 1;
  const bool lowerIn = vbl + odd <= s << 2;
  const bool upperIn = (t << 2) + odd <= vbr;
  if (lowerIn != upperIn) {
    return {lowerIn ? s : t, k + scale};
  }
  const auto against = static_cast<std::int64_t>(vb - ((s + t) << 1));
  return {against < 0 || (against == 0 && (s & 1) == 0) ? s : t, k + scale};
}

// The shortest decimal of a positive finite double below 2^53, given as its bits.
Decimal shortestOf(std::uint64_t bits) {
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & (kSmallestNormal - 1);
  if (biased == 0) {
    return fraction < 3 ? shortestOf(kLeastExponent, 10 * fraction, -1)
                        : shortestOf(kLeastExponent, fraction, 0);
  }
  const std::uint64_t c = kSmallestNormal | fraction;
  const int q = biased - 1075;
  if (q < 0 && q > -53) {
    // A whole number is its own shortest decimal.
    const std::uint64_t whole = c >> -q;
    if (whole << -q == c) {
      return {whole, 0};
    }
  }
  return shortestOf(q, c, 0);
}

constexpr std::array<std::uint64_t, 18> kPowersOfTen = [] {
  std::array<std::uint64_t, 18> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The number of decimal digits of n, 1 <= n < 10^17.
int digitCount(std::uint64_t n) {
  const int guess = (static_cast<int>(std::bit_width(n)) * 1233) >> 12;
  return guess + (n >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// Eight digits of n < 10^8, leading zeros included, at out.
void putEightDigits(char* out, std::uint32_t n) {
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  std::memcpy(out, kDigitPairs.data() + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs.data() + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs.data() + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs.data() + 2 * (low % 100), 2);
}

// The count digits of n (count = digitCount(n)) ending at end.
void putDigits(char* end, std::uint64_t n, int count) {
  while (count > 8) {
    end -= 8;
    putEightDigits(end, static_cast<std::uint32_t>(n % 100000000));
    n /= 100000000;
    count -= 8;
  }
  auto rest = static_cast<std::uint32_t>(n);
  while (rest >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs.data() + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    std::memcpy(end - 2, kDigitPairs.data() + 2 * rest, 2);
  } else {
    *(end - 1) = static_cast<char>('0' + rest);
  }
}

// A decimal as to_chars writes a double without a format: the plain form where it is no
// longer than the exponent form, else d.ddde+XX.
char* putDecimal(char* out, Decimal decimal) {
  std::uint64_t digits = decimal.digits;
  int exponent = decimal.exponent;
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  const int count = digitCount(digits);
  const int power = exponent + count - 1; // of the first digit
  const int exponentDigits = (power >= 100 || power <= -100) ? 3 : 2;
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
  int plainLength = count + 1 - power; // 0.000ddd
  if (exponent >= 0) {
    plainLength = count + exponent; // ddd000
  } else if (power >= 0) {
    plainLength = count + 1; // dd.ddd
  }
  if (plainLength <= scientificLength) {
    if (exponent >= 0) {
      putDigits(out + count, digits, count);
      std::memset(out + count, '0', static_cast<std::size_t>(exponent));
    } else if (power >= 0) {
      putDigits(out + count + 1, digits, count);
      std::memmove(out, out + 1, static_cast<std::size_t>(power + 1));
      out[power + 1] = '.';
    } else {
      std::memset(out, '0', static_cast<std::size_t>(1 - power));
      out[1] = '.';
      putDigits(out + plainLength, digits, count);
    }
    return out + plainLength;
  }
  putDigits(out + count + 1, digits, count);
  out[0] = out[1];
  char* at = out + 1;
  if (count > 1) {
    *at = '.';
    at = out + count + 1;
  }
  *at++ = 'e';
  *at++ = power < 0 ? '-' : '+';
  const int magnitude = power < 0 ? -power : power;
  if (magnitude >= 100) {
    *at++ = static_cast<char>('0' + magnitude / 100);
  }
  std::memcpy(at, kDigitPairs.data() + 2 * (magnitude % 100), 2);
  return at + 2;
}

constexpr double kExactWholeLimit = 9007199254740992.0; // 2^53

} // namespace

char* writeShortest(char* out, float value) {
  if (char* end = writeFloatFewDecimals(out, value, true)) {
    return end;
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortest(char* out, double value) {
  // Below 2^33 a double's neighbours lie far closer than a thousandth: at most one number of a
  // few decimals reads back to it, and the nearest one is it.
  if (std::fabs(value) < 8589934592.0) {
    if (char* end = writeFewDecimalsAtOnce(out, value, true)) {
      return end;
    }
  }
  const double magnitude = std::fabs(value);
  if (magnitude < kExactWholeLimit && magnitude != 0.0) {
    if (std::signbit(value)) {
      *out++ = '-';
    }
    return putDecimal(out, shortestOf(std::bit_cast<std::uint64_t>(magnitude)));
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortestFixed(char* out, float value) {
  if (char* end = writeFloatFewDecimals(out, value, false)) {
    return end;
  }
  return std::to_chars(out, out + kShortestFixedRoom, value, std::chars_format::fixed).ptr;
}

} // namespace zarvo
