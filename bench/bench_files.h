// The portfolio files the benchmarks of one run share, and what they need to know about them.
//
// Each size is generated once per benchmark process, on first use, into a scratch folder that
// goes when the process ends; every benchmark of that size reads the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/portfolio_generator.h"
#include "core/date.h"

namespace zarvo::bench {

inline constexpr int kSmallFile = 1000;
inline constexpr int kMediumFile = 10000;
inline constexpr int kLargeFile = 100000;
// The size the whole commands are also measured at: ten times the large file, 280 MB.
inline constexpr int kHugeFile = 1000000;

// The evaluation date of every benchmark: the last day the generated cards have lines on.
inline Date benchEvalUntil() {
  return *Date::fromYmd(2025, 6, 30);
}

// The file of that many card positions; aborts the process when it cannot be made.
const GeneratedPortfolio& portfolioOf(int cards);

// The head record numbers of the cards not deleted, in file order.
const std::vector<std::int32_t>& liveCardsOf(int cards);

// The path of a program built next to the benchmarks, or aborts when it is missing.
std::string builtProgram(const char* path);

} // namespace zarvo::bench
