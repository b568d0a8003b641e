#include "cli/journal_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "card/card_view.h"
#include "cli/invocation.h"
#include "core/error_report.h"
#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

constexpr std::size_t kMaxNameLength = 24;
// The date of a line whose date is none, and of a carry-over line when no card has a date.
constexpr Date kFallbackDate = *Date::fromYmd(1900, 1, 1);

constexpr std::string_view kCash = "assets:cash";
constexpr std::string_view kPortfolio = "assets:portfolio";
constexpr std::string_view kDividends = "income:dividends";
constexpr std::string_view kFees = "expenses:fees";
constexpr std::string_view kOpening = "equity:opening balances";

// A Windows-1252 byte as the capital letters without accents it stands for; nothing for a
// byte that is no letter or digit.
std::string_view foldedLetter(unsigned char byte) {
  // Indexed by byte - 0xC0, so the 64 entries must stay in code order up to 0xFF. The two empty
  // ones are the multiplication and division signs (0xD7 and 0xF7), which therefore separate words
  // like any other symbol.
  static constexpr std::array<std::string_view, 64> kUpper = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
      "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
      "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y"};
  static constexpr std::string_view kAscii =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (byte >= '0' && byte <= '9') {
    return kAscii.substr(byte - '0', 1);
  }
  if (byte >= 'A' && byte <= 'Z') {
    return kAscii.substr(10 + byte - 'A', 1);
  }
  if (byte >= 'a' && byte <= 'z') {
    return kAscii.substr(10 + byte - 'a', 1);
  }
  if (byte >= 0xC0) {
    return kUpper[byte - 0xC0];
  }
  switch (byte) {
  case 0x83:
    return "F";
  case 0x8A:
  case 0x9A:
    return "S";
  case 0x8C:
  case 0x9C:
    return "OE";
  case 0x8E:
  case 0x9E:
    return "Z";
  case 0x9F:
    return "Y";
  default:
    return "";
  }
}

// Trailing underscores go after the cut, so a cut that falls between two words leaves no "_" at
// the end, nor a double one once a suffix is added.
std::string cutName(std::string name, std::size_t length) {
  if (name.size() > length) {
    name.resize(length);
  }
  while (!name.empty() && name.back() == '_') {
    name.pop_back();
  }
  return name;
}

std::string amountText(double value) {
  // Formatting the float rather than the double gives the short form: a stored 0.1 prints as 0.1,
  // not as 0.10000000149011612.
  const float single = toSingle(value);
  std::array<char, 64> buffer{};
  const auto [end, failure] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), single, std::chars_format::fixed);
  if (failure != std::errc()) {
    return "0";
  }
  std::string text(buffer.data(), end);
  // Negating an amount of zero for the opposite posting gives -0, which is printed as plain 0.
  return text == "-0" ? "0" : text;
}

// A currency of letters or symbols stands as it is; any other is put in quotes.
std::string currencySymbol(std::string_view unit) {
  std::string symbol;
  bool plain = !unit.empty();
  for (const char c : unit) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are accepted so that a UTF-8 symbol such as the euro sign stays unquoted.
    // A digit, space or dot forces quotes: kr. becomes "kr.". Characters dropped below still count
    // here.
    plain = plain && (byte >= 0x80 || c == '$' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (c != '"' && c != '\n' && c != '\r') {
      symbol += c;
    }
  }
  if (symbol.empty()) {
    return "$";
  }
  return plain ? symbol : "\"" + symbol + "\"";
}

std::string titleText(std::string_view titleBytes) {
  std::string title = windows1252ToUtf8(titleBytes);
  // A title of nothing but spaces gives npos and becomes empty.
  const std::size_t end = title.find_last_not_of(' ');
  title.resize(end == std::string::npos ? 0 : end + 1);
  // A description is one line, and ";" would start a comment in it.
  std::replace_if(
      title.begin(), title.end(),
      [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20; }, ' ');
  return title;
}

// The name a card gets on its tries-th try: the plain name first, then "_N", then "_N_3",
// "_N_4" and so on, cut so that the whole stays within the longest name.
std::string candidateName(const std::string& base, std::int32_t number, std::uint32_t tries) {
  if (tries == 0) {
    return base;
  }
  std::string more = "_";
  more += std::to_string(number);
  if (tries > 1) {
    more += '_';
    more += std::to_string(tries + 1);
  }
  std::string name = cutName(base, kMaxNameLength - more.size());
  name += more;
  return name;
}

// The names given so far, for making the next card's name unique: the first try that no
// earlier card and not the currency has. The names lie end to end in one block and a hash
// table of their places finds them, some twenty bytes a card where a set of strings took a
// hundred.
class NamesGiven {
public:
  explicit NamesGiven(std::string currency) : m_currency(std::move(currency)) {}

  // The tries the card's name took (see candidateName), and the name, now taken.
  std::uint32_t give(const std::string& base, std::int32_t number, std::string& name) {
    std::uint32_t tries = 0;
    name = base;
    while (taken(name)) {
      name = candidateName(base, number, ++tries);
    }
    add(name);
    return tries;
  }

private:
  bool taken(std::string_view name) const {
    if (name == m_currency) {
      return true;
    }
    if (m_slots.empty()) {
      return false;
    }
    for (std::size_t slot = hashOf(name) & (m_slots.size() - 1);; slot = next(slot)) {
      const std::uint32_t held = m_slots[slot];
      if (held == kFree) {
        return false;
      }
      if (nameAt(held) == name) {
        return true;
      }
    }
  }

  void add(std::string_view name) {
    if ((m_starts.size() + 1) * 2 > m_slots.size()) {
      grow();
    }
    const auto index = static_cast<std::uint32_t>(m_starts.size());
    m_starts.push_back(m_bytes.size());
    m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    place(index);
  }

  void grow() {
    m_slots.assign(std::max<std::size_t>(1024, m_slots.size() * 2), kFree);
    for (std::uint32_t index = 0; index < m_starts.size(); ++index) {
      place(index);
    }
  }
  void place(std::uint32_t index) {
    std::size_t slot = hashOf(nameAt(index)) & (m_slots.size() - 1);
    while (m_slots[slot] != kFree) {
      slot = next(slot);
    }
    m_slots[slot] = index;
  }
  std::string_view nameAt(std::uint32_t index) const {
    const std::size_t end = index + 1 < m_starts.size() ? m_starts[index + 1] : m_bytes.size();
    return {m_bytes.data() + m_starts[index], end - m_starts[index]};
  }
  std::size_t next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
  static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

  static constexpr std::uint32_t kFree = UINT32_MAX;
  std::string m_currency;
  std::vector<char> m_bytes;
  std::vector<std::size_t> m_starts;
  std::vector<std::uint32_t> m_slots;
};

// A number for every date of the program's range, in blocks made only where a date is used:
// the dates of a portfolio lie within a few decades, the range spans ten thousand years.
class DateTable {
public:
  std::uint32_t& at(std::int32_t day) {
    const auto offset = static_cast<std::size_t>(day - kFirstDate.serial());
    std::unique_ptr<Block>& block = m_blocks[offset / kBlockDays];
    if (!block) {
      block = std::make_unique<Block>();
      block->fill(0);
    }
    return (*block)[offset % kBlockDays];
  }
  // Calls visit(day, number) for every date of a block made, in date order.
  template <class Visit> void forEach(Visit visit) {
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
      if (!m_blocks[b]) {
        continue;
      }
      for (std::size_t k = 0; k < kBlockDays; ++k) {
        visit(static_cast<std::int32_t>(b * kBlockDays + k) + kFirstDate.serial(),
              (*m_blocks[b])[k]);
      }
    }
  }

private:
  static constexpr std::size_t kBlockDays = 4096;
  using Block = std::array<std::uint32_t, kBlockDays>;
  std::vector<std::unique_ptr<Block>> m_blocks{
      static_cast<std::size_t>(kLastDate.serial() - kFirstDate.serial()) / kBlockDays + 1};
};

// The day each line of the loaded card is booked on, and the first day the card has.
// Lines without a date of their own take kFallbackDate, the carry-over line the card's first
// dated line's day; a card with no dated line leaves it to the caller (carryOverDay), who knows
// the portfolio's first date once every card was read.
struct CardDays {
  std::array<std::int32_t, kMaxLines + 2> day{}; // lines 1 to zend; kNoDayCount for none
  std::optional<std::int32_t> first;
  bool carryOver = false;
};
constexpr std::int32_t kNoDay = Date::kNoDayCount;
// The carry-over day of a card without a dated line before the portfolio's first date is known.
constexpr std::int32_t kPendingDay = Date::kNoDayCount + 1;

CardDays daysOf(const Card& card, const DateMaker& dates) {
  CardDays days;
  for (int k = 1; k <= card.zend; ++k) {
    const CardLine& line = card.line(k);
    std::int32_t& day = days.day[static_cast<std::size_t>(k)];
    day = kNoDay;
    if (line.kind == LineKind::CarryOver) {
      days.carryOver = true;
      continue;
    }
    const std::int32_t made = dates.dayCount(line.day, line.month, line.year);
    if (made != Date::kNoDayCount && !days.first) {
      days.first = made;
    }
    if (line.kind != LineKind::None) {
      day = made == Date::kNoDayCount ? kFallbackDate.serial() : made;
    }
  }
  return days;
}

// Sets the carry-over line's day and gives the days the card has lines on, each once, in the
// order of its lines.
struct DaysOn {
  std::array<std::int32_t, kMaxLines + 1> day{};
  int count = 0;
};
DaysOn distinctDays(CardDays& days, const Card& card, std::int32_t carryOverDay) {
  DaysOn on;
  for (int k = 1; k <= card.zend; ++k) {
    std::int32_t& day = days.day[static_cast<std::size_t>(k)];
    if (card.line(k).kind == LineKind::CarryOver) {
      day = days.first.value_or(carryOverDay);
    }
    if (day == kNoDay) {
      continue;
    }
    const auto end = on.day.begin() + on.count;
    if (std::find(on.day.begin(), end, day) == end) {
      on.day[static_cast<std::size_t>(on.count++)] = day;
    }
  }
  return on;
}

// The output, handed on in pieces of about 64 KiB.
class Output {
public:
  explicit Output(std::ostream& out) : m_out(out) {}
  ~Output() { flush(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  Output& operator<<(std::string_view text) {
    m_piece += text;
    if (m_piece.size() >= kPiece) {
      flush();
    }
    return *this;
  }
  void flush() {
    m_out << m_piece;
    m_piece.clear();
  }

private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& m_out;
  std::string m_piece;
};

void writePosting(Output& out, std::string_view account, std::string_view amount) {
  out << "    " << account << "  " << amount << "\n";
}

// The transactions of the loaded card's lines booked on day, in line order.
void writeTransactions(Output& out, const Card& card, const CardDays& days, std::int32_t day,
                       const std::string& name, const std::string& money) {
  const std::string commodity = "\"" + name + "\"";
  const std::string number = std::to_string(card.cardNumber());
  const std::string date = isoDate(Date::fromSerial(day));
  const std::string title = titleText(card.title);
  const auto cash = [&money](double amount) { return amountText(amount) + " " + money; };
  for (int k = 1; k <= card.zend; ++k) {
    if (days.day[static_cast<std::size_t>(k)] != day) {
      continue;
    }
    const CardLine& line = card.line(k);
    const double amount = static_cast<double>(toSingle(line.lineTotal));
    const std::string shares = std::to_string(line.number) + " " + commodity;
    std::string_view kind;
    switch (line.kind) {
    case LineKind::Purchase:
      kind = "purchase";
      break;
    case LineKind::Sale:
      kind = "sale";
      break;
    case LineKind::DividendFee:
      kind = amount < 0 ? "fee" : "dividend";
      break;
    case LineKind::CarryOver:
      kind = "carry-over";
      break;
    case LineKind::None:
      continue;
    }
    out << "\n"
        << date << " * (" << number << ") " << title << " | " << kindWord(line.kind)
        << "  ; card:" << number << ", kind:" << kind << "\n";
    switch (line.kind) {
    case LineKind::Purchase:
      writePosting(out, kPortfolio, shares + " @@ " + cash(std::fabs(amount)));
      writePosting(out, kCash, cash(-std::fabs(amount)));
      break;
    case LineKind::Sale:
      writePosting(out, kCash, cash(std::fabs(amount)));
      writePosting(out, kPortfolio, "-" + shares + " @@ " + cash(std::fabs(amount)));
      break;
    case LineKind::DividendFee:
      writePosting(out, kCash, cash(amount));
      writePosting(out, amount < 0 ? kFees : kDividends, cash(-amount));
      break;
    case LineKind::CarryOver:
      writePosting(out, kCash, cash(amount));
      writePosting(out, kOpening, cash(-amount));
      break;
    case LineKind::None:
      break;
    }
  }
}

Error changedWhileRead() {
  return {kErrorDamagedFile, "the cards changed while the journal was written; export again"};
}

} // namespace

std::string commodityName(std::string_view titleBytes) {
  std::string name;
  // Remembers skipped bytes until the next letter, so a run of them gives one "_" and those at
  // either end give none: "Café & Bar" becomes CAFE_BAR.
  bool gap = false;
  for (const char c : titleBytes) {
    const std::string_view letters = foldedLetter(static_cast<unsigned char>(c));
    if (letters.empty()) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) {
      name += '_';
    }
    gap = false;
    name += letters;
  }
  if (name.empty()) {
    name = "CARD";
  } else if (name.front() >= '0' && name.front() <= '9') {
    // A leading digit gets a C in front: "2nd Fund" becomes C2ND_FUND.
    name = "C" + name;
  }
  return cutName(name, kMaxNameLength);
}

Status writeJournal(PortfolioState& state, const DateMaker& dates, std::string_view currency,
                    std::ostream& stream, const JournalCardProblem& problem) {
  const std::string money = currencySymbol(currency);
  Output out(stream);
  out << "; Zarvo portfolio: one commodity per card, amounts in " << money << ".\n"
      << "; Read with: hledger -f FILE balance (or ledger -f FILE balance)\n\n"
      << "commodity " << money << "\n";

  // The first reading: names, the declarations, the portfolio's first date and how many
  // (date, card) places each date needs. A card without a dated line books its carry-over on
  // the portfolio's first date, known only at the end: those are counted aside, with the
  // ones that also have lines on kFallbackDate, where the two may fall together.
  std::vector<std::uint32_t> tries; // by card number
  DateTable table;
  std::optional<std::int32_t> firstDay;
  std::uint64_t places = 0;
  std::uint32_t pending = 0;
  std::uint32_t pendingWithFallback = 0;
  std::optional<Error> failure;
  {
    NamesGiven given(money);
    std::string name;
    const Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord&) {
      state.card.satz = satz;
      const Result<TotalsFindings> loaded = loadCardAsShown(state, dates);
      if (!loaded.ok()) {
        failure = loaded.error();
        return WalkStep::Stop;
      }
      const Card& card = state.card;
      if (const auto& error = loaded.value().consistencyError) {
        problem(card, *error);
      }
      const auto number = static_cast<std::size_t>(card.cardNumber());
      if (tries.size() <= number) {
        tries.resize(number + 1);
      }
      tries[number] = given.give(commodityName(card.title), card.cardNumber(), name);
      out << "commodity \"" << name << "\"  ; card " << std::to_string(card.cardNumber()) << ": "
          << titleText(card.title) << "\n";

      CardDays days = daysOf(card, dates);
      if (days.first) {
        firstDay = firstDay ? std::min(*firstDay, *days.first) : *days.first;
      }
      const DaysOn on = distinctDays(days, card, kPendingDay);
      for (int k = 0; k < on.count; ++k) {
        const std::int32_t day = on.day[static_cast<std::size_t>(k)];
        if (day == kPendingDay) {
          // Only the carry-over line of a card without a dated line.
          ++pending;
          const auto end = on.day.begin() + on.count;
          pendingWithFallback += std::find(on.day.begin(), end, kFallbackDate.serial()) != end;
        } else {
          ++table.at(day);
          ++places;
        }
      }
      return WalkStep::Continue;
    });
    if (!walked.ok()) {
      return walked.error();
    }
  }
  if (failure) {
    return *failure;
  }
  const std::int32_t carryOverDay = firstDay.value_or(kFallbackDate.serial());
  const std::uint32_t pendingPlaces =
      pending - (carryOverDay == kFallbackDate.serial() ? pendingWithFallback : 0);
  table.at(carryOverDay) += pendingPlaces;
  places += pendingPlaces;

  out << "\n";
  for (const std::string_view account : {kCash, kPortfolio, kDividends, kFees, kOpening}) {
    out << "account " << account << "\n";
  }

  // The second reading: every (date, card) place filled with the card's number, cards in
  // their order within a date. The table's counts become where each date's places start.
  std::uint32_t start = 0;
  table.forEach([&start](std::int32_t, std::uint32_t& count) {
    const std::uint32_t here = count;
    count = start;
    start += here;
  });
  std::vector<std::uint32_t> cardsByDate(places);
  std::uint64_t placed = 0;
  const Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord&) {
    state.card.satz = satz;
    const Result<TotalsFindings> loaded = loadCardAsShown(state, dates);
    if (!loaded.ok()) {
      failure = loaded.error();
      return WalkStep::Stop;
    }
    CardDays days = daysOf(state.card, dates);
    const DaysOn on = distinctDays(days, state.card, carryOverDay);
    for (int k = 0; k < on.count; ++k) {
      std::uint32_t& at = table.at(on.day[static_cast<std::size_t>(k)]);
      if (at >= cardsByDate.size()) {
        failure = changedWhileRead();
        return WalkStep::Stop;
      }
      cardsByDate[at++] = static_cast<std::uint32_t>(state.card.cardNumber());
      ++placed;
    }
    return WalkStep::Continue;
  });
  if (!walked.ok()) {
    return walked.error();
  }
  if (failure) {
    return *failure;
  }
  if (placed != places) {
    return changedWhileRead();
  }

  // The third reading, in date order: each place's card loaded and its lines of the date
  // written. The table now holds where each date's places end.
  std::uint32_t from = 0;
  std::string name;
  table.forEach([&](std::int32_t day, std::uint32_t& end) {
    for (; from < end && !failure; ++from) {
      const std::uint32_t number = cardsByDate[from];
      state.card.satz = static_cast<std::int32_t>(number) * 7;
      // A card read on its own: the read-ahead would take a card a few records after the last
      // one for the start of a walk and read 64 KiB for it.
      state.file->dropCachedBytes();
      const Result<TotalsFindings> loaded = loadCardAsShown(state, dates);
      if (!loaded.ok()) {
        failure = loaded.error();
        return;
      }
      const Card& card = state.card;
      if (number >= tries.size() || card.cardNumber() != static_cast<std::int32_t>(number)) {
        failure = changedWhileRead();
        return;
      }
      CardDays days = daysOf(card, dates);
      distinctDays(days, card, carryOverDay);
      name = candidateName(commodityName(card.title), card.cardNumber(), tries[number]);
      writeTransactions(out, card, days, day, name, money);
    }
  });
  if (failure) {
    return *failure;
  }
  return okStatus();
}

} // namespace zarvo::cli
