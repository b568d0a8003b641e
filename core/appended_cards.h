// Many new cards brought into a portfolio as one change, all or nothing.
//
// An import may bring a hundred thousand cards. Saving them one by one as the card window
// saves a card (a search for the lowest free place from the start of the file, three syncs,
// the locks taken anew for each) takes hours, holds the file away from every other program
// meanwhile, and leaves part of the import behind when the run is stopped. Here the cards
// are first built in their stored form (280 bytes each) while no lock is held; then one short
// change puts them after the highest card in one sequential write, syncs, and makes them
// visible with one small write: the count in record 1, synced. The holes that removed cards
// left below the highest card stay for the window's saves, which take the lowest one; an
// import never fills them, so that its cards stand together and become visible at once.
//
// Until the count is written, no reader sees the new records: a kill, a signal or a power
// loss at any moment leaves the old file or the whole import. What an interrupted import
// leaves after the highest card must be told from live cards that a damaged count hides
// (which are kept, and which the check calls damage). So before the cards are written,
// record 1's reserved bytes get an append mark: a fixed 12-byte text that no typed or stored
// text holds (it starts with a NUL and an ESC), the count it belongs to, the count the append
// is going to set, and a CRC-32 over the record's first 24 bytes. Only while record 1's count
// is the one the mark names are the records after the highest card taken for the leftovers
// of an interrupted import: the next change cuts them off and gives the mark's bytes back as
// blanks, the bytes of every file the program makes. The write of record 1 that ends the
// import sets the count and gives every reserved byte back as it was read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/card.h"
#include "core/file_format.h"
#include "core/file_system.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/result.h"

namespace zarvo {

inline constexpr std::size_t kCardRecordsSize = kRecordsPerCard * kRecordSize;
using CardRecords = std::array<std::uint8_t, kCardRecordsSize>;

// The seven records of a card as the save writes them: the head record from the card's title,
// sumanz, totals and yieldPa, then the 18 line places, empty ones as a blank code and zeros.
CardRecords encodeCardRecords(const Card& card);

// The mark an append leaves in record 1 while it is under way.
struct AppendMark {
  std::int32_t from = 0; // the count the mark belongs to: the highest card before the append
  std::int32_t to = 0;   // the count the append sets when it ends
};
// The mark in record 1, whether or not it belongs to the count record 1 holds now.
std::optional<AppendMark> readAppendMark(const Record& record1);
// Record 1 with the mark of an append from count.lesatz to `to`, the count left as it is.
Record markedCountRecord(const CountRecord& count, std::int32_t to);

// The cards of one append in their stored form, in order.
class AppendedCards {
public:
  void add(const Card& card);
  std::size_t count() const { return m_bytes.size() / kCardRecordsSize; }
  std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
  std::vector<std::uint8_t> m_bytes;
};

// The cards a file with this count still has room for: card numbers end at kMaxCardNumber.
std::int64_t freeCardPositions(std::int32_t lesatz);

enum class AppendOutcome {
  Appended,    // the cards are in the file and on the disk
  NotAppended, // nothing of them is in the file: it is as it was
  MovedAway,   // appended and on the disk, but the name stood for another file by then
  NotPutBack,  // the change failed and could not be taken back wholly: report says what
};
struct AppendResult {
  AppendOutcome outcome = AppendOutcome::NotAppended;
  std::int32_t firstCard = 0; // the card number of the first card appended
  std::optional<FileReport> report;
};

// Appends the cards after the highest card of the open portfolio (state.file, opened for
// writing) in one change, waiting for readers at most the file's patience. state.lesatz is
// the new count on success. A file that holds live cards after its highest card (a damaged
// count) or has no room for them all is refused, nothing written.
AppendResult appendCards(PortfolioState& state, const AppendedCards& cards);

// What every change does first, under the change lock: when record 1 marks an append that did
// not finish from the count it holds, the records after the highest card are cut off and
// the mark's bytes become blanks again, so that the change starts from the file as its
// readers see it. When the count is the one the append set, or one its write left torn, the
// cards were on the disk before it: the append is finished with its count. Nothing is
// written when there is no mark.
Status dropAppendLeftovers(RecordFile& file);

} // namespace zarvo
