#include "cli/prices_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <ostream>
#include <utility>

namespace zarvo::cli {
namespace {

// The line's fields between its TABs, at most four: a fourth means the line has too many.
std::size_t splitAtTabs(std::string_view text, std::array<std::string_view, 4>& fields) {
  std::size_t count = 0;
  for (;;) {
    const std::size_t tab = text.find('\t');
    fields[count++] = text.substr(0, tab);
    if (tab == std::string_view::npos || count == fields.size()) {
      return count;
    }
    text.remove_prefix(tab + 1);
  }
}

} // namespace

void Prices::add(std::int32_t card, std::int32_t line, std::string_view price,
                 std::string_view rate) {
  m_entries.push_back(Entry{card, line, m_text.size(), static_cast<std::uint32_t>(price.size()),
                            static_cast<std::uint32_t>(rate.size())});
  m_text += price;
  m_text += rate;
}

std::optional<const Prices::Entry*> Prices::sortAndFindRepeat() {
  const auto before = [](const Entry& a, const Entry& b) {
    return a.card != b.card ? a.card < b.card : a.line < b.line;
  };
  // A file of prices is mostly written in card order, as a listing gives the cards: then it is
  // looked at once and left as it is.
  if (!std::is_sorted(m_entries.begin(), m_entries.end(), before)) {
    std::sort(m_entries.begin(), m_entries.end(), before);
  }
  const Entry* repeat = nullptr;
  for (std::size_t i = 1; i < m_entries.size(); ++i) {
    if (m_entries[i].card == m_entries[i - 1].card &&
        (repeat == nullptr || m_entries[i].line < repeat->line)) {
      repeat = &m_entries[i];
    }
  }
  return repeat ? std::optional<const Entry*>(repeat) : std::nullopt;
}

const Prices::Entry* Prices::at(std::int32_t card) {
  while (m_next < m_entries.size() && m_entries[m_next].card < card) {
    ++m_next;
  }
  return m_next < m_entries.size() && m_entries[m_next].card == card ? &m_entries[m_next] : nullptr;
}

std::optional<Prices> readPrices(Invocation& call, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  Prices prices;
  std::array<std::string_view, 4> fields;
  std::string text;
  std::string cardText;
  std::optional<std::pair<int, std::string>> fault; // line and why
  for (int lineNumber = 1; std::getline(file, text); ++lineNumber) {
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    if (text.find_first_not_of(" \t") == std::string::npos) {
      continue;
    }
    const std::size_t count = splitAtTabs(text, fields);
    // The held answers keep their lengths in 32 bits; no price line comes near that.
    if (count < 2 || count > 3 || text.size() > std::numeric_limits<std::uint32_t>::max()) {
      fault = {lineNumber, "expected CARD<TAB>PRICE[<TAB>RATE]"};
      break;
    }
    cardText.assign(fields[0]);
    const std::optional<int> card = parseCardNumber(cardText);
    if (!card) {
      fault = {lineNumber, "'" + cardText + "' is no card number"};
      break;
    }
    if (fields[1].empty()) {
      fault = {lineNumber, "no price"};
      break;
    }
    prices.add(*card, lineNumber, fields[1], count == 3 ? fields[2] : std::string_view());
  }
  if (!fault && file.bad()) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  // A card given twice before the first line at fault is the first fault.
  if (const std::optional<const Prices::Entry*> repeat = prices.sortAndFindRepeat()) {
    if (!fault || (*repeat)->line < fault->first) {
      fault = {(*repeat)->line, "card " + std::to_string((*repeat)->card) + " is given twice"};
    }
  }
  if (fault) {
    call.err << "zrvtool: " << path << " line " << fault->first << ": " << fault->second << "\n";
    return std::nullopt;
  }
  return prices;
}

} // namespace zarvo::cli
