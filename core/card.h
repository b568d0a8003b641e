// The card: one stock position of the portfolio, and the line kinds it is made of.
//
// A card has a title and up to 18 dated lines. The program holds exactly one card in memory
// at a time (the loaded card); lists and evaluations load one card after another into it.
// The line table keeps the numbering users see: lines 1 to 18, plus a place 19 that no
// command ever fills but that counting the used lines reads, so index 0 is unused and the
// table has 20 places.
//
// Amounts: lineTotal is a double in memory (a typed amount keeps its value until the card is
// saved, when it becomes the file's 32-bit float); the totals are 32-bit fields, rounded at
// every store.
//
// Signs: an amount is money seen from the investor's purse. Purchases and fees are negative
// (money paid), sales and dividends positive (money received); the carry-over line holds the
// profit (positive) or loss (negative) brought over from an earlier card. So every sum is a
// plain addition, cardTotal is the card's profit or loss so far, and an effective average
// price below zero is a cost per share still held.
//
// The short field names are the program's own vocabulary and stay: zend, sumanz, changed,
// satz; each is explained where it is declared.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date.h"

namespace zarvo {

// Whether a place is used is decided by its kind alone: None is an empty place, and also any
// stored code or text that is not one of the four kinds.
enum class LineKind { None, Purchase, Sale, DividendFee, CarryOver };

// "Purchase", "Sale", "Dividend/Fee", "Carry-over"; the empty text for None.
std::string_view kindWord(LineKind kind);
// Exact comparison: "Purchase " or "purchase" are no kind word and give None.
LineKind kindFromWord(std::string_view word);
// 'K', 'V', 'D', 'U'; a blank for None.
char fileCode(LineKind kind);
// Any other code gives None: the place then counts as empty. Inline and looked up in a table,
// because loading a card turns eighteen codes into kinds and a walk loads every card of the
// file, and the codes of one card follow no order a branch could guess.
namespace card_detail {
inline constexpr std::array<LineKind, 256> kKindOfFileCode = [] {
  std::array<LineKind, 256> kinds{};
  kinds['K'] = LineKind::Purchase;
  kinds['V'] = LineKind::Sale;
  kinds['D'] = LineKind::DividendFee;
  kinds['U'] = LineKind::CarryOver;
  return kinds;
}();
} // namespace card_detail
inline LineKind kindFromFileCode(char code) {
  return card_detail::kKindOfFileCode[static_cast<unsigned char>(code)];
}
// The keys of the line editor: 'p', 's', 'd', 'c'. Other keys give None.
LineKind kindFromInputKey(char key);

struct CardLine {
  LineKind kind = LineKind::None;
  std::int16_t number = 0; // shares bought or sold; never negative, the kind gives the direction
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  double lineTotal = 0.0; // the amount, signed as described above
  double average = 0.0;   // derived by the totals: lineTotal / number

  bool used() const { return kind != LineKind::None; }
};

inline constexpr int kMaxLines = 18;
inline constexpr std::size_t kTitleLength = 26;

struct Card {
  // Record number of the card's head record: 7 times the card number, 0 while never saved.
  std::int32_t satz = 0;
  std::string title;                           // the stored bytes (Windows-1252), at most 26
  std::array<CardLine, kMaxLines + 2> lines{}; // places 1 to 19; place 0 unused
  // The number of used lines: lines 1 to zend are used, places after it are empty. Counted by
  // Sub_countlines from line 1 up to the first place without a kind word.
  std::int16_t zend = 0;
  // The shares held: purchased minus sold, over lines 1 to zend (Sub_totals). 0 is a complete
  // card, all shares sold.
  std::int16_t sumanz = 0;
  // 1 once the card in memory differs from the stored one (a line, the title, a paste or a
  // yield was changed), 0 after loading, saving or letting go; closing asks to save while it
  // is not 0.
  std::int16_t changed = 0;
  // The yield per annum in percent as stored in the head record (0 while shares are held).
  float yieldPa = 0.0f;
  std::optional<Date> lastPurchaseDate;

  // The four sums by kind (carry-over is line 1 only) and their total, the card's profit or
  // loss so far, signed as described above.
  float sumCarry = 0.0f;
  float sumPurchases = 0.0f;
  float sumSales = 0.0f;
  float sumDividends = 0.0f;
  float cardTotal = 0.0f;
  // cardTotal per share held, rounded to thousandths; 0 without shares. Negative while the
  // position has cost money: the price per share at which a sale would break even, negated.
  float effAvgPrice = 0.0f;

  // The hypothetical sale of the yield calculation; saleDay -1 shows a stored yield at once.
  std::int16_t saleDay = 0;
  std::int16_t saleMonth = 0;
  std::int16_t saleYear = 0;
  float salePrice = 0.0f;

  CardLine& line(int k) { return lines[static_cast<std::size_t>(k)]; }
  const CardLine& line(int k) const { return lines[static_cast<std::size_t>(k)]; }
  std::int32_t cardNumber() const { return satz / 7; }
};

} // namespace zarvo
