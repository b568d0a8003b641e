// The evaluation walk, the progress bar and the explanation dialog's text: what the
// evaluations over the whole portfolio share.
//
// Sum statistics, total value, the pie charts and the one-year chart all go over the file the
// same way: satz = 7, 14, ... up to lesatz, every deleted position passed over, every other
// card loaded with its lines inside the evaluation period (EvalFrom to EvalUntil) and its
// totals recomputed. The walk is an object that takes one step per call, not a loop that runs
// to the end, because the windows show the figures growing card by card: between two steps a
// window copies the running figures, draws the progress bar and lets pending events run, and
// one of those events may be the cancel button. A window can equally drive the steps from a
// timer; nothing here waits or blocks.
//
// Cancelling uses the program's own signal: satz, the loaded card's position, becomes -1. The
// walk notices it at its next step and stops at once, without the evaluation's end step, so a
// window closed by its cancel button is never touched again. The card position is not valid
// afterwards; every later card operation sets it itself.
//
// The walk builds the dates of all its cards with one DateMaker, made with the walk: the
// settings are asked and the date order probed once per walk instead of at every one of the
// some twenty dates of every card, which would cost many times the reading of the file.
//
// Cards are loaded as the evaluations have always loaded them (CarryOverRule::AsStored): a
// card whose first dated line lies after the period loses its carry-over line as well, so it
// counts as a card without lines. Positions beyond the end of the file are never read,
// however large a damaged lesatz is, so a damaged count cannot make the walk peek at millions
// of positions that do not exist; the progress still counts against lesatz.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "card/card_totals.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "core/stored_card.h"
#include "core/value_format.h"

namespace zarvo {

enum class WalkOutcome {
  // state.card holds the next card of the file: its title, zend and totals
  // (totalCardAsEvaluated; every one of them only where the walk makes them all). Its
  // lines are not loaded: the walk empties the line table once, when it starts.
  CardLoaded,
  EndReached, // no card is left: the evaluation's end step follows
  Cancelled,  // satz was -1: stop at once, no end step, nothing more is touched
};

class EvaluationWalk {
public:
  // The walk reads state.file, state.lesatz, state.EvalFrom and state.EvalUntil, and loads
  // into state.card; both objects must outlive it. The settings are asked for the walk's dates
  // here; the file is not read before the first next(). An evaluation that shows only
  // sums has the walk leave out the figures it never shows (CardFigures::SumsOnly).
  EvaluationWalk(PortfolioState& state, const RegionalSettings& settings,
                 CardFigures figures = CardFigures::All);
  ~EvaluationWalk();
  EvaluationWalk(const EvaluationWalk&) = delete;
  EvaluationWalk& operator=(const EvaluationWalk&) = delete;

  // One step: the first call starts at satz 7, every later one checks for cancellation and
  // moves on from the card before. Deleted positions are passed over within the step. After
  // EndReached or Cancelled every further call gives the same outcome without reading. A
  // failure to read the file ends the walk: it comes back from this call and every later one,
  // and the caller reports it instead of running the end step.
  Result<WalkOutcome> next();

  // next() again and again while it gives CardLoaded, with onCard() called after each card:
  // the walk of a caller that shows nothing between two cards, without a step's own work for
  // each. Gives what ended the walk, as next() gives it; onCard() may cancel().
  template <class OnCard> Result<WalkOutcome> walkToEnd(OnCard onCard);

  // The cancel button: satz = -1. Setting state.card.satz to -1 directly does the same.
  void cancel();

  // The share of the file walked, satz / lesatz, for the progress bar after a card; 0 while
  // the file holds no card. Negative once the walk is cancelled (the bar then stays as it is).
  double fraction() const;

  // What Sub_totals found wrong with the card just loaded (a damaged file only); the window
  // shows a consistency error after a beep.
  const TotalsFindings& findings() const { return m_findings; }

  // The walk's dates, for loading the card just loaded again within another period.
  const DateMaker& dates() const { return m_dates; }

  // The head record of the card loaded last (its satz when it was loaded), 0 before the first.
  std::int64_t loadedPosition() const { return m_position; }

  // The card just loaded, totalled again into state.card within another period, from the
  // records the walk read for it: what loadCardAsEvaluated leaves of the totals (and of the
  // figures the walk leaves out, as the walk does), without reading the card again. Only after
  // next() gave CardLoaded.
  TotalsFindings totalAgainWithin(Date from, Date until);

  // Every card loaded from here on is totalled within this period as well, where the walk sums
  // from the records as read: in the same pass over its slots as within the walk's own
  // period. totalAgainWithin for this period then puts those totals into state.card without a
  // pass of its own; state.card's other figures must be as the load left them.
  void totalAlsoWithin(Date from, Date until);

private:
  enum class Stage { NotStarted, AtCard, Finished };

  Result<WalkOutcome> finish(WalkOutcome outcome);
  Result<WalkOutcome> fail(Error error);
  // What ended the walk, once it has.
  Result<WalkOutcome> ending() const;
  // The step after a card: the cancel signal, the end, or the following card loaded (true).
  bool loadFollowing();
  // Loads the first card from position on (true), or ends the walk.
  bool loadFrom(std::int64_t position);

  PortfolioState& m_state;
  const RegionalSettings& m_settings;
  CardFigures m_figures;
  DateMaker m_dates;
  // The sums alone, taken from slots dated as they are read, where the dates are read from the
  // numbers.
  bool m_plainSums;
  Stage m_stage = Stage::NotStarted;
  WalkOutcome m_finalOutcome = WalkOutcome::EndReached;
  std::optional<Error> m_failure;
  // The position of the card loaded last. Kept apart from satz, which is the cancel signal.
  std::int64_t m_position = 0;
  // The last position whose head record lies wholly in the file, or lesatz if that is lower.
  std::int64_t m_lastPosition = 0;
  TotalsFindings m_findings;
  // The card just read, decoded once; reused from card to card.
  std::unique_ptr<StoredCard> m_stored;
  // The walk's period as its slots' dates are compared with it, and the dates it was made of.
  std::optional<SlotPeriod> m_period;
  Date m_periodFrom = kFirstDate;
  Date m_periodUntil = kFirstDate;
  // The same for totalAgainWithin.
  std::optional<SlotPeriod> m_againPeriod;
  Date m_againFrom = kFirstDate;
  Date m_againUntil = kFirstDate;
  // The period of totalAlsoWithin, and the loaded card's totals within it.
  std::optional<SlotPeriod> m_alsoPeriod;
  Date m_alsoFrom = kFirstDate;
  Date m_alsoUntil = kFirstDate;
  SumsWithin m_alsoSums;
};

template <class OnCard> Result<WalkOutcome> EvaluationWalk::walkToEnd(OnCard onCard) {
  Result<WalkOutcome> outcome = next();
  if (!outcome.ok() || outcome.value() != WalkOutcome::CardLoaded) {
    return outcome;
  }
  do {
    onCard();
  } while (loadFollowing());
  return ending();
}

// The progress bar of the evaluation windows: the fraction of the file read, filled from the
// left, with the fraction in the "###%" pattern centred on it.
struct ProgressBar {
  double fraction = 0.0; // 0 to 1
  std::string text;      // "###%": "%" alone for nothing, "37%", "100%"

  // Where the window draws it in a box of the given inner size, for a text the window's font
  // measures as textWidth x textHeight, all in one unit (pixels or twips): the text's top
  // left corner at the whole part (rounded down) of half the free space in each direction,
  // and the filled bar from the box's top left corner to (barWidth, barHeight).
  struct Placement {
    double textLeft = 0.0;
    double textTop = 0.0;
    double barWidth = 0.0;
    double barHeight = 0.0;
  };
  Placement place(double innerWidth, double innerHeight, double textWidth, double textHeight) const;
};

// The bar for a fraction, or nothing for a fraction below 0 or above 1 (and for NaN): then the
// box is left exactly as it is, neither cleared nor drawn.
std::optional<ProgressBar> Sub_progress(double fraction, const RegionalSettings& settings);

// The explanation dialog shown before an evaluation starts. Its text is written line by line
// onto the dialog; every text line starts at the same print column, empty lines stay empty.
struct ExplanationText {
  // The print column (counted from 1, in character widths of the dialog's font) at which every
  // text line starts.
  int column = 1;
  std::span<const std::string_view> lines; // an empty entry is an empty line
};

// The dialog's answers in the shared answer text: OK and Cancel.
inline constexpr std::string_view kExplanationOk = " 1";
inline constexpr std::string_view kExplanationCancel = " 2";

} // namespace zarvo
