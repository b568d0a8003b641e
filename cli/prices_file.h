// The PRICES file of zrvtool value and returns: the answers to the total value run's two
// questions, CARD<TAB>PRICE[<TAB>RATE] per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/invocation.h"

namespace zarvo::cli {

// The answers of the PRICES lines, sorted by card number and met in card order while the run
// walks the file: the list is as long as the file of prices, never as the portfolio's count
// (which a damaged file can make huge), and no entry is a node or a string of its own. Each
// answer is kept as the number the run reads it as (readAnswer), read once with the file.
class Prices {
public:
  struct Entry {
    std::int32_t card = 0;
    std::int32_t line = 0; // where it was given, for the message about a card given twice
    float price = 0.0f;
    float rate = 1.0f; // the proposal's number where the rate is left out
  };

  void add(const Entry& entry) { m_entries.push_back(entry); }

  // Sorts the lines; gives the first line (in the file's order) that names a card given on an
  // earlier line, if there is one.
  std::optional<const Entry*> sortAndFindRepeat();

  // The line of card, or nullptr. The cards asked for must come in ascending order, as the walk
  // meets them; the same card may be asked for again.
  const Entry* at(std::int32_t card);

private:
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
};

// CARD<TAB>PRICE[<TAB>RATE] per line. Blank lines are skipped and a CR before the line feed is
// dropped. An empty PRICE is refused: the window would go on waiting for an answer. An empty
// RATE counts as left out. The answers are read as the run reads a typed one, with call's
// decimal separator. The first line at fault is named, a card given twice on the line that
// gives it again; the message goes to call.err and nothing is returned.
std::optional<Prices> readPrices(Invocation& call, const std::string& path);

} // namespace zarvo::cli
