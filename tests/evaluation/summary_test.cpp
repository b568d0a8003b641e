/*
 * Follows a portfolio's summary list from the bytes of one list line through its sorting and
 * building to the clipboard text and the printed pages. Small helper functions make head records
 * and card lines in memory, while the file fixture writes real portfolio files into a temporary
 * folder and builds the list from them. The clipboard and print fixtures inherit from it and start
 * each test with a few saved cards. The tests share one portfolio state: a file must be created or
 * opened before cards are saved or the list is built, and the entries of that build then feed the
 * info panel, the copy and the printout.
 */
#include "evaluation/summary.h"
#include "evaluation/summary_print.h"
#include "evaluation/summary_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "card/card_totals.h"
#include "core/clock.h"
#include "core/display_columns.h"
#include "core/error_report.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "core/window_caption.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Cuts as well as pads: a text longer than the width loses its end. The width counts bytes, so a
// UTF-8 text with letters of several bytes would come out too few columns wide.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The title is filled up to the fixed size a stored title has. A share count of 0 makes the record
// a complete card's, for which headAmount is shown as a total in parentheses instead of an amount
// per share.
CardHeadRecord head(std::string title, std::int16_t sumanz, float headAmount) {
  CardHeadRecord record;
  record.title = padded(std::move(title), kTitleSize);
  record.sumanz = sumanz;
  record.headAmount = headAmount;
  return record;
}

// Sets the kind, the share number, the date and the total; the other fields of the line keep their
// defaults.
CardLine cardLine(LineKind kind, std::int16_t number, std::int16_t day, std::int16_t month,
                  std::int16_t year, double lineTotal) {
  CardLine line;
  line.kind = kind;
  line.number = number;
  line.day = day;
  line.month = month;
  line.year = year;
  line.lineTotal = lineTotal;
  return line;
}

// The total carries its own sign: the tests pass money paid as a negative amount, so 10 shares for
// 1,000 are purchase(10, ..., -1000.0).
CardLine purchase(std::int16_t number, std::int16_t day, std::int16_t month, std::int16_t year,
                  double total) {
  return cardLine(LineKind::Purchase, number, day, month, year, total);
}
// The share number is given as a positive count although the shares leave the card. A sale of 3
// without a purchase therefore leaves the card at -3 shares, which the "Sold short" cards use.
CardLine sale(std::int16_t number, std::int16_t day, std::int16_t month, std::int16_t year,
              double total) {
  return cardLine(LineKind::Sale, number, day, month, year, total);
}
// The share number stays 0, so the line moves the card's money but not its shares.
CardLine dividend(std::int16_t day, std::int16_t month, std::int16_t year, double total) {
  return cardLine(LineKind::DividendFee, 0, day, month, year, total);
}
// Day, month and year 0 stand for no date; the info panel test relies on such a line giving
// neither a purchase date nor a modification date.
CardLine carryOver(double total) {
  return cardLine(LineKind::CarryOver, 0, 0, 0, 0, total);
}

// --- The list line ------------------------------------------------------------------------------

TEST(SummaryLine, ColumnsOfHeldAndCompleteCards) {
  const auto us = FixedRegionalSettings::usStyle();
  const auto german = FixedRegionalSettings::germanStyle();
  // The two-byte separator has to count in full when the amount is aligned: "(-12::50)" is nine
  // characters long, so three blanks fill its field of 12.
  const FixedRegionalSettings twoByteSeparator("M/d/yy", "::", {"$", "", ",", ".", 2});
  struct Case {
    const char* name;
    CardHeadRecord head;
    std::int32_t card;
    // Held by reference, so the settings objects have to be declared before the table and outlive
    // it.
    const RegionalSettings& settings;
    std::string expected;
  };
  const std::string alpha = padded("Alpha", 26);
  // A held card's line is 26 columns of title, 6 of shares, 12 of price, a blank and 6 of card
  // number, 51 in all. A complete card has 7 blanks instead of the shares, which moves its 12
  // columns of total one to the right and uses up the blank. The large amounts are values a single
  // holds exactly: 1234567936 is a multiple of 128, the step of singles of that size, so the
  // digits are exact before the text is cut.
  const Case cases[] = {
      {"held card", head("Alpha", 5, -12.5f), 3, us,
       alpha + "     5" + "      -12.50" + " " + "     3"},
      {"complete card", head("Alpha", 0, 250.0f), 3, us,
       alpha + "       " + "    (250.00)" + "     3"},
      {"complete card with a loss", head("Alpha", 0, -7.25f), 12, us,
       alpha + "       " + "     (-7.25)" + "    12"},
      {"negative share count", head("Alpha", -3, 4.0f), 1, us,
       alpha + "    -3" + "        4.00" + " " + "     1"},
      {"decimal comma", head("Alpha", 5, -12.5f), 3, german,
       alpha + "     5" + "      -12,50" + " " + "     3"},
      {"widest share counts", head("Alpha", 32767, 1.0f), 1, us,
       alpha + " 32767" + "        1.00" + " " + "     1"},
      {"lowest share count", head("Alpha", -32768, 1.0f), 1, us,
       alpha + "-32768" + "        1.00" + " " + "     1"},
      // A field text longer than its width keeps its leftmost characters.
      {"price too long", head("Alpha", 1, -1234567936.0f), 1, us,
       alpha + "     1" + "-1234567936." + " " + "     1"},
      {"total too long", head("Alpha", 0, 1234567936.0f), 1, us,
       alpha + "       " + "(1234567936." + "     1"},
      {"card number too long", head("Alpha", 1, 1.0f), 1234567, us,
       alpha + "     1" + "        1.00" + " " + " 12345"},
      {"title of 26 characters", head("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1.0f), 1, us,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ     1        1.00      1"},
      // The edges of the lines most cards have, and the first lines beyond them.
      {"longest price and card number that fit whole", head("Alpha", 1, 1234567.5f), 99999, us,
       alpha + "     1" + "  1234567.50" + " " + " 99999"},
      {"longest total that fits whole", head("Alpha", 0, -123456.5f), 1, us,
       alpha + "       " + "(-123456.50)" + "     1"},
      {"total a character too long", head("Alpha", 0, 12345678.0f), 1, us,
       alpha + "       " + "(12345678.00" + "     1"},
      {"price a character longer", head("Alpha", -1, 12345678.0f), 1, us,
       alpha + "    -1" + " 12345678.00" + " " + "     1"},
      {"first card number of six digits", head("Alpha", 1, 1.0f), 100000, us,
       alpha + "     1" + "        1.00" + " " + " 10000"},
      {"separator of two bytes", head("Alpha", 0, -12.5f), 3, twoByteSeparator,
       alpha + "       " + "   (-12::50)" + "     3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = summaryLine(c.head, c.card, c.settings);
    EXPECT_EQ(line, c.expected);
    // Cutting and padding must cancel out in each case, because the sorting and the copied columns
    // count on positions that never shift.
    EXPECT_EQ(line.size(), kSummaryLineWidth);
  }
}

TEST(SummaryLine, CompleteCardTotalEndsWhereHeldPricesEnd) {
  const auto us = FixedRegionalSettings::usStyle();
  const std::string held = summaryLine(head("A", 5, -12.5f), 3, us);
  const std::string complete = summaryLine(head("B", 0, 250.0f), 3, us);
  // Columns 34 to 45 of the complete card; the digits of both end in column 44.
  EXPECT_EQ(complete.substr(33, 12), "    (250.00)");
  // Positions in substr count from 0, so 43 is column 44, the last digit of both amounts; the
  // closing parenthesis then stands alone in column 45.
  EXPECT_EQ(held.substr(43, 1), "0");
  EXPECT_EQ(complete.substr(43, 2), "0)");
  EXPECT_EQ(held.substr(26, 7), "     5 ");
  EXPECT_EQ(complete.substr(26, 7), "       ");
  // From column 46 on only the card number is left, which both kinds of line put in the same
  // place.
  EXPECT_EQ(held.substr(45), complete.substr(45));
}

TEST(SummaryLine, TitleBytesPassUnchanged) {
  // Windows-1252 bytes of a title, including one without a character, stay as stored.
  const std::string title = "M\xFC"
                            "ller \x81\x80";
  const std::string line = summaryLine(head(title, 1, 1.0f), 1, FixedRegionalSettings::usStyle());
  EXPECT_EQ(line.substr(0, title.size()), title);
  // One stored byte is one column here. The conversion to UTF-8 comes later, with the clipboard
  // text, and would upset the width if it were done in the line.
  EXPECT_EQ(line.size(), kSummaryLineWidth);
}

// --- The order ----------------------------------------------------------------------------------

std::vector<std::string> titlesInListOrder(const std::vector<CardHeadRecord>& heads) {
  const auto us = FixedRegionalSettings::usStyle();
  std::vector<SummaryEntry> entries;
  // Cards are numbered by their place in the given list, counting from 1 as in a file.
  std::int32_t card = 1;
  for (const CardHeadRecord& h : heads) {
    entries.push_back(SummaryEntry{summaryLine(h, card, us), card, h.sumanz, h.headAmount});
    ++card;
  }
  sortSummaryEntries(entries);
  std::vector<std::string> titles;
  for (const SummaryEntry& entry : entries) {
    std::string title(entry.title());
    // For a title of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    title.erase(title.find_last_not_of(' ') + 1);
    titles.push_back(title);
  }
  return titles;
}

TEST(SummaryOrder, LettersFoldCaseAndAccentsOfTheCodePage) {
  struct Case {
    const char* name;
    std::vector<std::string> fileOrder;
    std::vector<std::string> listOrder;
  };
  // By plain byte values 0xC4 would come after every unaccented letter. Folded, it reads as A and
  // stands before B. Sharp s becomes two letters, so "Stra\xDFe A" compares as "strasse a" and
  // comes before "Strasse B".
  const Case cases[] = {
      {"letter case is ignored",
       {"beta", "Alpha", "GAMMA", "alpha2"},
       {"Alpha", "alpha2", "beta", "GAMMA"}},
      {"accented letters stand with their base letter",
       {"Zucker", "\xC4gypten", "Bayer"},
       {"\xC4gypten", "Bayer", "Zucker"}},
      {"accents of every case",
       {"\xC9lectricit\xE9", "Daimler", "\xE9toile", "Fiat"},
       {"Daimler", "\xC9lectricit\xE9", "\xE9toile", "Fiat"}},
      {"letters of the 0x80 row",
       {"\x8Akoda", "Siemens", "Tesla", "\x9Etron", "Zeiss"},
       {"Siemens", "\x8Akoda", "Tesla", "Zeiss", "\x9Etron"}},
      {"sharp s reads as ss",
       {"Strasse B",
        "Stra\xDF"
        "e A",
        "Strat"},
       {"Stra\xDF"
        "e A",
        "Strasse B", "Strat"}},
      {"a shorter title comes first", {"AB C", "AB", "ABC"}, {"AB", "AB C", "ABC"}},
      {"digits and punctuation before letters", {"Zinc", "3M", "&Co"}, {"&Co", "3M", "Zinc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CardHeadRecord> heads;
    for (const std::string& title : c.fileOrder) {
      // Shares and amount are the same for every card, so that nothing but the title can decide
      // the order.
      heads.push_back(head(title, 1, 1.0f));
    }
    EXPECT_EQ(titlesInListOrder(heads), c.listOrder);
  }
}

TEST(SummaryOrder, EqualTitlesAreOrderedByTheRestOfTheLine) {
  const auto us = FixedRegionalSettings::usStyle();
  // Same title in different case: the share count decides, then the card number.
  const std::string a = summaryLine(head("Bayer", 20, 1.0f), 2, us);
  const std::string b = summaryLine(head("BAYER", 5, 1.0f), 9, us);
  const std::string c = summaryLine(head("bayer", 5, 1.0f), 4, us);
  // The share counts are compared as right-aligned text: "     5" comes before "    20" because a
  // blank is lower than the digit 2. So both cards with 5 shares come before the one with 20, and
  // between those two card 4 comes before card 9.
  std::vector<SummaryEntry> entries = {{a, 2, 20, 1.0f}, {b, 9, 5, 1.0f}, {c, 4, 5, 1.0f}};
  sortSummaryEntries(entries);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].cardNumber, 4);
  EXPECT_EQ(entries[1].cardNumber, 9);
  EXPECT_EQ(entries[2].cardNumber, 2);
  // By the bytes of the title "BAYER" would come before "bayer". That c still comes first shows
  // that the rest of the line is asked before letter case is.
  EXPECT_TRUE(summaryLineBefore(c, b));
  EXPECT_FALSE(summaryLineBefore(b, c));
  // A line must not come before itself, or the comparison would not be a valid ordering for a
  // standard sort.
  EXPECT_FALSE(summaryLineBefore(a, a));
}

TEST(SummaryOrder, DoesNotDependOnTheFileOrder) {
  const auto us = FixedRegionalSettings::usStyle();
  // Lines that are equal but for letter case: the bytes decide, wherever the cards lie.
  std::vector<SummaryEntry> forward = {{summaryLine(head("abc", 1, 1.0f), 1, us), 1, 1, 1.0f},
                                       {summaryLine(head("ABC", 1, 1.0f), 1, us), 1, 1, 1.0f}};
  // Both lines carry card number 1 on purpose, so that they differ in letter case alone. "A" is
  // the lower byte, so "ABC" has to come first from either starting order.
  std::vector<SummaryEntry> backward = {forward[1], forward[0]};
  sortSummaryEntries(forward);
  sortSummaryEntries(backward);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(forward[0].line().substr(0, 3), "ABC");
}

TEST(SummaryOrder, ManyEntriesComeOutSorted) {
  const auto us = FixedRegionalSettings::usStyle();
  std::vector<SummaryEntry> entries;
  // 10007 is a prime greater than the number of cards, so multiplying by 7919 and taking the
  // remainder gives each card a different number and no title repeats.
  for (std::int32_t card = 1; card <= 10000; ++card) {
    // A scrambled but repeatable sequence of titles.
    const std::string title = "T" + std::to_string((card * 7919) % 10007);
    entries.push_back({summaryLine(head(title, 1, 1.0f), card, us), card, 1, 1.0f});
  }
  sortSummaryEntries(entries);
  ASSERT_EQ(entries.size(), 10000u);
  // Asks whether a line comes before its predecessor, not the reverse, so that equal neighbours
  // would pass too. Checking neighbours is enough, since the order is transitive.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ASSERT_FALSE(summaryLineBefore(entries[i].line(), entries[i - 1].line())) << i;
  }
}

// --- Building from a file -----------------------------------------------------------------------

class SummaryFileTest : public ::testing::Test {
protected:
  // Sets only the path. No file exists until createFile or writeWholeFile makes one, and the test
  // without an open file depends on that.
  SummaryFileTest() { state.CurrentFile = folder.file("FOLIO.ZRV"); }

  // A failed ASSERT leaves only this function; the calling test runs on with the failure recorded.
  void createFile() {
    FileStatus created = Sub_valdatei(state, fs, CreateFlag::Create);
    ASSERT_TRUE(created.ok()) << created.error().text();
  }

  // Saves a new card with the program's own save; its totals make the head record's figures.
  std::int32_t save(const std::string& title, const std::vector<CardLine>& lines) {
    Card card;
    card.title = title;
    // Card lines count from 1, the vector from 0.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      card.line(static_cast<int>(i) + 1) = lines[i];
    }
    (void)Sub_totals(card);
    // Sub_speichern is handed the state and never sees the local card, so the card goes into the
    // state after its totals are computed, and the number it was saved under is read back from
    // there.
    state.card = card;
    FileStatus saved = Sub_speichern(state);
    EXPECT_TRUE(saved.ok()) << (saved.ok() ? "" : saved.error().text());
    return state.card.cardNumber();
  }

  void remove(std::int32_t cardNumber) {
    // The card to delete is named by its head record number in the loaded card, so this overwrites
    // the position of whichever card was loaded before.
    state.card.satz = headRecordOfCard(cardNumber);
    RemovalOutcome outcome = Sub_markdeleted(state);
    ASSERT_TRUE(outcome.removed);
  }

  // A failed build is recorded as a test failure and gives an empty list, so a test has to check
  // the number of entries before it indexes them.
  Summary build() {
    Result<Summary> built = Sub_buildsummary(state, settings);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().text);
    return built.ok() ? built.value() : Summary{};
  }

  // Keeps the order of the list, so a comparison with the result checks the sorting as well as the
  // choice of cards.
  static std::vector<std::int32_t> cardNumbers(const Summary& summary) {
    std::vector<std::int32_t> numbers;
    for (const SummaryEntry& entry : summary.entries) {
      numbers.push_back(entry.cardNumber);
    }
    return numbers;
  }

  TempFolder folder;
  PosixFileSystem fs;
  // German settings are the default of the file tests, which is why their expected amounts have a
  // decimal comma and their dates read 07.03.1995.
  FixedRegionalSettings settings = FixedRegionalSettings::germanStyle();
  // Declared last, so that it is destroyed first, before the file system and the folder its file
  // was opened through.
  PortfolioState state;
};

// A held card shows its total divided by its shares: -1000 / 10 is -100,00 and -62,50 / 5 is
// -12,50. A complete card shows the whole result, -400 + 650 = 250, in parentheses. The card
// numbers 3, 2, 1 show that the list is in title order while each line keeps its place in the
// file.
TEST_F(SummaryFileTest, ListsTheStoredFiguresInAlphabeticalOrder) {
  createFile();
  save("Siemens", {purchase(10, 5, 1, 1995, -1000.0)});
  save("bayer", {purchase(5, 2, 2, 1995, -62.5)});
  save("Allianz", {purchase(4, 1, 3, 1995, -400.0), sale(4, 1, 4, 1996, 650.0)});
  const Summary summary = build();
  ASSERT_EQ(summary.entries.size(), 3u);
  EXPECT_EQ(summary.entries[0].line(),
            padded("Allianz", 26) + "       " + "    (250,00)" + "     3");
  EXPECT_EQ(summary.entries[1].line(),
            padded("bayer", 26) + "     5" + "      -12,50" + " " + "     2");
  EXPECT_EQ(summary.entries[2].line(),
            padded("Siemens", 26) + "    10" + "     -100,00" + " " + "     1");
  EXPECT_EQ(summary.entries[1].title(), padded("bayer", 26));
  EXPECT_EQ(summary.entries[1].shares, 5);
  EXPECT_EQ(summary.entries[1].headAmount, -12.5f);
  EXPECT_FALSE(summary.entries[0].holdsShares());
  EXPECT_TRUE(summary.entries[1].holdsShares());
  EXPECT_EQ(summary.totalCards(), 3u);
  EXPECT_EQ(summary.highestCardNumber(), 3);
}

TEST_F(SummaryFileTest, DeletedSlotsAreSkippedAndLeaveGaps) {
  createFile();
  for (const char* title : {"A", "B", "C", "D", "E"}) {
    save(title, {purchase(1, 1, 1, 1995, -10.0)});
  }
  remove(2);
  remove(4);
  const Summary summary = build();
  EXPECT_EQ(cardNumbers(summary), (std::vector<std::int32_t>{1, 3, 5}));
  // Deleting a card does not renumber the ones after it, so the number of cards (3) and the
  // highest card number (5) part ways here.
  EXPECT_EQ(summary.totalCards(), 3u);
  EXPECT_EQ(summary.highestCardNumber(), 5);
}

TEST_F(SummaryFileTest, EmptyFileGivesAnEmptyListWithoutSelection) {
  createFile();
  // A position left over from an earlier list; with no entries it has to become -1 instead of
  // pointing at an entry 0 that is not there.
  state.summaryPos = 0;
  const Summary summary = build();
  EXPECT_TRUE(summary.entries.empty());
  EXPECT_EQ(summary.totalCards(), 0u);
  EXPECT_EQ(summary.highestCardNumber(), 0);
  EXPECT_FALSE(summary.selected.has_value());
  EXPECT_EQ(state.summaryPos, -1);
}

TEST_F(SummaryFileTest, ReadsTheCardCountAfresh) {
  createFile();
  save("A", {purchase(1, 1, 1, 1995, -10.0)});
  save("B", {purchase(1, 1, 1, 1995, -10.0)});
  // Spoils the count held in memory. The build has to replace it with the file's own: 14 for two
  // cards at 7 records each.
  state.lesatz = 0;
  const Summary summary = build();
  EXPECT_EQ(state.lesatz, 14);
  EXPECT_EQ(summary.totalCards(), 2u);
  EXPECT_EQ(summary.highestCardNumber(), 2);
}

TEST_F(SummaryFileTest, AFileCutInsideRecordOneIsDamagedNotEmpty) {
  // Another program cut the open file to half a record: the count reads short and must not
  // pass for a portfolio of no cards.
  createFile();
  save("A", {purchase(1, 1, 1, 1995, -10.0)});
  Bytes bytes = *readWholeFile(state.CurrentFile);
  bytes.resize(kRecordSize / 2);
  writeWholeFile(state.CurrentFile, bytes);
  // The file stays open in the state since it was created and is not opened again, so the build
  // itself has to notice the cut.
  const Result<Summary> built = Sub_buildsummary(state, settings);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().number, kErrorDamagedFile);
  EXPECT_EQ(built.error().text, "the portfolio file is damaged: record 1 is missing");
}

TEST_F(SummaryFileTest, HeadRecordsBeyondTheEndOfTheFileAreSkipped) {
  // A damaged file counts five cards but holds two.
  writeWholeFile(state.CurrentFile, FileBuilder()
                                        .card("One", {slot('K', 1, 1, 1, 1995, -1.0f)})
                                        .card("Two", {slot('K', 1, 1, 1, 1995, -1.0f)})
                                        .lesatz(35)
                                        .bytes());
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
  const Summary summary = build();
  EXPECT_EQ(cardNumbers(summary), (std::vector<std::int32_t>{1, 2}));
  // The highest number comes from the file's count, 35 records at 7 a card, and not from the
  // entries that could be read.
  EXPECT_EQ(summary.highestCardNumber(), 5);
}

TEST_F(SummaryFileTest, ALargeListHasTheLineOfEveryHeadRecord) {
  // Enough cards for the lines to be made on several threads; held and complete cards, amounts
  // of every size and deleted cards among them, so that each part of the list differs.
  constexpr std::int32_t kCards = 60000;
  FileBuilder builder;
  for (std::int32_t card = 1; card <= kCards; ++card) {
    // These blank cards only make a file of the right size; the loop below writes each head record
    // straight into the bytes, which is much quicker than saving 60,000 cards.
    builder.card("", {});
  }
  Bytes bytes = builder.bytes();
  // Indexed by card number, so place 0 stays unused. A place without a value means a deleted card,
  // and the comparison below skips it.
  std::vector<std::optional<CardHeadRecord>> heads(kCards + 1);
  for (std::int32_t card = 1; card <= kCards; ++card) {
    const auto at = static_cast<std::ptrdiff_t>(recordOffset(headRecordOfCard(card)));
    if (card % 97 == 0) {
      // The first byte of the head record alone marks the card as deleted. Every 97th card gets
      // the mark, 618 of the 60,000.
      bytes[static_cast<std::size_t>(at)] = kDeletedMark;
      continue;
    }
    // Every fifth card is complete. The others run from -999 shares (card 1) to 1999 (card 2999)
    // and then start again, so negative counts occur as well.
    const auto shares = static_cast<std::int16_t>(card % 5 == 0 ? 0 : card % 3000 - 1000);
    // Titles of several first letters, accented, lower case and blank ones among them, so
    // that the list falls into groups of every size.
    static const char* const kStarts[] = {"Title ", "alpha ", "\xC4gypten ", "\xDF", "9 ", "Zeta "};
    // Every 1000th title is blank. The number in the others repeats after 10007 cards, but then
    // with another start, since 10007 % 6 is 5; the same title would return only after 60042
    // cards, beyond the end of the file.
    std::string title = card % 1000 == 0
                            ? std::string()
                            : kStarts[card % 6] + std::to_string((card * 7919) % 10007);
    // The amounts climb from about -999,963 at card 1 to about 1,238,000 at the last card and
    // change sign after card 26809, so signs and lengths vary along the list.
    heads[card] = head(std::move(title), shares, static_cast<float>(card) * 37.3f - 1.0e6f);
    const Record record = encodeCardHeadRecord(*heads[card]);
    std::copy(record.begin(), record.end(), bytes.begin() + at);
  }
  writeWholeFile(state.CurrentFile, bytes);
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Open).ok());
  // Built without sorting, so that the entries can be compared with the head records one after the
  // other.
  const Result<Summary> built = buildSummaryInFileOrder(state, settings);
  ASSERT_TRUE(built.ok());
  std::size_t at = 0;
  for (std::int32_t card = 1; card <= kCards; ++card) {
    if (!heads[card]) {
      continue;
    }
    // Checked before indexing: a missing entry then ends the test instead of reading past the end
    // of the list.
    ASSERT_LT(at, built.value().entries.size());
    const SummaryEntry& entry = built.value().entries[at++];
    ASSERT_EQ(entry.cardNumber, card);
    ASSERT_EQ(entry.line(), summaryLine(*heads[card], card, settings)) << card;
  }
  // All entries must be used up by now; one left over would be a deleted card listed or a card
  // listed twice.
  EXPECT_EQ(at, built.value().entries.size());

  // The counts the build made on the way give the order that counting the entries gives.
  const std::vector<SummaryEntry>& entries = built.value().entries;
  EXPECT_FALSE(built.value().groupCounts.anyTitleWithZeroByte());
  // The order is a list of indexes into the entries, which themselves stay in file order. Handing
  // over the counts may save work but must not change the result.
  const std::vector<std::uint32_t> order = summaryOrder(entries, &built.value().groupCounts);
  EXPECT_EQ(order, summaryOrder(entries));
  EXPECT_TRUE(
      std::is_sorted(order.begin(), order.end(), [&entries](std::uint32_t a, std::uint32_t b) {
        return summaryLineBefore(entries[a].line(), entries[b].line());
      }));

  // A title holding a zero byte (a damaged file) is seen by the counts, which then send the
  // list the way of the line comparison.
  heads[1]->title = padded(std::string("Ze\0ro", 5), kTitleSize);
  // Card 1 is not a multiple of 97, so its place in heads holds a record to change. The title
  // above is given with its length of 5, because a string made from the literal alone would end at
  // the zero byte.
  const Record damaged = encodeCardHeadRecord(*heads[1]);
  std::copy(damaged.begin(), damaged.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(recordOffset(headRecordOfCard(1))));
  writeWholeFile(state.CurrentFile, bytes);
  const Result<Summary> rebuilt = buildSummaryInFileOrder(state, settings);
  ASSERT_TRUE(rebuilt.ok());
  EXPECT_TRUE(rebuilt.value().groupCounts.anyTitleWithZeroByte());
  EXPECT_EQ(summaryOrder(rebuilt.value().entries, &rebuilt.value().groupCounts),
            summaryOrder(rebuilt.value().entries));
}

TEST_F(SummaryFileTest, SummaryPosIsClampedToTheList) {
  createFile();
  for (const char* title : {"A", "B", "C", "D"}) {
    save(title, {purchase(1, 1, 1, 1995, -10.0)});
  }
  struct Case {
    int summaryPos;
    int expectedPos;
    std::size_t selected;
  };
  // Four entries have the positions 0 to 3, so 4 and 99 both become 3. A position of -1, no card
  // opened yet, stays -1 in the state while the first entry is selected for display.
  const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {3, 3, 3}, {4, 3, 3}, {99, 3, 3}, {-1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summaryPos);
    state.summaryPos = c.summaryPos;
    const Summary summary = build();
    EXPECT_EQ(state.summaryPos, c.expectedPos);
    ASSERT_TRUE(summary.selected.has_value());
    EXPECT_EQ(*summary.selected, c.selected);
  }
}

TEST_F(SummaryFileTest, ReturningToAShorterListSelectsTheLastEntry) {
  createFile();
  for (const char* title : {"A", "B", "C", "D"}) {
    save(title, {purchase(1, 1, 1, 1995, -10.0)});
  }
  state.summaryPos = 3; // "D" was opened
  remove(4);
  // Three entries are left, so position 3 becomes 2, which is card 3, "C".
  const Summary summary = build();
  EXPECT_EQ(state.summaryPos, 2);
  ASSERT_TRUE(summary.selected.has_value());
  EXPECT_EQ(summary.entries[*summary.selected].cardNumber, 3);
}

// The fixture has set a path but createFile was not called. The build has to report an error here
// and not an empty list.
TEST_F(SummaryFileTest, WithoutAnOpenFileTheBuildFails) {
  const Result<Summary> built = Sub_buildsummary(state, settings);
  ASSERT_FALSE(built.ok());
}

// --- Info panel and opening a card ---------------------------------------------------------------

TEST_F(SummaryFileTest, CardInfoDatesAndTheLoadedCard) {
  createFile();
  save("Held", {purchase(10, 5, 1, 1995, -1000.0), purchase(5, 7, 3, 1995, -600.0),
                dividend(1, 6, 1995, 30.0)});
  save("Complete", {purchase(4, 1, 3, 1995, -400.0), sale(4, 1, 4, 1996, 650.0)});
  save("Only carry-over", {carryOver(120.0)});
  save("Carry-over and purchase", {carryOver(120.0), purchase(2, 9, 9, 1999, -20.0)});
  save("Sold short", {sale(3, 2, 2, 1997, 30.0)});
  struct Case {
    std::int32_t card;
    const char* lastPurchase;
    const char* lastModified;
    std::int16_t zend;
  };
  // The purchase date is that of the last purchase line, even if other lines follow: card 1 ends
  // with a dividend. The modification date is that of the last dated line, 01.06.1995 for that
  // card, and not the time it was saved.
  const Case cases[] = {
      {1, "07.03.1995", "01.06.1995", 3},
      // All shares sold: column 32 is blank, so the panel shows no purchase date.
      {2, "", "01.04.1996", 2},
      // The carry-over line has no date of its own.
      {3, "", "", 1},
      {4, "09.09.1999", "09.09.1999", 2},
      // Shares held (a negative count), but no purchase line.
      {5, "", "02.02.1997", 1},
  };
  const Summary summary = build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // Points into the entries of the list above, which stays unchanged while the pointer is in
    // use.
    const SummaryEntry* entry = nullptr;
    for (const SummaryEntry& candidate : summary.entries) {
      if (candidate.cardNumber == c.card) {
        entry = &candidate;
      }
    }
    ASSERT_NE(entry, nullptr);
    const Result<CardInfo> info = Sub_cardinfo(state, settings, *entry);
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.value().presentCard, c.card);
    EXPECT_EQ(info.value().lastPurchaseDate, c.lastPurchase);
    EXPECT_EQ(info.value().lastModified, c.lastModified);
    EXPECT_FALSE(info.value().consistencyError.has_value());
    // The card stays loaded with every line.
    EXPECT_EQ(state.card.satz, headRecordOfCard(c.card));
    EXPECT_EQ(state.card.zend, c.zend);
  }
}

TEST_F(SummaryFileTest, OpeningACardLoadsItWithItsTotals) {
  createFile();
  save("Only carry-over", {carryOver(120.0)});
  save("Held", {purchase(10, 5, 1, 1995, -1000.0), dividend(1, 6, 1995, 30.0)});
  const Summary summary = build();
  ASSERT_EQ(summary.entries.size(), 2u);
  // Pretends that the card loaded before had unsaved edits; loading another has to clear the flag,
  // or the new card would count as edited.
  state.card.changed = 1;
  Result<TotalsFindings> opened = loadSummaryCard(state, settings, summary.entries[0]);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened.value().sound());
  // "Held" was saved second but comes first in the list. It is card 2, whose head record is 14.
  // Its total is -1000 + 30 = -970, and the dividend leaves the 10 shares as they are.
  EXPECT_EQ(state.card.satz, 14);
  EXPECT_EQ(state.card.changed, 0);
  EXPECT_EQ(state.card.zend, 2);
  EXPECT_EQ(state.card.sumanz, 10);
  EXPECT_EQ(state.card.cardTotal, -970.0f);

  // A card holding nothing but its carry-over line keeps it when it is opened to be shown.
  ASSERT_TRUE(loadSummaryCard(state, settings, summary.entries[1]).ok());
  EXPECT_EQ(state.card.zend, 1);
  EXPECT_EQ(state.card.line(1).kind, LineKind::CarryOver);
  EXPECT_EQ(state.card.cardTotal, 120.0f);
}

// --- Clipboard ----------------------------------------------------------------------------------

class SummaryClipboardTest : public SummaryFileTest {
protected:
  void SetUp() override {
    createFile();
    // -1500 over 15 shares gives -100,00 a share, and 30 over -3 shares in the third card gives
    // -10,00. In title order the entries are "Complete", "Held" and "Sold short".
    save("Held", {purchase(10, 5, 1, 1995, -1000.0), purchase(5, 7, 3, 1995, -500.0)});
    save("Complete", {purchase(4, 1, 3, 1995, -400.0), sale(4, 1, 4, 1996, 650.0)});
    save("Sold short", {sale(3, 2, 2, 1997, 30.0)});
  }

  std::string copy() {
    // Builds the list anew on each call, so the copy shows the cards saved up to that moment. The
    // timestamp is passed with a blank at each end, and the expected texts show that both are
    // trimmed.
    Result<Summary> summary = Sub_buildsummary(state, settings);
    EXPECT_TRUE(summary.ok());
    Result<std::string> text =
        summaryClipboardText(state, settings, summary.value().entries, " 30.06.1995 12:00:00 ");
    EXPECT_TRUE(text.ok());
    return text.ok() ? text.value() : std::string();
  }
};

// Column 45 is the complete card's closing parenthesis and a blank on a held card's line: every
// entry is equally wide, so that the centred lines of the printout line up.
TEST_F(SummaryClipboardTest, TakesFortyFiveColumnsOfEachLine) {
  state.infoPanelShown = false;
  // The head is the timestamp, the path and two empty lines. The entries then end before the card
  // number, which is not copied.
  const std::string expected = "30.06.1995 12:00:00\r\n" + state.CurrentFile + "\r\n\r\n\r\n" +
                               padded("Complete", 26) + "       " + "    (250,00)" + "\r\n" +
                               padded("Held", 26) + "    15" + "     -100,00" + " \r\n" +
                               padded("Sold short", 26) + "    -3" + "      -10,00" + " \r\n";
  EXPECT_EQ(copy(), expected);
}

TEST_F(SummaryClipboardTest, WithTheInfoPanelAddsTheLastPurchaseDate) {
  state.infoPanelShown = true;
  // The date field is 14 columns, right-aligned: a ten-character date has four blanks before it,
  // and the fifth blank in the expected text is column 45 of the held card. The complete card has
  // its parenthesis there, so only the 14 blanks of an empty field follow.
  const std::string expected =
      "30.06.1995 12:00:00\r\n" + state.CurrentFile + "\r\n\r\n\r\n" + padded("Complete", 26) +
      "       " + "    (250,00)" + std::string(14, ' ') + "\r\n" + padded("Held", 26) + "    15" +
      "     -100,00" + "     07.03.1995" + "\r\n" + padded("Sold short", 26) + "    -3" +
      "      -10,00" + std::string(15, ' ') + "\r\n";
  EXPECT_EQ(copy(), expected);
}

// The last purchase field is 14 columns whatever the locale writes: a Bulgarian date ends in a
// Cyrillic letter of two bytes, an Arabic one holds a direction mark after its day and month
// and is isolated, so that it stays whole beside the figures of a left-to-right line.
TEST_F(SummaryClipboardTest, TheLastPurchaseFieldIsCountedInColumns) {
  struct Case {
    const char* name;
    FixedRegionalSettings settings;
    const char* field;
  };
  const Case cases[] = {
      {"bg_BG",
       FixedRegionalSettings("d.MM.yyyy '\u0433'.", ",", {"", " \u043B\u0432.", ".", ",", 2}),
       " 7.03.1995 \u0433."},
      {"ar_EG",
       FixedRegionalSettings("d\u200F/M\u200F/yyyy", "\u066B",
                             {"", " \u062C.\u0645.\u200F", "\u066C", "\u066B", 2}),
       "      \u20687\u200F/3\u200F/1995\u2069"},
  };
  state.infoPanelShown = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<Summary> summary = Sub_buildsummary(state, c.settings);
    ASSERT_TRUE(summary.ok());
    // Entry 1 is "Held", the only card of the three with a last purchase date to show.
    const SummaryEntry& held = summary.value().entries[1];
    const Result<std::string> line = summaryCopyLine(state, c.settings, held);
    ASSERT_TRUE(line.ok());
    // The end of the line is cut by bytes, to compare it exactly with the field, while the width
    // below is measured in columns. The two differ here, as the Cyrillic letter has two bytes and
    // the direction marks take no column at all.
    EXPECT_EQ(line.value().substr(line.value().size() - std::string(c.field).size()), c.field);
    EXPECT_EQ(displayColumns(line.value()), kSummaryCopyWidth + kLastPurchaseFieldWidth);
  }
}

TEST_F(SummaryClipboardTest, TitlesBecomeUtf8) {
  // The title is saved in Windows-1252, where \xFC is a single byte; the clipboard text has to
  // hold the same letter as the two bytes C3 BC.
  save("M\xFCller & S\xF6hne", {purchase(1, 1, 1, 1995, -10.0)});
  state.infoPanelShown = false;
  const std::string text = copy();
  EXPECT_NE(text.find("M\xC3\xBCller & S\xC3\xB6hne"), std::string::npos);
}

TEST_F(SummaryFileTest, ClipboardOfAnEmptyFileHoldsOnlyTheHead) {
  createFile();
  Result<std::string> text = summaryClipboardText(state, settings, {}, "30.06.1995 12:00:00");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(), "30.06.1995 12:00:00\r\n" + state.CurrentFile + "\r\n\r\n\r\n");
}

TEST(SummaryTimestamp, DateInTheShortFormAndTheTimeOnTheDayClock) {
  struct Case {
    FixedRegionalSettings settings;
    double seconds;
    const char* expected;
  };
  // The clock gives seconds since midnight, and fractions are dropped, not rounded: 47109.75 is
  // 13:05:09, and 86399.999 stays 23:59:59 instead of running into the next day.
  const Case cases[] = {
      {FixedRegionalSettings::germanStyle(), 13 * 3600 + 5 * 60 + 9.75, "30.06.1995 13:05:09"},
      {FixedRegionalSettings::usStyle(), 0.0, "6/30/1995 00:00:00"},
      {FixedRegionalSettings::usStyle(), 86399.999, "6/30/1995 23:59:59"},
      // A right-to-left date is isolated, so that the time never stands inside it.
      {FixedRegionalSettings("d\u200F/M\u200F/yyyy", "\u066B", {"", "", "\u066C", "\u066B", 2}),
       7 * 3600 + 34 * 60, "\u206830\u200F/6\u200F/1995\u2069 07:34:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const FixedClock clock(*Date::fromYmd(1995, 6, 30), c.seconds);
    EXPECT_EQ(summaryTimestamp(clock, c.settings), c.expected);
  }
}

// --- Printout -----------------------------------------------------------------------------------

// A printer that records what it is given. A character is 12 twips per point wide and a line
// 24 twips per point high, so positions can be worked out by hand.
class RecordingSurface final : public PrintingSurface {
public:
  Status begin() override {
    // Noted before the failure is returned, so that a test can tell a job that failed to begin
    // from one that was never started.
    calls.push_back("begin");
    if (failBegin) {
      return Error{kPrinterErrorNumber, "No default printer is installed"};
    }
    return okStatus();
  }
  Status end() override {
    calls.push_back("end");
    return okStatus();
  }
  // Adds nothing to the calls; the tests see a new page as a PageBreak among the drawn primitives.
  Status newPage() override { return okStatus(); }
  Extent pageSize() const override { return page; }
  std::vector<std::string> fontFamilies() const override { return families; }
  std::string fixedPitchFamily() const override { return fixedPitch; }
  // Counts bytes, not characters, so the euro sign or an ellipsis measures as three characters.
  // Expected positions worked out from this are exact only for texts the sum also counts in bytes.
  Extent measureText(std::string_view text, const Font& font) const override {
    return {static_cast<double>(text.size()) * font.pointSize * 12.0, font.pointSize * 24.0};
  }
  Status drawPrimitive(const Primitive& primitive) override {
    // A failed drawing is neither noted in calls nor kept in drawn.
    if (failDraw) {
      return Error{kPrinterErrorNumber, "The printer is out of paper"};
    }
    calls.push_back("draw");
    drawn.push_back(primitive);
    return okStatus();
  }

  // The pointers lead into drawn and hold only until it is cleared or another primitive is added.
  std::vector<const Text*> texts() const {
    std::vector<const Text*> result;
    for (const Primitive& primitive : drawn) {
      if (const auto* text = std::get_if<Text>(&primitive)) {
        result.push_back(text);
      }
    }
    return result;
  }

  // An A4 page in twips, 1440 to the inch.
  Extent page{11906, 16838};
  std::vector<std::string> families{"DejaVu Sans", "Courier New"};
  std::string fixedPitch;
  bool failBegin = false;
  bool failDraw = false;
  std::vector<std::string> calls;
  Drawing drawn;
};

class SummaryPrintTest : public SummaryFileTest {
protected:
  void SetUp() override {
    createFile();
    save("Held", {purchase(10, 5, 1, 1995, -1000.0), purchase(5, 7, 3, 1995, -500.0)});
    save("Complete", {purchase(4, 1, 3, 1995, -400.0), sale(4, 1, 4, 1996, 650.0)});
    state.MainCaption = "Zarvo-Portfolio Summary - " + state.CurrentFile;
    state.CurrencyUnit = "\xE2\x82\xAC"; // the euro sign, UTF-8
    Result<Summary> built = Sub_buildsummary(state, settings);
    ASSERT_TRUE(built.ok());
    entries = built.value().entries;
  }

  // The callback notes the missing-font notice in the same list as the printer's calls, so that
  // its place before the job can be checked.
  Status print() {
    return printSummary(state, settings, entries, surface, "30.06.1995 12:00:00",
                        [this] { surface.calls.push_back("notice"); });
  }

  // The path in the heading's 26 columns: whole, or with the middle of the folders left out
  // before the file name.
  std::string pathField() const {
    const std::string& path = state.CurrentFile;
    if (path.size() <= 26) {
      return padded(path, 26);
    }
    const std::string name = path.substr(path.rfind('/'));
    // For "/FOLIO.ZRV", ten characters with its slash, the first 15 characters of the path remain,
    // and the ellipsis makes 26. This counts bytes and so suits a path of plain ASCII letters.
    return path.substr(0, 26 - 1 - name.size()) + "\u2026" + name;
  }

  RecordingSurface surface;
  std::vector<SummaryEntry> entries;
};

TEST_F(SummaryPrintTest, LaysOutTheBandCaptionHeadingAndLines) {
  state.infoPanelShown = false;
  ASSERT_TRUE(print().ok());
  // The band is 8295 twips wide and centred: 3611 twips remain, 1805.5 on each side. The margin at
  // the top is a twentieth of the page height, 841.9.
  const double left = (11906.0 - 8295.0) / 2.0;
  const double top = 16838.0 / 20.0;
  ASSERT_FALSE(surface.drawn.empty());
  const auto* box = std::get_if<Rectangle>(&surface.drawn.front());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->from, (Point{left, top}));
  EXPECT_EQ(box->to, (Point{left + 8295.0, top + 325.0}));
  EXPECT_EQ(box->pen.width, 2.0);
  EXPECT_FALSE(box->fill.has_value());

  const std::vector<const Text*> texts = surface.texts();
  // The caption, the timestamp, the heading and two entries. Empty lines move the position down
  // but draw nothing.
  ASSERT_EQ(texts.size(), 5u);
  const auto width = [](const std::string& text, double points) {
    return static_cast<double>(text.size()) * points * 12.0;
  };
  const double small = 8.25 * 24.0; // line heights
  const double large = 13.0 * 24.0;

  // The caption, centred in the box.
  EXPECT_EQ(texts[0]->text, state.MainCaption);
  EXPECT_EQ(texts[0]->font, (Font{"Courier New", 8.25}));
  const double captionY = (325.0 - small) / 2.0;
  // The caption stays whole only while it fits the band. At 99 twips a character that is 83
  // characters, which leaves 57 for the path after the window name.
  EXPECT_DOUBLE_EQ(texts[0]->position.x, left + (8295.0 - width(state.MainCaption, 8.25)) / 2.0);
  EXPECT_DOUBLE_EQ(texts[0]->position.y, top + captionY);

  // An empty line, then the timestamp at the band's left edge in 13 points.
  double y = captionY + small + small;
  // Measured from the top margin, y is 63.5 + 198 + 198 = 459.5: the caption's offset in its box,
  // the caption's own line and one empty line, both still in the small size.
  EXPECT_EQ(texts[1]->text, "30.06.1995 12:00:00");
  EXPECT_EQ(texts[1]->font, (Font{"Courier New", 13.0}));
  EXPECT_DOUBLE_EQ(texts[1]->position.x, left);
  EXPECT_DOUBLE_EQ(texts[1]->position.y, top + y);

  // An empty line, then the heading, bold and underlined, centred.
  y += large + large;
  const std::string heading = pathField() + " Shares  \xE2\x82\xAC/Share ";
  EXPECT_EQ(texts[2]->text, heading);
  EXPECT_EQ(texts[2]->font, (Font{"Courier New", 13.0, true, false, true}));
  EXPECT_DOUBLE_EQ(texts[2]->position.y, top + y);

  // An empty line, then the entries, bold without underline, each centred.
  y += large + large;
  EXPECT_EQ(texts[3]->text, padded("Complete", 26) + "       " + "    (250,00)");
  EXPECT_EQ(texts[4]->text, padded("Held", 26) + "    15" + "     -100,00" + " ");
  for (int i = 3; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[static_cast<std::size_t>(i)]->font, (Font{"Courier New", 13.0, true}));
    // Each entry is 45 characters at 156 twips, 7020 in all, so both start 637.5 twips inside the
    // band and their columns line up.
    EXPECT_DOUBLE_EQ(texts[static_cast<std::size_t>(i)]->position.x,
                     left + (8295.0 - width(texts[static_cast<std::size_t>(i)]->text, 13.0)) / 2.0);
    EXPECT_DOUBLE_EQ(texts[static_cast<std::size_t>(i)]->position.y, top + y);
    // One line height only: no empty line separates the entries.
    y += large;
  }
  EXPECT_EQ(surface.calls.front(), "begin");
  EXPECT_EQ(surface.calls.back(), "end");
}

TEST_F(SummaryPrintTest, WithTheInfoPanelTheHeadingAndLinesGainTheLastPurchase) {
  state.infoPanelShown = true;
  ASSERT_TRUE(print().ok());
  const std::vector<const Text*> texts = surface.texts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[2]->text, pathField() + " Shares  \xE2\x82\xAC/Share  Last purchase");
  EXPECT_EQ(texts[3]->text,
            padded("Complete", 26) + "       " + "    (250,00)" + std::string(14, ' '));
  EXPECT_EQ(texts[4]->text, padded("Held", 26) + "    15" + "     -100,00" + "     07.03.1995");
}

TEST_F(SummaryPrintTest, HeadingCutsAndPadsThePathByCharacters) {
  struct Case {
    const char* path;
    const char* field; // 26 columns, blank-padded
  };
  // The field is 26 columns. "/Depot-2026.ZRV" takes 15 and the ellipsis 1, which leaves 10 for
  // the start of the path, "/home/anna". The path without the extra folder has 25 characters and
  // gets one blank instead.
  const Case cases[] = {
      // A file name as wide as the field: the middle of the whole path goes.
      {"/Depots/\xC3\x84rger/\xC3\x9C"
       "bersicht der Wertpapiere.ZRV",
       "/Depots/\xC3\x84rger\u2026tpapiere.ZRV"},
      {"/\xC3\x84/\xC3\x9C.ZRV", "/\xC3\x84/\xC3\x9C.ZRV                  "},
      // A longer path keeps its file name and loses the middle of its folders.
      {"/home/anna/Finanzen/Depot-2026.ZRV", "/home/anna\u2026/Depot-2026.ZRV"},
      {"/home/anna/Depot-2026.ZRV", "/home/anna/Depot-2026.ZRV "},
  };
  state.infoPanelShown = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    state.CurrentFile = c.path;
    // One surface serves all cases; without clearing it, the texts of the first case would be
    // examined each time.
    surface.drawn.clear();
    ASSERT_TRUE(print().ok());
    const std::vector<const Text*> texts = surface.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[2]->text, std::string(c.field) + " Shares  \xE2\x82\xAC/Share ");
  }
}

// A caption longer than the band: the middle of its path gives way, the file name stays, and
// the text stands inside the band's box.
TEST_F(SummaryPrintTest, ALongCaptionKeepsTheFileNameInsideTheBand) {
  state.CurrentFile = "/home/anna/Finanzen/Wertpapierdepot-Familie-2026/Hauptdepot-Sparkasse/"
                      "Unterlagen-der-Bank/DEPOT.ZRV";
  state.MainCaption = windowCaption(kSummaryWindowName, state.CurrentFile);
  ASSERT_TRUE(print().ok());
  // The list of pointers is gone after this line, but the reference stays valid because it leads
  // into the surface's drawn primitives.
  const Text& caption = *surface.texts()[0];
  EXPECT_TRUE(caption.text.starts_with("Zarvo-Portfolio Summary - /home/")) << caption.text;
  EXPECT_TRUE(caption.text.ends_with("\u2026/DEPOT.ZRV")) << caption.text;
  const double left = (11906.0 - 8295.0) / 2.0;
  // The width is worked out from columns, because counting bytes would take the ellipsis for three
  // characters.
  EXPECT_GE(caption.position.x, left);
  EXPECT_LE(caption.position.x + static_cast<double>(displayColumns(caption.text)) * 8.25 * 12.0,
            left + 8295.0);
}

TEST_F(SummaryPrintTest, MissingCourierNewGivesTheNoticeAndTheSystemsFixedPitchFont) {
  // Near misses on purpose: a name in other letter case or with "Bold" added does not count as the
  // family, so the printout has to turn to the system's fixed-pitch font.
  surface.families = {"DejaVu Sans", "courier new", "Courier New Bold", "Liberation Mono Bold"};
  surface.fixedPitch = "DejaVu Sans Mono";
  ASSERT_TRUE(print().ok());
  // The notice comes once, before the job begins.
  ASSERT_GE(surface.calls.size(), 3u);
  EXPECT_EQ(surface.calls[0], "notice");
  EXPECT_EQ(surface.calls[1], "begin");
  EXPECT_EQ(surface.calls[2], "draw");
  EXPECT_EQ(std::count(surface.calls.begin(), surface.calls.end(), "notice"), 1);
  // The columns of the list line up only in a fixed-pitch font.
  for (const Text* text : surface.texts()) {
    EXPECT_EQ(text->font.family, "DejaVu Sans Mono");
  }
}

TEST_F(SummaryPrintTest, AFamilyOfCourierNewsWidthsIsTakenWithoutANotice) {
  // The order of preference is Courier New, then Liberation Mono, then Cousine, wherever they
  // stand among the installed families: the first two cases list the expected one last.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"Cousine", "Liberation Mono", "Courier New"}, "Courier New"},
      {{"DejaVu Sans Mono", "Cousine", "Liberation Mono"}, "Liberation Mono"},
      {{"Cousine"}, "Cousine"},
  };
  for (const auto& [families, family] : cases) {
    SCOPED_TRACE(family);
    surface.families = families;
    surface.calls.clear();
    surface.drawn.clear();
    ASSERT_TRUE(print().ok());
    EXPECT_EQ(std::count(surface.calls.begin(), surface.calls.end(), "notice"), 0);
    for (const Text* text : surface.texts()) {
      EXPECT_EQ(text->font.family, family);
    }
  }
}

TEST_F(SummaryPrintTest, ANoPrinterFailureEndsTheJobWithoutDrawing) {
  surface.failBegin = true;
  const Status status = print();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().number, kPrinterErrorNumber);
  // The end is called even though the beginning failed, and nothing is drawn in between.
  EXPECT_EQ(surface.calls, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(SummaryPrintTest, AFailureWhileDrawingStillEndsTheJob) {
  surface.failDraw = true;
  const Status status = print();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().text, "The printer is out of paper");
  // The job has to be closed on the way out of an error as well, or it would be left open at the
  // printer.
  EXPECT_EQ(surface.calls.back(), "end");
}

TEST_F(SummaryPrintTest, LinesBeyondThePageGoOnNumberedPagesUnderTheHeading) {
  surface.page = {11906, 3000}; // room for a few lines only
  // Together with the two cards from the set-up these make 22 entries, the number counted at the
  // end.
  for (int i = 0; i < 20; ++i) {
    save("Card " + std::to_string(i), {purchase(1, 1, 1, 1995, -1.0)});
  }
  Result<Summary> built = Sub_buildsummary(state, settings);
  ASSERT_TRUE(built.ok());
  entries = built.value().entries;
  ASSERT_TRUE(print().ok());
  const double top = 3000.0 / 20.0;
  const double bottom = 3000.0 - top;
  const std::vector<const Text*> all = surface.texts();
  ASSERT_GE(all.size(), 3u);
  // A copy of the first page's heading; the continuation pages have to repeat its text, font and
  // horizontal position.
  const Text heading = *all[2];
  int pages = 1;
  std::vector<const Text*> onPage;
  int printedEntries = 0;
  // Looks at the page collected so far and must run before the page number goes up and the list is
  // cleared. A failed ASSERT in here leaves only the lambda, not the test.
  const auto checkPage = [&] {
    ASSERT_FALSE(onPage.empty());
    if (pages > 1) {
      // A continuation page: its number, then the heading again, then entries.
      ASSERT_GE(onPage.size(), 3u);
      EXPECT_EQ(onPage[0]->text, "- " + std::to_string(pages) + " -");
      EXPECT_DOUBLE_EQ(onPage[0]->position.y, top);
      EXPECT_EQ(onPage[1]->text, heading.text);
      EXPECT_EQ(onPage[1]->font, heading.font);
      EXPECT_EQ(onPage[1]->position.x, heading.position.x);
      // Without the page number and the heading. On the first page three texts are taken off
      // instead: the caption, the timestamp and the heading.
      printedEntries += static_cast<int>(onPage.size()) - 2;
    } else {
      printedEntries += static_cast<int>(onPage.size()) - 3;
    }
  };
  for (const Primitive& primitive : surface.drawn) {
    if (std::holds_alternative<PageBreak>(primitive)) {
      checkPage();
      ++pages;
      onPage.clear();
    } else if (const auto* text = std::get_if<Text>(&primitive)) {
      EXPECT_GE(text->position.y, top);
      // The lower edge of a line may touch the margin exactly; the small allowance absorbs
      // rounding in the added line heights.
      EXPECT_LE(text->position.y + text->font.pointSize * 24.0, bottom + 1e-9);
      onPage.push_back(text);
    }
  }
  // No page break follows the last page, so the loop has not checked it yet.
  checkPage();
  // At least three pages, so that a continuation page following another one is covered too.
  EXPECT_GT(pages, 2);
  EXPECT_EQ(printedEntries, 22);
}

} // namespace
} // namespace zarvo
