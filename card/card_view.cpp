#include "card/card_view.h"
#include "card/line_editing.h"

#include <algorithm>
#include <cmath>

#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "core/stored_card.h"
#include "core/value_format.h"

namespace zarvo {

namespace {

// The blanks before "ESC" line the key up in the menu; they belong to the captions.
constexpr std::string_view kCloseCaption = "Clo&se Card           ESC,";
constexpr std::string_view kCloseAskingCaption = "Clo&se Card ...       ESC,";
constexpr std::string_view kYieldCaption = "Calculate &Yield";
constexpr std::string_view kYieldAskingCaption = "Calculate &Yield ...";

constexpr double kRatioLimit = 99999.99;

bool isChanged(const Card& card) {
  return card.changed != 0;
}

// The rows to fill: zend as counted, kept within the table for a card nobody counted.
int shownLines(const Card& card) {
  // The result bounds the row loop and the line menus: a zend of 25 would otherwise index past the
  // 18 rows.
  return std::clamp(static_cast<int>(card.zend), 0, kMaxLines);
}

// Dividends and fees share one kind, so the sign tells them apart. An amount of 0 counts as a
// dividend and keeps its average cell.
bool isFee(const CardLine& line) {
  return line.kind == LineKind::DividendFee && line.lineTotal < 0;
}

std::string cardNumberText(const Card& card) {
  std::string number = std::to_string(card.cardNumber());
  return isChanged(card) ? "* " + number : number;
}

CardRowCells rowCells(const CardLine& line, const RegionalSettings& settings) {
  CardRowCells cells;
  cells.lblVg = std::string(kindWord(line.kind));
  // A carry-over line has no number, date or average to show, so those cells stay empty and only
  // the kind and the amount appear.
  if (line.kind != LineKind::CarryOver) {
    cells.lblAn = std::to_string(line.number);
    cells.lblDa = formatShortDate(MakeDate(line.day, line.month, line.year, settings), settings);
    if (!isFee(line)) {
      cells.lblDu = FormatValue(line.average, Pattern::Thousandths, settings);
    }
  }
  cells.lblZG = FormatValue(line.lineTotal, Pattern::Fixed, settings);
  return cells;
}

void fillTotals(const Card& card, const RegionalSettings& settings,
                std::array<std::string, kTotalsCells>& lblS) {
  // Maps the window's numbering from 1 to the array's from 0, so cell(21) is the last valid one.
  const auto cell = [&lblS](int i) -> std::string& {
    return lblS[static_cast<std::size_t>(i - 1)];
  };
  const auto fixed = [&settings](double value) {
    return FormatValue(value, Pattern::Fixed, settings);
  };

  cell(1) = fixed(card.sumCarry);
  cell(2) = fixed(card.sumPurchases);
  cell(3) = fixed(card.sumSales);
  cell(4) = fixed(card.sumDividends);
  cell(5) = "SHARES TOTAL:";
  cell(6) = std::to_string(card.sumanz);
  // With no shares held there is no price per share, so cells 7 and 8 stay empty.
  if (card.sumanz != 0) {
    cell(7) = "effect. avrg. price";
    cell(8) = FormatValue(card.effAvgPrice, Pattern::Thousandths, settings);
  }
  cell(9) = fixed(card.cardTotal);

  // saleDay selects the yield rows: a real day shows the hypothetical sale in cells 10 to 21
  // except 16, and -1 shows the yield alone. Any other value, such as 0, leaves all of them empty.
  if (card.saleDay > 0) {
    cell(10) = "BALANCE with sale on";
    cell(11) =
        formatShortDate(MakeDate(card.saleDay, card.saleMonth, card.saleYear, settings), settings);
    cell(12) = "for";
    cell(13) = fixed(card.salePrice);
    cell(14) = "/share";
    cell(15) = fixed(saleBalance(card));
    cell(17) = "P/S-RATIO and YIELD p.a. would be";
    cell(18) = fixed(priceRatio(card));
    cell(19) = "%";
    cell(20) = fixed(card.yieldPa);
    cell(21) = "%";
  } else if (card.saleDay == -1) {
    cell(10) = "YIELD p.a.";
    cell(15) = fixed(card.yieldPa);
    cell(16) = "%";
  }
}

// A yield needs at least one line besides the carry-over: a card with no lines, or with the
// carry-over as its sole line, does not offer it.
bool yieldOffered(const Card& card) {
  if (card.zend <= 0) {
    return false;
  }
  return !(card.zend == 1 && card.line(1).kind == LineKind::CarryOver);
}

CardCommands commandsFor(const Card& card, ClipboardContent clipboard) {
  CardCommands commands;
  commands.closeCaption = std::string(isChanged(card) ? kCloseAskingCaption : kCloseCaption);
  commands.yieldCaption = std::string(card.sumanz == 0 ? kYieldCaption : kYieldAskingCaption);
  commands.yieldEnabled = yieldOffered(card);
  commands.addLineEnabled = card.zend < kMaxLines;
  commands.lineItemsOffered = shownLines(card);
  commands.combineItems = Sub_combimenu(card);
  // A satz of 0 marks a new card without a record in the file, so there is nothing to delete.
  commands.deleteCardEnabled = card.satz != 0;
  switch (clipboard) {
  case ClipboardContent::Text:
    commands.pasteEnabled = true;
    break;
  case ClipboardContent::NoText:
    commands.pasteEnabled = false;
    break;
  }
  return commands;
}

} // namespace

std::string doubleAmpersands(std::string_view title) {
  std::string shown;
  shown.reserve(title.size() + 4);
  for (const char c : title) {
    shown += c;
    if (c == '&') {
      shown += '&';
    }
  }
  return shown;
}

double saleBalance(const Card& card) {
  // Purchases count as negative amounts, so adding the proceeds gives the gain: a cardTotal of
  // -1000 with 10 shares at 120 leaves 200.
  return static_cast<double>(card.cardTotal) + card.sumanz * static_cast<double>(card.salePrice);
}

double priceRatio(const Card& card) {
  const double price = card.effAvgPrice;
  // A cost is negative here. This test also keeps a price of 0 out of the division below.
  if (price >= 0) {
    return kRatioLimit;
  }
  // Scaling by 10000 gives hundredths of a percent, which are rounded and then divided back. An
  // average price of -30 and a sale price of 40 give 10 / 30, so 3333.33 becomes 3333 and the
  // result is 33.33.
  return std::floor((card.salePrice + price) / std::fabs(price) * 10000.0 + 0.5) / 100.0;
}

CardView Sub_showcard(const Card& card, std::string_view currentFile,
                      const RegionalSettings& settings, ClipboardContent clipboard) {
  CardView view;
  view.commands = commandsFor(card, clipboard);
  view.lblT = doubleAmpersands(card.title);
  view.lblsz = cardNumberText(card);
  view.lblpd = std::string(currentFile);
  for (int i = 1; i <= shownLines(card); ++i) {
    view.rows[static_cast<std::size_t>(i - 1)] = rowCells(card.line(i), settings);
  }
  fillTotals(card, settings, view.totals);
  return view;
}

CardView Sub_showcard(const PortfolioState& state, const RegionalSettings& settings,
                      ClipboardContent clipboard) {
  return Sub_showcard(state.card, state.CurrentFile, settings, clipboard);
}

Status readCardAsShown(PortfolioState& state, const RegionalSettings& settings) {
  return Sub_readcard(state, settings, kFirstDate, kLastDate, CarryOverRule::KeepSoleCarryOver);
}

Result<TotalsFindings> loadCardAsShown(PortfolioState& state, const RegionalSettings& settings) {
  const Status loaded = readCardAsShown(state, settings);
  if (!loaded.ok()) {
    return loaded.error();
  }
  // Reached only when the read succeeded; after a failed read the error goes back and no totals
  // are made from the card.
  return Sub_totals(state.card);
}

Result<TotalsFindings> loadCardAsShown(PortfolioState& state, const DateMaker& dates) {
  const Status loaded =
      Sub_readcard(state, dates, kFirstDate, kLastDate, CarryOverRule::KeepSoleCarryOver);
  if (!loaded.ok()) {
    return loaded.error();
  }
  return Sub_totals(state.card);
}

TotalsFindings loadCardAsShown(StoredCard& stored, const DateMaker& dates, Card& card) {
  // readStoredCardBytes leaves every slot whole (one the file held only in part is an empty
  // one), so the decode takes all the bytes where Sub_readcard's takes what the file held.
  decodeStoredCard(kStoredCardSize, dates, stored);
  loadStoredCard(stored, slotsWithin(stored, kFirstDate, kLastDate),
                 CarryOverRule::KeepSoleCarryOver, card);
  return Sub_totals(card);
}

Result<TotalsFindings> loadCardAsEvaluated(PortfolioState& state, const DateMaker& dates, Date from,
                                           Date until) {
  const Status loaded = Sub_readcard(state, dates, from, until, CarryOverRule::AsStored);
  if (!loaded.ok()) {
    return loaded.error();
  }
  return Sub_totals(state.card);
}

Result<TotalsFindings> loadCardAsEvaluated(PortfolioState& state, const RegionalSettings& settings,
                                           Date from, Date until) {
  return loadCardAsEvaluated(state, DateMaker(settings), from, until);
}

TotalsFindings loadCardAsEvaluated(const StoredCard& stored, SlotSet within, Card& card) {
  loadStoredCard(stored, within, CarryOverRule::AsStored, card);
  return Sub_totals(card);
}

namespace {

// The places of placeSlots, followed slot by slot, and the totals of sumLines made as the
// places fill: a kept slot takes the next place, and the lines are counted and summed from
// place 1 up to the first kept slot without a kind word. A carry-over line left alone in place
// 1 when a group's second slot is passed is dropped again, and with it everything summed so
// far, which is that line. One tally follows one period; a pass that totals a card within two
// periods keeps two.
class SlotTally {
public:
  // The sums by kind go into an array of the caller's: kept apart from the tally's counts,
  // which the compiler then holds in registers however the array is indexed.
  explicit SlotTally(std::array<float, 5>& sums) : m_sums(sums) {}

  // The slot at, in place position of its record; keptByDate says whether the period keeps it
  // by its date.
  void take(bool keptByDate, const std::uint8_t* at, std::size_t position) {
    const char code = static_cast<char>(at[file_format_detail::kCodeOffset]);
    // A carry-over line in a first slot does not depend on the period.
    if (keptByDate || (position == 0 && code == 'U')) {
      const LineKind kind = kindFromFileCode(code);
      const float lineTotal =
          file_format_detail::slotFloat32(at, file_format_detail::kLineTotalOffset);
      if (m_kept == 0) {
        m_carryOverFirst = code == 'U';
        m_sumCarry = kind == LineKind::CarryOver ? lineTotal : 0.0f;
      }
      ++m_kept;
      m_counting = m_counting && kind != LineKind::None;
      if (m_counting) {
        const auto bucket = static_cast<std::size_t>(kind);
        // Two floats added in double and rounded to a float give their float sum, bit for bit
        // (a double holds more than twice a float's digits, and an overflow becomes an
        // infinity either way): the slots' amounts are floats, so the float addition is
        // Sub_totals' own.
        m_sums[bucket] += lineTotal;
        m_shares += kShareSign[bucket] *
                    file_format_detail::slotInt16(at, file_format_detail::kNumberOffset);
        ++m_zend;
      }
    }
    if (position == 1 && m_kept == 1 && m_carryOverFirst) {
      m_kept = 0;
      m_zend = 0;
      m_sumCarry = 0.0f;
    }
  }

  // After the first slots: the empty slots after them, of which a group's second slot drops
  // the carry-over line left alone as well.
  SumsWithin end(std::size_t slots) {
    if (slots + 2 <= kMaxLines && m_kept == 1 && m_carryOverFirst) {
      m_zend = 0;
      m_sumCarry = 0.0f;
    }
    return SumsWithin{static_cast<std::int16_t>(m_zend),
                      m_sumCarry,
                      m_sums[static_cast<std::size_t>(LineKind::Purchase)],
                      m_sums[static_cast<std::size_t>(LineKind::Sale)],
                      m_sums[static_cast<std::size_t>(LineKind::DividendFee)],
                      m_shares};
  }

private:
  static_assert(static_cast<int>(LineKind::None) == 0 &&
                static_cast<int>(LineKind::CarryOver) == 4);
  static constexpr std::array<std::int32_t, 5> kShareSign = {0, 1, -1, 0, 0};
  std::array<float, 5>& m_sums;
  std::int32_t m_shares = 0;
  float m_sumCarry = 0.0f;
  int m_kept = 0;
  int m_zend = 0;
  bool m_counting = true;
  bool m_carryOverFirst = false;
};

// The figures of a card that no period changes, as the walks of sums leave them.
void takeUndatedFigures(const StoredCard& stored, Card& card) {
  stored.copyTitleInto(card.title);
  card.changed = 0;
  card.yieldPa = stored.yieldPa();
  card.saleDay = card.yieldPa != 0.0f ? -1 : 0;
  card.lastPurchaseDate.reset();
}

// Every one of the first slots handed to visit(slot, bytes, place in its record).
template <class Visit> void visitSlots(const StoredCard& stored, std::size_t slots, Visit visit) {
  std::size_t i = 0;
  // Whole line group records three slots at a time, the slot's place in its record known.
  for (; i + kLineSlotsPerRecord <= slots; i += kLineSlotsPerRecord) {
    const std::uint8_t* record = stored.bytes.data() + kSlotStarts[i];
    visit(i, record, 0);
    visit(i + 1, record + kLineSlotSize, 1);
    visit(i + 2, record + 2 * kLineSlotSize, 2);
  }
  for (; i < slots; ++i) {
    visit(i, stored.bytes.data() + kSlotStarts[i], i % kLineSlotsPerRecord);
  }
}

// The card totalled within one period; keeps(i, slot) says whether the period keeps slot i by
// its date.
template <class Keeps>
TotalsFindings sumSlots(const StoredCard& stored, std::size_t slots, Keeps keeps, Card& card) {
  takeUndatedFigures(stored, card);
  std::array<float, 5> sums{};
  SlotTally tally(sums);
  visitSlots(stored, slots, [&](std::size_t i, const std::uint8_t* at, std::size_t position) {
    tally.take(keeps(i, at), at, position);
  });
  return tally.end(slots).applyTo(card);
}

} // namespace

TotalsFindings sumPlainCardWithinBoth(const StoredCard& stored, std::size_t slots,
                                      const SlotPeriod& period, const SlotPeriod& second,
                                      Card& card, SumsWithin& secondSums) {
  takeUndatedFigures(stored, card);
  std::array<float, 5> kindSums{};
  std::array<float, 5> secondKindSums{};
  SlotTally tally(kindSums);
  SlotTally secondTally(secondKindSums);
  if (period.untilKey < period.fromKey || second.untilKey < second.fromKey) {
    // A period without a date keeps no slot by its date.
    const SlotSet within = plainSlotsWithin(stored, slots, period);
    const SlotSet secondWithin = plainSlotsWithin(stored, slots, second);
    visitSlots(stored, slots, [&](std::size_t i, const std::uint8_t* at, std::size_t position) {
      tally.take((within >> i & 1U) != 0, at, position);
      secondTally.take((secondWithin >> i & 1U) != 0, at, position);
    });
  } else {
    const PlainSlotDates dates(period);
    const PlainSlotDates secondDates(second);
    visitSlots(stored, slots, [&](std::size_t, const std::uint8_t* at, std::size_t position) {
      const std::int32_t key = PlainSlotDates::keyOf(at);
      tally.take(dates.holds(key), at, position);
      secondTally.take(secondDates.holds(key), at, position);
    });
  }
  secondSums = secondTally.end(slots);
  return tally.end(slots).applyTo(card);
}

TotalsFindings sumCardAsEvaluated(const StoredCard& stored, std::size_t slots, SlotSet within,
                                  Card& card) {
  return sumSlots(
      stored, slots,
      [within](std::size_t i, const std::uint8_t*) { return (within >> i & 1U) != 0; }, card);
}

TotalsFindings sumPlainCardAsEvaluated(const StoredCard& stored, std::size_t slots,
                                       const SlotPeriod& period, Card& card) {
  if (period.untilKey < period.fromKey) {
    return sumCardAsEvaluated(stored, slots, 0, card);
  }
  const PlainSlotDates dates(period);
  return sumSlots(
      stored, slots, [&dates](std::size_t, const std::uint8_t* at) { return dates.within(at); },
      card);
}

TotalsFindings totalCardAsEvaluated(const StoredCard& stored, SlotSet within, Card& card,
                                    CardFigures figures) {
  const SlotPlaces places = placeSlots(stored, within, CarryOverRule::AsStored);
  stored.copyTitleInto(card.title);
  card.changed = 0;
  card.yieldPa = stored.yieldPa();
  card.saleDay = card.yieldPa != 0.0f ? -1 : 0;
  int lastPurchase = 0;
  int zend = 0;
  bool counting = true;
  for (int p = 1; p <= places.top; ++p) {
    const LineKind kind = kindFromFileCode(places.codes[static_cast<std::size_t>(p)]);
    // The lines are counted from place 1 up to the first place without a kind word.
    counting = counting && kind != LineKind::None;
    zend += counting ? 1 : 0;
    if (kind == LineKind::Purchase) {
      lastPurchase = p;
    }
  }
  card.lastPurchaseDate =
      figures == CardFigures::All ? lastPurchaseDate(stored, places, lastPurchase) : std::nullopt;
  card.zend = static_cast<std::int16_t>(zend);
  return sumLines(
      zend,
      [&](int k) {
        const auto at = static_cast<std::size_t>(k);
        // Places 1 to zend hold kept slots, never the zeros of a blank one.
        const std::size_t from = places.slotOf[at];
        return LineFigures{kindFromFileCode(places.codes[at]), stored.number(from),
                           stored.lineTotal(from)};
      },
      card, figures);
}

} // namespace zarvo
