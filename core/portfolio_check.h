// Checking a portfolio file for damage, without changing it.
//
// The program itself reads a damaged file without harm but also without a word: a card past
// the end is skipped, a line with an unknown code or an impossible date is left out. The
// check says what is wrong, one line of text per problem, in terms a user can act on: the
// header block, the count of cards in record 1 against the file's size, and each card's
// lines against the rules the card window keeps (known kinds, real dates, share numbers,
// finite amounts, the shares held within the card's 16-bit count, dates ascending with
// purchase, dividend/fee, sale on the same day, no gaps, at most one carry-over line and that
// one first).
//
// Deleted cards after the highest one are no damage: they are what a save killed while
// appending a card, or a removal killed before it cut the file, leaves behind. They are named
// in a note, and the next save or removal cuts them off.
//
// Dates are checked against the calendar itself, not through the regional settings, so the
// verdict on a file is the same on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/result.h"

namespace zarvo {

struct CheckReport {
  std::vector<std::string> problems; // empty for a sound file
  std::vector<std::string> notes;    // what is no damage but worth knowing
  int cardCount = 0;                 // card positions not deleted, as the summary counts them
};

// Each problem as it is found, so that a file of millions of damaged cards is checked in the
// memory of one card: nothing is kept of a problem once it is handed on.
using ProblemSink = std::function<void(const std::string& problem)>;
struct CheckTally {
  std::int64_t problemCount = 0;
  std::vector<std::string> notes; // at most one or two
  int cardCount = 0;
};

// Reads the file at path (opened for reading only) and names every problem found, in file
// order. Fails only when the file cannot be opened or read; the problems found before such a
// failure have been handed on.
Result<CheckTally> checkPortfolioFile(FileSystem& fs, const std::string& path,
                                      const ProblemSink& problem);
// The same for a file already open.
Result<CheckTally> checkPortfolio(RecordFile& file, const ProblemSink& problem);

// The same, every problem collected: for files known to be small.
Result<CheckReport> checkPortfolioFile(FileSystem& fs, const std::string& path);
Result<CheckReport> checkPortfolio(RecordFile& file);

} // namespace zarvo
