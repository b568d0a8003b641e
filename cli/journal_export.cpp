/*
 * Turns the cards into one journal text in a single pass from journalText, which relies on the
 * helpers in the unnamed namespace. Names are settled first, because both the declarations and the
 * postings quote them by card index. The earliest date of the whole portfolio is then found, as a
 * carry-over line may need it before its own card is reached. Each card line of a known kind
 * becomes an Entry with finished text; the entries are sorted by date and appended after the
 * commodity and account declarations.
 */
#include "cli/journal_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "cli/card_output.h"
#include "core/number_reading.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

// Counts the whole name, including any suffix that uniqueNames adds.
constexpr std::size_t kMaxNameLength = 24;
constexpr std::string_view kFallbackDate = "1900-01-01";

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

// The names of the cards, in card order, each one different from the others and from the
// currency.
std::vector<std::string> uniqueNames(const std::vector<JournalCard>& cards,
                                     std::string_view currency) {
  // The currency counts as taken from the start: with EUR as currency, card 3 titled "Eur" becomes
  // EUR_3.
  std::set<std::string> taken{std::string(currency)};
  std::vector<std::string> names;
  for (const JournalCard& card : cards) {
    const std::string base = commodityName(card.title);
    std::string name = base;
    const std::string suffix = "_" + std::to_string(card.number);
    // The first retry adds the card number, later ones a counter as well: for card 12, "_12", then
    // "_12_3". The base is shortened to make room for the suffix, since cutting the finished name
    // could remove the very part that makes it unique.
    for (int k = 2; taken.count(name) != 0; ++k) {
      const std::string more = k == 2 ? suffix : suffix + "_" + std::to_string(k);
      name = cutName(base, kMaxNameLength - more.size()) + more;
    }
    taken.insert(name);
    names.push_back(name);
  }
  return names;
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

// A finished transaction waiting to be sorted. The date is kept apart from the text as the sort
// key; in year-month-day form, comparing the strings compares the dates.
struct Entry {
  std::string date;
  std::size_t card = 0;
  int line = 0;
  std::string text;
};

// The two spaces before the amount are required: an account name may contain single spaces, as
// kOpening does, so only a wider gap ends it.
std::string posting(std::string_view account, const std::string& amount) {
  return "    " + std::string(account) + "  " + amount + "\n";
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

std::string journalText(const std::vector<JournalCard>& cards, std::string_view currency,
                        const RegionalSettings& settings) {
  const std::string money = currencySymbol(currency);
  const std::vector<std::string> names = uniqueNames(cards, money);
  const auto cash = [&money](double amount) { return amountText(amount) + " " + money; };

  std::optional<std::string> firstDate;
  for (const JournalCard& card : cards) {
    for (const CardLine& line : card.lines) {
      if (const std::optional<std::string> date = lineDate(line, settings)) {
        firstDate = firstDate ? std::min(*firstDate, *date) : *date;
      }
    }
  }

  std::vector<Entry> entries;
  for (std::size_t c = 0; c < cards.size(); ++c) {
    const JournalCard& card = cards[c];
    const std::string commodity = "\"" + names[c] + "\"";
    const std::string title = titleText(card.title);
    std::optional<std::string> cardDate;
    for (const CardLine& line : card.lines) {
      // Keeps the first date found in line order, which need not be the card's earliest.
      cardDate = cardDate ? cardDate : lineDate(line, settings);
    }
    for (std::size_t k = 0; k < card.lines.size(); ++k) {
      const CardLine& line = card.lines[k];
      // Rounded before the sign is tested, so that the choice between fee and dividend agrees with
      // the amount printed.
      const double amount = static_cast<double>(toSingle(line.lineTotal));
      const std::string shares = std::to_string(line.number) + " " + commodity;
      std::string kind;
      std::string postings;
      switch (line.kind) {
      case LineKind::Purchase:
        kind = "purchase";
        // "@@" gives the total price, so both postings cancel out: 10 shares @@ 250 against -250
        // cash. The direction comes from the line's kind; fabs ignores the stored sign.
        postings = posting(kPortfolio, shares + " @@ " + cash(std::fabs(amount))) +
                   posting(kCash, cash(-std::fabs(amount)));
        break;
      case LineKind::Sale:
        kind = "sale";
        // The price stays positive although the quantity is negative, because the tools take the
        // sign from the quantity.
        postings = posting(kCash, cash(std::fabs(amount))) +
                   posting(kPortfolio, "-" + shares + " @@ " + cash(std::fabs(amount)));
        break;
      case LineKind::DividendFee:
        // A stored -5 gives cash -5 and fees 5; a stored 5 gives cash 5 and dividends -5.
        kind = amount < 0 ? "fee" : "dividend";
        postings =
            posting(kCash, cash(amount)) + posting(amount < 0 ? kFees : kDividends, cash(-amount));
        break;
      case LineKind::CarryOver:
        kind = "carry-over";
        postings = posting(kCash, cash(amount)) + posting(kOpening, cash(-amount));
        break;
      case LineKind::None:
        // Leaves the switch and goes on to the next card line, so no entry is made.
        continue;
      }
      Entry entry;
      // Without any usable date the fallback applies, which puts the transaction ahead of later
      // dates.
      entry.date = line.kind == LineKind::CarryOver
                       ? cardDate.value_or(firstDate.value_or(std::string(kFallbackDate)))
                       : lineDate(line, settings).value_or(std::string(kFallbackDate));
      entry.card = c;
      entry.line = static_cast<int>(k);
      entry.text = entry.date + " * (" + std::to_string(card.number) + ") " + title + " | " +
                   std::string(kindWord(line.kind)) + "  ; card:" + std::to_string(card.number) +
                   ", kind:" + kind + "\n" + postings;
      entries.push_back(std::move(entry));
    }
  }
  // Entries were added by card and then by line, and a stable sort keeps that order within one
  // date; std::sort would not guarantee it.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.date < b.date; });

  std::string text = "; Zarvo portfolio: one commodity per card, amounts in " + money + ".\n";
  text += "; Read with: hledger -f FILE balance (or ledger -f FILE balance)\n\n";
  text += "commodity " + money + "\n";
  for (std::size_t c = 0; c < cards.size(); ++c) {
    text += "commodity \"" + names[c] + "\"  ; card " + std::to_string(cards[c].number) + ": " +
            titleText(cards[c].title) + "\n";
  }
  text += "\n";
  // An account newly used in a posting must be added here too, or it goes undeclared.
  for (const std::string_view account : {kCash, kPortfolio, kDividends, kFees, kOpening}) {
    text += "account " + std::string(account) + "\n";
  }
  for (const Entry& entry : entries) {
    text += "\n" + entry.text;
  }
  return text;
}

} // namespace zarvo::cli
