// The cards of a CSV or JSON export, made into text in blocks and written in card order.
//
// Loading the cards is one walk over the file; making their text (the numbers above all) costs
// some three times as much. Where the process may run on more than one processor, the walk
// hands blocks of loaded cards to up to four helper threads and writes each block's text when
// it is made, in card order; on a single processor the walk makes the text itself. Either way
// what reaches the streams is what one output piece (output_piece.h) filled card by card would
// write: the same writes of the same bytes, at the same places, and a card's message on the
// error stream between the same two of them. The blocks in flight are a fixed number, so the
// memory stays the same whatever the size of the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/export_text.h"
#include "cli/output_piece.h"
#include "core/card.h"
#include "core/date_maker.h"
#include "core/stored_card.h"

namespace zarvo::cli {

// How a card becomes text: a CSV card's rows in its style, or a JSON card object with the
// comma before every card but the first.
struct CardTextForm {
  bool json = false;
  CsvStyle style;
};

class ExportBlocks {
public:
  // The cards whose text is made together.
  static constexpr std::size_t kBlockCards = 256;

  // helpers: the threads that load the cards and make their text (0: the caller does). dates
  // must be safe to use from several threads when helpers is not 0 (a maker that reads plain
  // numbers is).
  ExportBlocks(std::ostream& out, std::ostream& err, const DateMaker& dates, CardTextForm form,
               unsigned helpers);
  ExportBlocks(const ExportBlocks&) = delete;
  ExportBlocks& operator=(const ExportBlocks&) = delete;
  // Ends the helpers; what was added and not flushed is dropped.
  ~ExportBlocks();

  // Text outside the cards (the header, the JSON brackets), in its place in the output.
  void append(std::string_view text);
  // The next card, and the message that goes to the error stream just before its text does.
  void add(const Card& card, std::optional<std::string> message);
  // Whether the helpers load the cards too, from the records the walk reads into nextStored()
  // before it adds the card with addStored(); the message of such a card is its consistency
  // error. Loading is about a quarter of the work: with one or two helpers the walk loads, so
  // that it has a share like theirs.
  bool helpersLoad() const { return m_helperCount >= kLoadingHelpers; }
  static constexpr unsigned kLoadingHelpers = 3;
  StoredCard& nextStored();
  void addStored(std::int32_t satz);
  // Writes every card added and the text pending, as the piece's flush().
  void flush();

  // The helpers worth starting on this machine for this process: one less than the
  // processors it may run on, at most four.
  static unsigned helpersAvailable();

private:
  struct Block;

  Block& filling();
  void submit();
  void writeBlock(Block& block);
  void writeReady(bool wait);
  void helperLoop();
  void startHelpers();
  static std::size_t mostCardText(const Card& card);
  char* writeCardText(char* at, const Card& card, bool first) const;
  void appendCardText(Block& block, const Card& card, std::size_t place) const;
  void makeText(Block& block) const;
  void writePending();
  void carrySpan();

  std::ostream& m_out;
  std::ostream& m_err;
  const DateMaker& m_dates;
  CardTextForm m_form;
  unsigned m_helperCount;
  // Without helpers the cards go straight into one piece.
  std::optional<OutputPiece> m_piece;
  std::vector<std::unique_ptr<Block>> m_ring;
  std::uint64_t m_filling = 0; // the block being filled, counted from the first
  std::uint64_t m_written = 0; // the first block not yet written
  bool m_anyCard = false;

  // What has not been written since the last write, as the piece would hold it: carried
  // bytes, then m_spanLength bytes of the block being written from m_span on.
  std::string m_carry;
  const char* m_span = nullptr;
  std::size_t m_spanLength = 0;

  std::mutex m_lock;
  std::condition_variable m_work;
  std::condition_variable m_made;
  std::deque<std::uint64_t> m_queue; // blocks to make text of, in order
  bool m_stop = false;
  std::vector<std::thread> m_helpers;
};

} // namespace zarvo::cli
