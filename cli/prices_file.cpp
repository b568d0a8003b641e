#include "cli/prices_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <ostream>
#include <utility>

#include "core/number_reading.h"
#include "evaluation/total_value.h"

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

// The lines of a file in turn, read a block at a time: a line is a view into the bytes read,
// valid until the next call. The unfinished line at a block's end is kept for the next block,
// so a line longer than a block makes the bytes held grow to hold it.
class LineReader {
public:
  explicit LineReader(std::istream& in) : m_in(in), m_bytes(kBlock, '\0') {}

  // The next line without its line feed; nothing at the end of the file or once a read fails.
  std::optional<std::string_view> next() {
    for (;;) {
      const char* start = m_bytes.data() + m_begin;
      if (const void* feed = std::memchr(start, '\n', m_end - m_begin)) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
        m_begin += length + 1;
        return std::string_view(start, length);
      }
      if (m_atEnd) {
        if (m_begin == m_end) {
          return std::nullopt;
        }
        // The last line, without a line feed after it.
        const std::string_view last(start, m_end - m_begin);
        m_begin = m_end;
        return last;
      }
      fill();
    }
  }

private:
  static constexpr std::size_t kBlock = 64 * 1024;

  // Moves the unfinished line to the front and reads the next block after it.
  void fill() {
    std::memmove(m_bytes.data(), m_bytes.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
    if (m_bytes.size() < m_end + kBlock) {
      m_bytes.resize(m_end + kBlock);
    }
    m_in.read(m_bytes.data() + m_end, static_cast<std::streamsize>(kBlock));
    const std::streamsize got = m_in.gcount();
    m_end += static_cast<std::size_t>(got);
    m_atEnd = !m_in || got == 0;
  }

  std::istream& m_in;
  std::string m_bytes;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_atEnd = false;
};

// A line of the common form, CARD<TAB>PRICE[<TAB>RATE] with plain decimals (digits and at
// most one full stop), read in one pass into entry; false for any other line, which goes the
// general way. A line read here gives what the general way gives: its fields are the same,
// and a plain decimal alone is what readAnswer reads.
bool readPlainLine(std::string_view text, float leftOutRate, Prices::Entry& entry) {
  std::size_t pos = 0;
  std::int32_t card = 0;
  for (; pos < text.size() && pos < 9 && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    card = card * 10 + (text[pos] - '0');
  }
  if (card == 0 || pos == text.size() || text[pos] != '\t') {
    return false;
  }
  ++pos;
  const std::optional<PlainDecimal> price = readPlainDecimalPrefix(text.substr(pos));
  if (!price) {
    return false;
  }
  pos += price->length;
  float rate = leftOutRate;
  if (pos < text.size()) {
    if (text[pos] != '\t') {
      return false;
    }
    ++pos;
    if (pos < text.size()) { // an empty rate is left out
      const std::optional<PlainDecimal> given = readPlainDecimalPrefix(text.substr(pos));
      if (!given || pos + given->length != text.size()) {
        return false;
      }
      rate = toSingle(given->value);
    }
  }
  entry.card = card;
  entry.price = toSingle(price->value);
  entry.rate = rate;
  return true;
}

} // namespace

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
  // Asked once: every answer of the file is read with it.
  const std::string separator = call.settings.decimalSeparator();
  const float leftOutRate = readAnswer(kRateProposal, separator);
  Prices prices;
  LineReader lines(file);
  std::array<std::string_view, 4> fields;
  std::optional<std::pair<int, std::string>> fault; // line and why
  int lineNumber = 1;
  for (std::optional<std::string_view> line; (line = lines.next()); ++lineNumber) {
    std::string_view text = *line;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    if (Prices::Entry plain{0, lineNumber}; readPlainLine(text, leftOutRate, plain)) {
      prices.add(plain);
      continue;
    }
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
      continue;
    }
    const std::size_t count = splitAtTabs(text, fields);
    if (count < 2 || count > 3) {
      fault = {lineNumber, "expected CARD<TAB>PRICE[<TAB>RATE]"};
      break;
    }
    const std::optional<int> card = parseCardNumber(fields[0]);
    if (!card) {
      fault = {lineNumber, "'" + std::string(fields[0]) + "' is no card number"};
      break;
    }
    if (fields[1].empty()) {
      fault = {lineNumber, "no price"};
      break;
    }
    // An empty rate is the proposal, as an empty box would be.
    const bool rateGiven = count == 3 && !fields[2].empty();
    prices.add(Prices::Entry{*card, lineNumber, readAnswer(fields[1], separator),
                             rateGiven ? readAnswer(fields[2], separator) : leftOutRate});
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
