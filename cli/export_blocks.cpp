#include "cli/export_blocks.h"

#include "card/card_totals.h"
#include "card/card_view.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace zarvo::cli {

struct ExportBlocks::Block {
  // Each card as the walk read its records, or as it loaded it (loaded[k]); the helper loads
  // the others into cards.
  std::vector<StoredCard> stored;
  std::vector<std::int32_t> satz;
  std::vector<char> loaded;
  std::vector<Card> cards;
  std::vector<std::optional<std::string>> messages;
  std::size_t count = 0;
  bool holdsFirstCard = false;
  // Left as allocated: only the bytes written are ever touched, so the memory taken is what
  // the text takes.
  std::unique_ptr<char[]> text;
  std::size_t room = 0;
  std::size_t used = 0;
  std::vector<std::size_t> ends; // the end of each card's text
  bool made = false;             // under m_lock while helpers run
};

namespace {

// Room for the text of a block of ordinary cards: a JSON card of 18 lines takes some 2 KiB.
constexpr std::size_t kFirstTextRoom = ExportBlocks::kBlockCards * 2048;

} // namespace

ExportBlocks::ExportBlocks(std::ostream& out, std::ostream& err, const DateMaker& dates,
                           CardTextForm form, unsigned helpers)
    : m_out(out), m_err(err), m_dates(dates), m_form(form), m_helperCount(helpers) {
  if (helpers == 0) {
    m_piece.emplace(out);
    return;
  }
  // While a block is being filled the ones before it are made or written; two for each
  // helper keep every helper busy while the walk fills the next.
  const std::size_t blocks = 2 * static_cast<std::size_t>(helpers) + 2;
  for (std::size_t k = 0; k < blocks; ++k) {
    auto block = std::make_unique<Block>();
    block->stored.resize(kBlockCards);
    block->satz.resize(kBlockCards);
    block->loaded.resize(kBlockCards);
    block->cards.resize(kBlockCards);
    block->messages.resize(kBlockCards);
    block->ends.resize(kBlockCards);
    m_ring.push_back(std::move(block));
  }
}

ExportBlocks::~ExportBlocks() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_work.notify_all();
  for (std::thread& helper : m_helpers) {
    helper.join();
  }
}

unsigned ExportBlocks::helpersAvailable() {
  unsigned processors = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    processors = static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  return std::clamp(processors, 1u, 5u) - 1;
}

void ExportBlocks::writePending() {
  if (m_carry.empty()) {
    m_out.write(m_span != nullptr ? m_span : "", static_cast<std::streamsize>(m_spanLength));
  } else {
    m_carry.append(m_span != nullptr ? m_span : "", m_spanLength);
    m_out.write(m_carry.data(), static_cast<std::streamsize>(m_carry.size()));
    m_carry.clear();
  }
  m_span = nullptr;
  m_spanLength = 0;
}

void ExportBlocks::carrySpan() {
  if (m_span != nullptr) {
    m_carry.append(m_span, m_spanLength);
    m_span = nullptr;
    m_spanLength = 0;
  }
}

void ExportBlocks::append(std::string_view text) {
  if (m_piece) {
    m_piece->append(text);
    return;
  }
  if (text.size() > OutputPiece::kMostRoom) {
    flush();
    m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  if (m_carry.size() + m_spanLength >= OutputPiece::kBlock) {
    writePending();
  }
  carrySpan();
  m_carry.append(text);
}

void ExportBlocks::add(const Card& card, std::optional<std::string> message) {
  if (m_piece) {
    // The text goes straight into the piece, as the cards are loaded.
    if (message) {
      m_err << "card " << card.cardNumber() << ": " << *message << "\n";
    }
    m_piece->done(writeCardText(m_piece->room(mostCardText(card)), card, !m_anyCard));
    m_anyCard = true;
    return;
  }
  Block& block = filling();
  const std::size_t at = block.count++;
  block.loaded[at] = 1;
  block.cards[at] = card;
  block.messages[at] = std::move(message);
  if (block.count == kBlockCards) {
    submit();
  }
}

ExportBlocks::Block& ExportBlocks::filling() {
  Block& block = *m_ring[m_filling % m_ring.size()];
  if (block.count == 0) {
    block.holdsFirstCard = !m_anyCard;
  }
  m_anyCard = true;
  return block;
}

StoredCard& ExportBlocks::nextStored() {
  Block& block = *m_ring[m_filling % m_ring.size()];
  return block.stored[block.count];
}

void ExportBlocks::addStored(std::int32_t satz) {
  Block& block = filling();
  const std::size_t at = block.count++;
  block.loaded[at] = 0;
  block.satz[at] = satz;
  if (block.count == kBlockCards) {
    submit();
  }
}

std::size_t ExportBlocks::mostCardText(const Card& card) {
  // A JSON card's text and its comma, or a CSV card's rows.
  return kMostCardText + mostCsvCardText(card);
}

char* ExportBlocks::writeCardText(char* at, const Card& card, bool first) const {
  if (!m_form.json) {
    return writeCsvCardRows(at, card, m_dates, m_form.style);
  }
  if (!first) {
    *at++ = ',';
  }
  return writeJsonCard(at, card, m_dates);
}

void ExportBlocks::appendCardText(Block& block, const Card& card, std::size_t place) const {
  const std::size_t most = mostCardText(card);
  if (block.room < block.used + most) {
    const std::size_t room = std::max({kFirstTextRoom, 2 * block.room, block.used + most});
    auto larger = std::unique_ptr<char[]>(new char[room]);
    if (block.used != 0) {
      std::memcpy(larger.get(), block.text.get(), block.used);
    }
    block.text = std::move(larger);
    block.room = room;
  }
  char* start = block.text.get() + block.used;
  char* end = writeCardText(start, card, block.holdsFirstCard && place == 0);
  block.used += static_cast<std::size_t>(end - start);
  block.ends[place] = block.used;
}

void ExportBlocks::makeText(Block& block) const {
  block.used = 0;
  for (std::size_t k = 0; k < block.count; ++k) {
    Card& card = block.cards[k];
    if (block.loaded[k] == 0) {
      card.satz = block.satz[k];
      const TotalsFindings findings = loadCardAsShown(block.stored[k], m_dates, card);
      block.messages[k].reset();
      if (findings.consistencyError) {
        block.messages[k] = std::string(*findings.consistencyError);
      }
    }
    appendCardText(block, card, k);
  }
}

void ExportBlocks::writeBlock(Block& block) {
  // Card by card as the piece takes them: the card's message, the piece written where it
  // holds a full block, then the card's text.
  std::size_t begin = 0;
  for (std::size_t k = 0; k < block.count; ++k) {
    if (const std::optional<std::string>& message = block.messages[k]) {
      m_err << "card " << block.cards[k].cardNumber() << ": " << *message << "\n";
    }
    if (m_carry.size() + m_spanLength >= OutputPiece::kBlock) {
      writePending();
    }
    if (m_span == nullptr) {
      m_span = block.text.get() + begin;
    }
    m_spanLength += block.ends[k] - begin;
    begin = block.ends[k];
  }
  // The block's bytes are reused for the next cards: what is not written yet is carried.
  carrySpan();
  block.count = 0;
}

void ExportBlocks::startHelpers() {
  for (unsigned k = 0; k < m_helperCount; ++k) {
    m_helpers.emplace_back([this] { helperLoop(); });
  }
}

void ExportBlocks::helperLoop() {
  for (;;) {
    Block* block = nullptr;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_work.wait(hold, [this] { return m_stop || !m_queue.empty(); });
      if (m_queue.empty()) {
        return;
      }
      block = m_ring[m_queue.front() % m_ring.size()].get();
      m_queue.pop_front();
    }
    makeText(*block);
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      block->made = true;
    }
    m_made.notify_one();
  }
}

void ExportBlocks::submit() {
  Block& block = *m_ring[m_filling % m_ring.size()];
  if (m_helpers.empty()) {
    startHelpers();
  }
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    block.made = false;
    m_queue.push_back(m_filling);
  }
  m_work.notify_one();
  ++m_filling;
  // The block to fill next is the oldest one in flight once every one is.
  writeReady(m_filling - m_written == m_ring.size());
}

void ExportBlocks::writeReady(bool waitForOldest) {
  while (m_written < m_filling) {
    Block& oldest = *m_ring[m_written % m_ring.size()];
    {
      std::unique_lock<std::mutex> hold(m_lock);
      if (!oldest.made) {
        if (!waitForOldest) {
          return;
        }
        m_made.wait(hold, [&oldest] { return oldest.made; });
      }
    }
    writeBlock(oldest);
    ++m_written;
    waitForOldest = false;
  }
}

void ExportBlocks::flush() {
  if (m_piece) {
    m_piece->flush();
    return;
  }
  Block& filling = *m_ring[m_filling % m_ring.size()];
  if (filling.count != 0) {
    submit();
  }
  while (m_written < m_filling) {
    writeReady(true);
  }
  writePending();
}

} // namespace zarvo::cli
