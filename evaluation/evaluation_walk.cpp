/*
 * Walks the portfolio one card per step, leaving the loaded card's totals in the shared
 * PortfolioState, and works out the progress bar. next() picks the step by m_stage; loadFrom reads
 * a position's records into m_stored and totals them into state.card. The load functions answer
 * only true or false and leave the reason in m_finalOutcome or m_failure, which ending() hands
 * back. totalAgainWithin works from the same m_stored, so it belongs between a load and the next
 * step.
 */
#include "evaluation/evaluation_walk.h"

#include <algorithm>
#include <cmath>

#include "card/card_view.h"
#include "core/error_report.h"
#include "core/file_format.h"
#include "core/portfolio_file.h"
#include "core/stored_card.h"
#include "core/value_format.h"

namespace zarvo {

// m_plainSums asks m_dates, so m_dates has to stay declared before it in the class: members are
// initialised in declaration order.
EvaluationWalk::EvaluationWalk(PortfolioState& state, const RegionalSettings& settings,
                               CardFigures figures)
    : m_state(state), m_settings(settings), m_figures(figures), m_dates(settings),
      m_plainSums(figures == CardFigures::SumsOnly && m_dates.readsPlainNumbers()),
      m_stored(std::make_unique<StoredCard>()) {}

EvaluationWalk::~EvaluationWalk() = default;

Result<WalkOutcome> EvaluationWalk::next() {
  switch (m_stage) {
  case Stage::Finished:
    // Looked at before m_finalOutcome, which fail() leaves at its initial EndReached.
    if (m_failure) {
      return *m_failure;
    }
    return m_finalOutcome;
  case Stage::NotStarted: {
    // Also wipes a -1 left by an earlier cancelled walk; a cancel() before the first next() is
    // lost here.
    m_state.card.satz = kRecordsPerCard;
    // The walk loads the totals of its cards, not their lines.
    m_state.card.lines = {};
    if (!m_state.file) {
      return fail(noPortfolioOpen());
    }
    if (m_state.lesatz <= 0) {
      return finish(WalkOutcome::EndReached);
    }
    const Result<std::int64_t> last = lastWalkPosition(m_state);
    if (!last.ok()) {
      return fail(last.error());
    }
    m_lastPosition = last.value();
    if (loadFrom(kRecordsPerCard)) {
      return WalkOutcome::CardLoaded;
    }
    return ending();
  }
  case Stage::AtCard:
    if (loadFollowing()) {
      return WalkOutcome::CardLoaded;
    }
    return ending();
  }
  return finish(WalkOutcome::EndReached);
}

bool EvaluationWalk::loadFollowing() {
  // Tested before the end of the file, so that a cancel on the last card gives Cancelled and not
  // EndReached.
  if (m_state.card.satz == -1) {
    static_cast<void>(finish(WalkOutcome::Cancelled));
    return false;
  }
  // Counted from m_position, since satz may be changed between steps. In steps of 7 with lesatz
  // 21, the card at 14 is followed by 21, and then 28 ends the walk.
  const std::int64_t following = m_position + kRecordsPerCard;
  if (following > m_state.lesatz) {
    static_cast<void>(finish(WalkOutcome::EndReached));
    return false;
  }
  return loadFrom(following);
}

Result<WalkOutcome> EvaluationWalk::ending() const {
  if (m_failure) {
    return *m_failure;
  }
  return m_finalOutcome;
}

void EvaluationWalk::cancel() {
  m_state.card.satz = -1;
}

double EvaluationWalk::fraction() const {
  if (m_state.lesatz <= 0) {
    return 0.0;
  }
  return static_cast<double>(m_state.card.satz) / static_cast<double>(m_state.lesatz);
}

Result<WalkOutcome> EvaluationWalk::finish(WalkOutcome outcome) {
  m_stage = Stage::Finished;
  m_finalOutcome = outcome;
  return outcome;
}

Result<WalkOutcome> EvaluationWalk::fail(Error error) {
  m_stage = Stage::Finished;
  m_failure = error;
  return error;
}

// A run of passed-over positions is one step, in which the cancel signal is not looked at. A
// position beyond m_lastPosition ends the walk without a read.
bool EvaluationWalk::loadFrom(std::int64_t position) {
  for (; position <= m_lastPosition; position += kRecordsPerCard) {
    const auto satz = static_cast<std::int32_t>(position);
    m_state.card.satz = satz;
    // What Sub_peekcard finds, and the card's records with the same read.
    const Result<bool> read = m_plainSums ? readStoredCardBytes(*m_state.file, satz, *m_stored)
                                          : readStoredCard(*m_state.file, satz, m_dates, *m_stored);
    if (!read.ok()) {
      static_cast<void>(fail(read.error()));
      return false;
    }
    if (!read.value()) {
      continue;
    }
    // The period as the state holds it now, its keys made again only where it changed.
    if (!m_period || m_periodFrom != m_state.EvalFrom || m_periodUntil != m_state.EvalUntil) {
      m_period.emplace(m_state.EvalFrom, m_state.EvalUntil);
      m_periodFrom = m_state.EvalFrom;
      m_periodUntil = m_state.EvalUntil;
    }
    if (m_plainSums && m_alsoPeriod) {
      m_findings = sumPlainCardWithinBoth(*m_stored, slotsOfUsedRecords(*m_stored), *m_period,
                                          *m_alsoPeriod, m_state.card, m_alsoSums);
    } else if (m_plainSums) {
      const std::size_t slots = slotsOfUsedRecords(*m_stored);
      m_findings = sumPlainCardAsEvaluated(*m_stored, slots, *m_period, m_state.card);
    } else {
      m_findings = totalCardAsEvaluated(*m_stored, slotsWithin(*m_stored, *m_period), m_state.card,
                                        m_figures);
    }
    // Moved only once a card is loaded: after deleted positions at the end, satz names the last
    // one tried and m_position still the last card.
    m_position = position;
    m_stage = Stage::AtCard;
    return true;
  }
  static_cast<void>(finish(WalkOutcome::EndReached));
  return false;
}

// Call it before the card is loaded: m_alsoSums is filled only in loadFrom, while totalAgainWithin
// recognises the period by its dates alone.
void EvaluationWalk::totalAlsoWithin(Date from, Date until) {
  m_alsoPeriod.emplace(from, until);
  m_alsoFrom = from;
  m_alsoUntil = until;
}

TotalsFindings EvaluationWalk::totalAgainWithin(Date from, Date until) {
  if (m_plainSums && m_alsoPeriod && from == m_alsoFrom && until == m_alsoUntil) {
    // Totalled when the card was loaded.
    return m_alsoSums.applyTo(m_state.card);
  }
  // Its keys made again only where the period changed, which for a chart's walk is never.
  if (!m_againPeriod || m_againFrom != from || m_againUntil != until) {
    m_againPeriod.emplace(from, until);
    m_againFrom = from;
    m_againUntil = until;
  }
  const SlotPeriod& period = *m_againPeriod;
  if (m_plainSums) {
    // The records as read, not decoded (loadFrom).
    return sumPlainCardAsEvaluated(*m_stored, slotsOfUsedRecords(*m_stored), period, m_state.card);
  }
  return totalCardAsEvaluated(*m_stored, slotsWithin(*m_stored, period), m_state.card, m_figures);
}

// Width 201 and text width 30 give floor(100.5 - 15) = 85. Text wider than the box gets a negative
// corner. The bar is not rounded: 0.25 of 201 is 50.25.
ProgressBar::Placement ProgressBar::place(double innerWidth, double innerHeight, double textWidth,
                                          double textHeight) const {
  Placement placement;
  placement.textLeft = std::floor(innerWidth / 2 - textWidth / 2);
  placement.textTop = std::floor(innerHeight / 2 - textHeight / 2);
  placement.barWidth = fraction * innerWidth;
  placement.barHeight = innerHeight;
  return placement;
}

std::optional<ProgressBar> Sub_progress(double fraction, const RegionalSettings& settings) {
  // A negated range test, since NaN fails both comparisons; asking for below 0 or above 1 would
  // let it through.
  if (!(fraction >= 0.0 && fraction <= 1.0)) {
    return std::nullopt;
  }
  return ProgressBar{fraction, FormatValue(fraction, Pattern::WholePercent, settings)};
}

} // namespace zarvo
