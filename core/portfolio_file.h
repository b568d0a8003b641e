// The operations that read and write the open portfolio file.
//
// The file is worked on in place while a portfolio is open: its handle stays open in the
// PortfolioState, every card access is a positioned read or write of whole 40-byte records,
// and nothing is cached between operations, so every list, card and evaluation reads the file
// afresh. The file is never replaced by another one: it keeps its identity, links, owner,
// group, mode and ACLs through every save and removal, and nothing is created beside it. The
// operations keep the program's own names (Sub_valdatei, Sub_readcard, Sub_speichern, ...), so that
// the rules they follow can be found by name.
//
// What they guard against, beyond the byte layout:
// - A card is never lost to a failure half-way. A card saved again at its place is written in
//   one write of its seven records. A card that takes a deleted card's place or a new place
//   at the end is written marked as deleted, counted in record 1 (when it is appended) once it
//   is on the disk, and only then given the first byte of its title, so that a process killed
//   at any moment leaves a file the check passes. A save that fails puts back what it
//   overwrote. Shrinking the file puts the lowered count on the disk and then cuts the file
//   after the highest card; a crash in between leaves deleted cards after it, which every
//   reader ignores and the next save or removal cuts off.
// - Every change runs under the file's change lock (file_system.h) and only while the name the
//   portfolio was opened by still stands for the open file: a portfolio moved away, removed
//   or replaced by another program is not written to, and the save says so, so that the card
//   stays open in its window and can still be copied. A change that was made is reported as
//   made: nothing after it (a sync, a reopen) can turn it into a failure.
// - A damaged file (a count that is negative or points past the end, records missing at the
//   end, codes and dates no card has) is read without harm and is not written to unless the
//   user saves or removes a card.
//
// Failures come back as FileReport values that tell the user interface which message box to
// show: a refusal, the common error report with the routine's prefix, or a consistency error
// (shown after a beep). The operations without an error handler of their own (reading a
// card, the walk) give a plain Error to the command that called them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/carry_over_rule.h"
#include "core/date.h"
#include "core/file_format.h"
#include "core/file_system.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "core/value_format.h"

namespace zarvo {

// The prefixes of the error reports. Removing a card and shrinking the file have no report of
// their own in the program's tradition; they get one all the same, because a failure there
// must never go unseen.
inline constexpr std::string_view kValdateiPrefix = "Sub_valdatei:  Error";
inline constexpr std::string_view kNewdatPrefix = "Sub_newdat:  Error "; // ends with a blank
inline constexpr std::string_view kSpeichernPrefix = "Sub_speichern:  Error";
inline constexpr std::string_view kMarkdeletedPrefix = "Sub_markdeleted:  Error";
inline constexpr std::string_view kCompactPrefix = "Sub_compact:  Error";

// Shown after a beep when a card to be removed lies beyond the highest card.
inline constexpr std::string_view kSatzBeyondLesatzText = "File-Error:  satz& > lesatz&";

// The files Sub_valdatei refuses to open or create. AlreadyOpen: another run of the program
// has the file open (posix_file_system.h says why two of them must not share it).
enum class Refusal { AlreadyExists, NotAPortfolioFile, NotFound, AlreadyOpen };

// "already exists !", "exists, but is no Zarvo portfolio file !", "not found !",
// "is already open in another Zarvo window !".
std::string_view refusalText(Refusal refusal);

enum class FileReportKind {
  Refusal,          // exclamation icon: the path, the character 13, the refusal text
  ErrorReport,      // exclamation icon: the common error report of a routine
  ConsistencyError, // a beep, then the exclamation icon
};

struct FileReport {
  FileReportKind kind = FileReportKind::ErrorReport;
  std::string prefix;                  // ErrorReport: the routine's prefix
  Error error;                         // ErrorReport: the failure
  Refusal refusal = Refusal::NotFound; // Refusal: which one
  std::string message;                 // Refusal and ConsistencyError: the whole text

  static FileReport errorReport(std::string_view prefix, Error error);
  static FileReport refused(std::string_view path, Refusal refusal);
  static FileReport consistencyError(std::string_view text);

  // The text of the message box, for every kind.
  std::string text() const;
};

using FileStatus = Result<std::monostate, FileReport>;

enum class CreateFlag { Open, Create };

// ReadOnly: for the commands that only read (zrvtool list, show, export, ...): the file is
// opened for reading, shared with other readers and with the window that has it open, and
// never waits for or refuses another reader.
// ReadOnlyBrief: for a window that may only show the file: the reader's share is held only
// for each read (file_system.h).
enum class Access { ReadWrite, ReadOnly, ReadOnlyBrief };

// Opens state.CurrentFile as a portfolio file (Open) or creates it (Create), with the open
// file in state.file and state.lesatz read from record 1 on success. Any handle open before
// is closed first. A refusal leaves the file untouched. Opening never creates or removes a
// file: a name that does not exist is "not found !", and an empty file, a folder, a device, a
// pipe or a socket "exists, but is no Zarvo portfolio file !". Create makes a missing name
// exclusively (a file another program makes at the same moment is not taken over) and gives
// an existing empty file the header in place, under the lock. CurrentFile is used exactly as
// given, letter case included, and is left as it is whatever the outcome. On failure no file
// is open. A file that another run of the program has open for writing is refused as
// AlreadyOpen (Create says AlreadyExists, as for any existing file); readers are not.
FileStatus Sub_valdatei(PortfolioState& state, FileSystem& fs, CreateFlag flag,
                        Access access = Access::ReadWrite);

// Opens state.CurrentFile for the window. Where the system refuses it for writing (a read-only
// mount, no write permission: EROFS, EACCES, EPERM), or where its file system keeps no locks,
// the portfolio is opened all the same, to be looked at: state.changesRefused says why, the
// file is read with the reader's share taken only for each read, and nothing is written to
// it. Otherwise as Sub_valdatei(Open), with changesRefused cleared.
FileStatus openForWindow(PortfolioState& state, FileSystem& fs);

// Writes the header block of a new portfolio file on state.file, which must be open on an
// empty file, puts it on the disk and sets lesatz to 0. A file that holds bytes by the time
// the lock is taken is refused as AlreadyExists. On failure the handle is closed and the file
// is cut back to empty.
FileStatus Sub_newdat(PortfolioState& state, FileSystem& fs);

// Loads the card whose head record is state.card.satz into state.card: the title as stored
// (26 bytes), the stored yieldPa (saleDay -1 when it is not 0), the lines dated from..until
// (both inclusive) in place order, and lastPurchaseDate from the last purchase line in place
// order. sumanz, effAvgPrice, cardTotal, saleDay and changed are reset; the other totals are
// left for the totals calculation. Line group records missing at the end of the file read as
// empty slots; a head record that is not wholly in the file is a failure.
Status Sub_readcard(PortfolioState& state, const RegionalSettings& settings, Date from, Date until,
                    CarryOverRule rule);
// The same with the dates built by a maker the caller keeps, as a walk over every card does
// (value_format.h).
Status Sub_readcard(PortfolioState& state, const DateMaker& dates, Date from, Date until,
                    CarryOverRule rule);

// Saving, removing and shrinking work on the handle in state.file alone: every read, write,
// sync and lock goes through the RecordFile the open made (a test's file system wraps it
// there), and none of them opens, removes or names a file, so they take no FileSystem.
//
// Saves state.card at state.card.satz, finding a position first for a card never saved
// (satz 0). On success the card has its satz, state.lesatz counts it, yieldPa of the card is
// 0 when shares are still held, and the card is on the disk. On failure the error report
// comes back (the caller keeps the card open: card_closing.h), the card
// in memory is as it was and the file is put back as it was as far as the disk allows. A
// title starting with byte 255 is refused before anything is written: the file would take
// the card for a deleted one.
// The name is looked at once more after the last sync: when another program moved, removed or
// replaced the file meanwhile, the card went into the file that was moved away. That comes
// back as kErrorFileMovedAway (satz is 0 again), and the
// portfolio is closed in state (no file, CurrentFile empty), so that nothing of the moved
// file's card numbers is ever written into the file now under the name. A replacement made
// right after that last look still takes the card with it: the look narrows the gap, it
// cannot close it.
FileStatus Sub_speichern(PortfolioState& state);

// Reads record 1, the count record, from the open file: every reader of lesatz (the open, the
// summary, the free slot, the removal, the import, the check) reads it here. A file that does
// not wholly hold it is damaged ("record 1 is missing"), never a portfolio of no cards.
Result<CountRecord> readCountRecord(RecordFile& file);
// The same read giving record 1's bytes whole, for the import, which keeps its mark in the
// bytes after the count.
Result<Record> readRecordOne(RecordFile& file);

// The file's length, when a change can build on the count read from record 1: a card position
// or 0, and one the file holds. A count that is neither is a failure rather than a guess.
Result<std::int64_t> lengthForCount(RecordFile& file, std::int32_t lesatz);

// Whether every card that starts after card lesatz, up to fileLength, is a deleted one: what
// a save, a removal or an import that did not finish leaves there, which may be cut off. A
// live card there means a damaged count.
Result<bool> onlyDeletedCardsAfter(RecordFile& file, std::int32_t lesatz, std::int64_t fileLength);

// "the portfolio file is damaged: WHAT" (kErrorDamagedFile).
Error damagedFile(const std::string& what);

// Where a never-saved card goes: the lowest deleted card's place, or a new place after the
// highest card (appends; the save then writes the raised lesatz into record 1 once the card's
// records are on the disk). Reads record 1 into state.lesatz and writes nothing. A file whose
// count cannot be trusted (negative, no card position, beyond the end of the file) is a
// failure rather than a guess.
struct FreeSlot {
  std::int32_t satz = 0;
  bool appends = false;
  CountRecord count; // record 1 as read
};
Result<FreeSlot> Sub_freeslot(PortfolioState& state);

// Removes the card at state.card.satz: marks it deleted and syncs the file, lowers lesatz past
// deleted cards at the end and shrinks the file to the new highest card in place.
// removed tells whether the card is gone from the file: the caller closes the card only then.
// A report can come with either answer: a refusal (a position beyond lesatz, nothing
// written), a failure before the mark was on the disk (the mark is taken back), or a failure
// after it (the card is removed, but the file could not be trimmed or cut: a warning).
// A file moved away during the removal is kErrorFileMovedAway with removed false (the card is
// still in the file under the name), and the portfolio is closed in state as for a save.
struct RemovalOutcome {
  bool removed = false;
  std::optional<FileReport> report;
};
RemovalOutcome Sub_markdeleted(PortfolioState& state);

// Makes the portfolio file end after record state.lesatz + 6, with lesatz in record 1, in
// place: the count is put on the disk, then the file is cut. Records after the highest card
// are cut only when every card there is a deleted one; a live card there means a damaged
// count, and it is kept. Does nothing when CurrentFile is empty.
FileStatus Sub_compact(PortfolioState& state);

// The head record at satz. slotEmpty is set for a deleted card and for a head record that
// is not wholly in the file (a damaged file's missing card), which every reader skips.
struct CardPeek {
  bool slotEmpty = false;
  CardHeadRecord head;
};
Result<CardPeek> Sub_peekcard(const PortfolioState& state, std::int32_t satz);

// Writes lesatz into record 1 (its first four bytes; the reserved ones are left alone) and
// puts it on the disk. Every change of the count goes through here: a write or sync that
// fails, or a write the system takes only in part, puts the count that was there (before)
// back and reports the failure. Where putting it back fails as well, record 1 may hold a
// count that stands for no card position; the check names that, and the next save or removal
// writes the count the cards show before anything else.
Status writeLesatz(RecordFile& file, std::int32_t lesatz, std::int32_t before);

// What a change reports when the name stood for another file by its last sync (what says
// what went into the moved file: "the card was saved into"). The portfolio is closed in the
// state, so that no card number of the moved file is ever written under the name again.
Error fileMovedAway(PortfolioState& state, std::string_view what);

// The count the cards show: the highest card whose seven records the file holds whole and
// that is not a deleted one, 0 when there is none. Read from the end of the file down.
Result<std::int32_t> countTheCardsShow(RecordFile& file);

// What an operation that needs the open portfolio file reports when none is open.
Error noPortfolioOpen();

// The last position a walk over the cards reaches: the smaller of lesatz and the last record
// wholly inside the file, so that a damaged count beyond the end is not followed. Asks the
// file's length; a failure when no file is open or the length cannot be read.
Result<std::int64_t> lastWalkPosition(const PortfolioState& state);

// The walk over all card positions: satz = 7, 14, ... up to and including state.lesatz,
// skipping the positions Sub_peekcard finds empty, calling visit for every other. Positions
// beyond the end of the file are not visited, however large a damaged lesatz is. The visitor
// sets state.card.satz itself before loading the card; it stops the walk by returning Stop.
// The head record lives only for the call: the walk decodes every head record into the same
// one, so that a walk over 100,000 cards makes no allocation per card.
enum class WalkStep { Continue, Stop };
using CardVisitor = std::function<WalkStep(std::int32_t satz, const CardHeadRecord& head)>;
Status walkCards(const PortfolioState& state, const CardVisitor& visit);

// Makes sure the portfolio file's handle stands for CurrentFile, as the main window does when
// it comes back to the file state: a handle whose file still goes by the name is kept (with
// its lock), otherwise CurrentFile is opened anew. A portfolio that is only looked at
// (changesRefused) is opened anew every time, with lesatz read again, since other programs
// may have changed it meanwhile. Never creates a file; on failure none is open.
Status reopenPortfolioFile(PortfolioState& state, FileSystem& fs);

// Closing the portfolio: CurrentFile becomes the empty text and the file is closed.
void closePortfolio(PortfolioState& state);

} // namespace zarvo
