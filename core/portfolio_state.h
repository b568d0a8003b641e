// The portfolio-wide state: what the whole program shares about the open portfolio.
//
// One object of it exists per program run (and per zrvtool command); it is passed by
// reference to every operation that reads or changes it, so that a test can make a fresh one.
// The names are the program's own: CurrentFile, lesatz, EvalFrom and so on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/card.h"
#include "core/date.h"
#include "core/file_system.h"

namespace zarvo {

struct PortfolioState {
  // Path of the open portfolio file; the empty text while none is open.
  std::string CurrentFile;
  // "Last record": the record number of the highest card's head record (7 times its number),
  // as record 1 of the file stores it; 0 for no card. Cards lie at 7, 14, ... lesatz, removed
  // ones among them; a walk goes no further than lesatz or the end of the file
  // (lastWalkPosition).
  std::int32_t lesatz = 0;
  // The open portfolio file (file handle 1): open, with its lock, for as long as a portfolio
  // is open; saves and removals sync it and keep it. Owning it here makes the state movable
  // but not copyable.
  std::unique_ptr<RecordFile> file;
  // Why the open portfolio can only be looked at, when it can: the window could not open it
  // for writing (a read-only mount, no write permission) or its file system keeps no locks.
  // Nothing is written while it is set; the window says so and offers no command that writes.
  std::optional<Error> changesRefused;
  // The one card in memory.
  Card card;

  // The evaluation period: from 1 January 100 (the current-year dividends chart moves it to
  // 1 January of EvalUntil's year) until the main window's "Evaluate until" date.
  Date EvalFrom = kFirstDate;
  Date EvalUntil = kFirstDate;

  // The shared answer text of input fields and dialogs; empty while an answer is awaited.
  std::string inputResult;
  // Caption of the window most recently opened among the main, summary, card, evaluation and
  // chart windows; printouts use it as their heading.
  std::string MainCaption;
  // The currency symbol found at start-up.
  std::string CurrencyUnit;

  // Whether the summary window shows its info panel, and the list position it returns to.
  bool infoPanelShown = false;
  int summaryPos = 0;
};

} // namespace zarvo
