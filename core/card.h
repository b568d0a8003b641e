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
// Any other code gives None: the place then counts as empty. Inline, because loading a card
// turns eighteen codes into kinds and a walk loads every card of the file.
inline LineKind kindFromFileCode(char code) {
  switch (code) {
  case 'K':
    return LineKind::Purchase;
  case 'V':
    return LineKind::Sale;
  case 'D':
    return LineKind::DividendFee;
  case 'U':
    return LineKind::CarryOver;
  default:
    return LineKind::None;
  }
}
// The keys of the line editor: 'p', 's', 'd', 'c'. Other keys give None.
LineKind kindFromInputKey(char key);

struct CardLine {
  LineKind kind = LineKind::None;
  std::int16_t number = 0;
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  double lineTotal = 0.0;
  double average = 0.0; // derived by the totals: lineTotal / number

  bool used() const { return kind != LineKind::None; }
};

inline constexpr int kMaxLines = 18;
inline constexpr std::size_t kTitleLength = 26;

struct Card {
  // Record number of the card's head record: 7 times the card number, 0 while never saved.
  std::int32_t satz = 0;
  std::string title;                           // the stored bytes (Windows-1252), at most 26
  std::array<CardLine, kMaxLines + 2> lines{}; // places 1 to 19; place 0 unused
  std::int16_t zend = 0;
  std::int16_t sumanz = 0;
  std::int16_t changed = 0;
  float yieldPa = 0.0f;
  std::optional<Date> lastPurchaseDate;

  float sumCarry = 0.0f;
  float sumPurchases = 0.0f;
  float sumSales = 0.0f;
  float sumDividends = 0.0f;
  float cardTotal = 0.0f;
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
