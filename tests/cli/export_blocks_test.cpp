#include "cli/export_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "cli/output_piece.h"
#include "core/date.h"
#include "core/date_maker.h"
#include "core/stored_card.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo::cli {
namespace {

// Every write that reaches either stream, in the order they came: which stream, what bytes.
using Writes = std::vector<std::pair<char, std::string>>;

class RecordingBuffer : public std::streambuf {
public:
  RecordingBuffer(char stream, Writes& writes) : m_stream(stream), m_writes(writes) {}

protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    m_writes.emplace_back(m_stream, std::string(bytes, static_cast<std::size_t>(count)));
    return count;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      m_writes.emplace_back(m_stream, std::string(1, traits_type::to_char_type(c)));
    }
    return traits_type::not_eof(c);
  }

private:
  char m_stream;
  Writes& m_writes;
};

// Cards of 0 to 18 lines whose texts differ in length (titles with quotes, separators and
// bytes from 0x80, averages of many digits, dates that are none), so that the pieces fall
// at other places in every block.
std::vector<Card> someCards(int count) {
  std::mt19937 random(29);
  std::vector<Card> cards(static_cast<std::size_t>(count));
  const char* const titles[] = {"Plain Holdings AG         ", "Quote \"and\", comma       ",
                                "M\xfc"
                                "nchener R\xfc"
                                "ck          ",
                                "=SUM(A1)", "Line\nbreak"};
  for (int c = 0; c < count; ++c) {
    Card& card = cards[static_cast<std::size_t>(c)];
    card.satz = 7 * (c + 1);
    card.title = titles[random() % 5];
    card.zend = static_cast<std::int16_t>(random() % 19);
    for (int i = 1; i <= card.zend; ++i) {
      CardLine& line = card.line(i);
      line.kind = static_cast<LineKind>(1 + random() % 4);
      line.number = static_cast<std::int16_t>(random() % 2000);
      line.day = static_cast<std::int16_t>(random() % 32);
      line.month = static_cast<std::int16_t>(1 + random() % 12);
      line.year = static_cast<std::int16_t>(1990 + random() % 40);
      line.lineTotal = static_cast<float>(static_cast<int>(random() % 2000000) - 1000000) / 1000;
      line.average = line.number == 0 ? 0.0 : line.lineTotal / line.number;
    }
    card.sumanz = static_cast<std::int16_t>(random() % 500);
    card.cardTotal = static_cast<float>(random() % 100000) / 7;
    card.yieldPa = static_cast<float>(random() % 1000) / 100;
    if (random() % 3 != 0) {
      card.lastPurchaseDate = Date::fromSerial(static_cast<std::int32_t>(700000 + random() % 9000));
    }
  }
  return cards;
}

using Messages = std::vector<std::optional<std::string>>;

// The cards' messages on the error stream, as the export writes them: on the first card, on
// some in the middle and on either side of the first block's end.
Messages someMessages(std::size_t count) {
  Messages messages(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (k == 0 || k % 97 == 5 || k == 255 || k == 256) {
      messages[k] = "Card-Error:  zend >= 19";
    }
  }
  return messages;
}

// What one output piece filled card by card writes: the export before it made its text in
// blocks.
Writes throughOnePiece(const std::vector<Card>& cards, const Messages& messages,
                       const DateMaker& dates, CardTextForm form) {
  Writes writes;
  RecordingBuffer outBuffer('o', writes);
  RecordingBuffer errBuffer('e', writes);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  {
    OutputPiece piece(out);
    piece.append(form.json ? "{\"cards\":[" : "card,title\r\n");
    for (std::size_t k = 0; k < cards.size(); ++k) {
      if (messages[k]) {
        err << "card " << cards[k].cardNumber() << ": " << *messages[k] << "\n";
      }
      char* at = piece.room(kMostCardText + mostCsvCardText(cards[k]));
      if (form.json) {
        if (k != 0) {
          *at++ = ',';
        }
        piece.done(writeJsonCard(at, cards[k], dates));
      } else {
        piece.done(writeCsvCardRows(at, cards[k], dates, form.style));
      }
    }
    piece.flush();
    piece.append("]}\n");
    piece.flush();
  }
  // The piece's last flush on leaving holds nothing.
  if (!writes.empty() && writes.back().second.empty()) {
    writes.pop_back();
  }
  return writes;
}

// The cards added as loaded cards, or, where stored is not empty, every card but each fifth
// as the records it was loaded from, for the helpers to load.
Writes throughBlocks(const std::vector<Card>& cards, const Messages& messages,
                     const std::vector<StoredCard>& stored, const DateMaker& dates,
                     CardTextForm form, unsigned helpers) {
  Writes writes;
  RecordingBuffer outBuffer('o', writes);
  RecordingBuffer errBuffer('e', writes);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  {
    ExportBlocks blocks(out, err, dates, form, helpers);
    blocks.append(form.json ? "{\"cards\":[" : "card,title\r\n");
    for (std::size_t k = 0; k < cards.size(); ++k) {
      if (stored.empty() || k % 5 == 0) {
        blocks.add(cards[k], messages[k]);
      } else {
        blocks.nextStored() = stored[k];
        blocks.addStored(cards[k].satz);
      }
    }
    blocks.flush();
    blocks.append("]}\n");
    blocks.flush();
  }
  if (!writes.empty() && writes.back().second.empty()) {
    writes.pop_back();
  }
  return writes;
}

TEST(ExportBlocks, WritesWhatOnePieceWritesInTheSameWritesAndOrder) {
  const FixedRegionalSettings settings = FixedRegionalSettings::germanStyle();
  const DateMaker dates(settings);
  ASSERT_TRUE(dates.readsPlainNumbers());
  const CardTextForm forms[] = {{true, {}}, {false, {',', '.', false}}, {false, {';', ',', true}}};
  // No card, less than a block, a block exactly, and blocks enough to go round every ring of
  // blocks more than once, with pieces that end inside blocks and across them.
  for (const int count : {0, 1, 255, 256, 3000}) {
    const std::vector<Card> cards = someCards(count);
    const Messages messages = someMessages(cards.size());
    for (const CardTextForm& form : forms) {
      const Writes expected = throughOnePiece(cards, messages, dates, form);
      for (const unsigned helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(testing::Message()
                     << count << " cards, json " << form.json << ", " << helpers << " helpers");
        const Writes written = throughBlocks(cards, messages, {}, dates, form, helpers);
        ASSERT_EQ(written.size(), expected.size());
        for (std::size_t k = 0; k < written.size(); ++k) {
          ASSERT_EQ(written[k], expected[k]) << "write " << k;
        }
      }
    }
  }
}

// Records of any bytes, as a damaged file holds them: the helpers load each into its own
// place, as loadCardAsShown loads it.
TEST(ExportBlocks, HelpersLoadTheCardsFromTheirRecordsInCardOrder) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  ASSERT_TRUE(dates.readsPlainNumbers());
  std::mt19937 random(7);
  std::vector<StoredCard> stored(1500);
  std::vector<Card> cards(stored.size());
  Messages messages(stored.size());
  for (std::size_t k = 0; k < stored.size(); ++k) {
    for (std::uint8_t& byte : stored[k].bytes) {
      byte = static_cast<std::uint8_t>(random());
    }
    stored[k].bytes[0] = 'A'; // no deleted card
    cards[k].satz = static_cast<std::int32_t>(7 * (k + 1));
    StoredCard copy = stored[k];
    const TotalsFindings findings = loadCardAsShown(copy, dates, cards[k]);
    if (findings.consistencyError) {
      messages[k] = std::string(*findings.consistencyError);
    }
  }
  for (const CardTextForm form : {CardTextForm{true, {}}, CardTextForm{false, {}}}) {
    const Writes expected = throughOnePiece(cards, messages, dates, form);
    for (const unsigned helpers : {1u, ExportBlocks::kLoadingHelpers}) {
      SCOPED_TRACE(testing::Message() << "json " << form.json << ", " << helpers << " helpers");
      EXPECT_EQ(throughBlocks(cards, messages, stored, dates, form, helpers), expected);
    }
  }
}

} // namespace
} // namespace zarvo::cli
