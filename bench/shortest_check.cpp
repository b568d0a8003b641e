// Holds writeShortest to std::to_chars: every one of the 2^32 floats, each also as a double,
// and several hundred million more doubles: random bit patterns (every exponent alike), money
// amounts of up to three decimals and their quotients (where the few-decimals path is taken,
// and the averages of an export), the decimals of random texts of 1 to 17 digits (where the
// plain and the exponent form take turns), the first subnormals one by one, and every power
// of two with its neighbours. Run by hand after a change of core/shortest_decimal.cpp; it takes
// about five minutes on eight threads. Exit status 1 and the first differences on a mismatch.
// With "doubles" only the doubles are compared, in about a minute.
//
//   zarvo_shortest_check [THREADS] [doubles]
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "core/shortest_decimal.h"

namespace {

std::mutex reportLock;
std::atomic<std::uint64_t> mismatches{0};

template <class Number, class Bits> void compare(Number value, Bits bits) {
  char fast[zarvo::kShortestDecimalRoom];
  char general[zarvo::kShortestDecimalRoom];
  const std::string_view a(fast,
                           static_cast<std::size_t>(zarvo::writeShortest(fast, value) - fast));
  const std::string_view b(
      general, static_cast<std::size_t>(
                   std::to_chars(general, general + sizeof general, value).ptr - general));
  if (a != b && mismatches.fetch_add(1) < 20) {
    const std::lock_guard<std::mutex> hold(reportLock);
    std::printf("mismatch %#llx: %.*s against %.*s\n", static_cast<unsigned long long>(bits),
                static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  }
}

void floats(std::uint64_t begin, std::uint64_t end) {
  for (std::uint64_t bits = begin; bits < end; ++bits) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    compare(value, pattern);
    compare(static_cast<double>(value), pattern);
    char fast[zarvo::kShortestFixedRoom];
    char general[zarvo::kShortestFixedRoom];
    const std::string_view a(
        fast, static_cast<std::size_t>(zarvo::writeShortestFixed(fast, value) - fast));
    const std::string_view b(
        general,
        static_cast<std::size_t>(
            std::to_chars(general, general + sizeof general, value, std::chars_format::fixed).ptr -
            general));
    if (a != b && mismatches.fetch_add(1) < 20) {
      const std::lock_guard<std::mutex> hold(reportLock);
      std::printf("fixed mismatch %#x: %.*s against %.*s\n", pattern, static_cast<int>(a.size()),
                  a.data(), static_cast<int>(b.size()), b.data());
    }
  }
}

void doubles(unsigned seed, std::uint64_t count) {
  std::mt19937_64 random(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t pattern = random();
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    compare(value, pattern);
    // A money amount: a whole number of thousandths, hundredths or tenths, and what a sum or
    // a quotient of two makes of it.
    const auto whole = static_cast<std::int64_t>(pattern % 20000000000ULL) - 10000000000LL;
    const double scale = (i % 3 == 0) ? 10.0 : (i % 3 == 1) ? 100.0 : 1000.0;
    const double amount = static_cast<double>(whole) / scale;
    compare(amount, pattern);
    compare(amount / static_cast<double>(1 + pattern % 97), pattern);
    compare(static_cast<double>(static_cast<float>(amount)), pattern);
    // A decimal of 1 to 17 digits at a power from 10^-40 to 10^30, read as a double.
    const int digits = 1 + static_cast<int>(pattern % 17);
    unsigned long long bound = 1;
    for (int d = 0; d < digits; ++d) {
      bound *= 10;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d",
                  static_cast<unsigned long long>((pattern >> 8) % bound),
                  static_cast<int>((pattern >> 3) % 71) - 40);
    compare(std::strtod(text, nullptr), pattern);
  }
}

// The first subnormals one by one, and every power of two with a few neighbours on each side,
// shared out by the remainder of the position.
void edges(unsigned part, unsigned parts) {
  for (std::uint64_t bits = part; bits < (std::uint64_t{1} << 26); bits += parts) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    compare(value, bits);
  }
  for (std::uint64_t exponent = part; exponent < 2047; exponent += parts) {
    for (std::uint64_t offset = 0; offset < 64; ++offset) {
      const std::uint64_t low = (exponent << 52) + offset;
      const std::uint64_t high = ((exponent + 1) << 52) - 1 - offset;
      double value;
      std::memcpy(&value, &low, sizeof value);
      compare(value, low);
      std::memcpy(&value, &high, sizeof value);
      compare(value, high);
    }
  }
}

} // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  const bool withFloats = !(argc > 2 && std::string_view(argv[2]) == "doubles");
  std::vector<std::thread> workers;
  constexpr std::uint64_t kFloats = std::uint64_t{1} << 32;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([t, threads, withFloats] {
      if (withFloats) {
        floats(kFloats * t / threads, kFloats * (t + 1) / threads);
      }
      doubles(t + 1, 25000000);
      edges(t, threads);
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  std::printf("%llu floats and %llu doubles compared, %llu mismatches\n",
              static_cast<unsigned long long>(withFloats ? kFloats : 0),
              (withFloats ? kFloats : 0) +
                  static_cast<unsigned long long>(threads) * 25000000ULL * 5 + (1ULL << 26) +
                  2047ULL * 128,
              static_cast<unsigned long long>(mismatches.load()));
  return mismatches.load() == 0 ? 0 : 1;
}
