// Makes a portfolio file for measuring by hand (with perf, callgrind or a stopwatch):
//
//   zarvo_generate_portfolio CARDS FILE [SEED]
//
// The file is the one the benchmarks generate for that many cards and that seed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/portfolio_generator.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: zarvo_generate_portfolio CARDS FILE [SEED]\n");
    return 2;
  }
  const int cards = std::atoi(argv[1]);
  if (cards < 1) {
    std::fprintf(stderr, "CARDS must be 1 or more\n");
    return 2;
  }
  zarvo::Result<zarvo::bench::GeneratedPortfolio> made =
      argc == 4
          ? zarvo::bench::generatePortfolio(argv[2], cards, std::strtoull(argv[3], nullptr, 10))
          : zarvo::bench::generatePortfolio(argv[2], cards);
  if (!made.ok()) {
    std::fprintf(stderr, "%s\n", made.error().text.c_str());
    return 1;
  }
  const zarvo::bench::GeneratedPortfolio& file = made.value();
  std::printf("%s: %d card positions, %d deleted, %d complete, %lld bytes\n", file.path.c_str(),
              file.cards, file.deletedCards, file.completeCards,
              static_cast<long long>(file.bytes));
  return 0;
}
