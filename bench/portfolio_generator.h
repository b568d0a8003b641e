// Portfolio files for measuring: realistic cards in the numbers a benchmark needs.
//
// The files look like the ones an investor builds over twenty years: titles of every length
// (some with accented letters), 1 to 18 lines per card in date order, purchases, dividends,
// fees and partial sales, a carry-over line opening some cards, about a tenth of the cards
// sold out (with their yield stored), and a few removed cards leaving holes. The same seed
// gives the same file, byte for byte.
//
// Every card goes through the program's own saving code (Sub_totals, then Sub_speichern) and
// every hole through Sub_markdeleted, so the records are exactly what the program writes.
// Two things differ from a user at the keyboard, both for speed alone:
// - The file system is the machine's, without the syncs: a scratch file in a temporary folder
//   gains nothing from being put on the disk card by card, and 100,000 syncs would measure the
//   disk rather than make a better file.
// - Each card is saved at its own position (as a card saved again is), and the count in
//   record 1 is written once after the last save. Saving a never-saved card first looks for
//   the lowest free place by peeking at every card before it, which would make building a
//   file of 100,000 cards quadratic.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"

namespace zarvo::bench {

struct GeneratedPortfolio {
  std::string path;
  int cards = 0;        // card positions, the holes included
  int deletedCards = 0; // holes made by removal
  int completeCards = 0;
  std::int64_t bytes = 0;
};

// Writes a new portfolio file of `cards` card positions at path (which must not exist), and
// checks it as zrvtool check does: a file with any problem is a failure.
Result<GeneratedPortfolio> generatePortfolio(const std::string& path, int cards,
                                             std::uint64_t seed = 20250630);

// A folder of its own under the system's temporary folder, removed with everything in it
// when the object goes.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

} // namespace zarvo::bench
