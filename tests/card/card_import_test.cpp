/*
 * Checks the import of a card in its two stages. First the text of single fields is read by
 * importNumber, importDate and importAmount, whose rules depend on the kind of line. Then
 * buildImportedCard turns a title and finished lines into a card, or into a problem with a text
 * and, where one line is to blame, its index. The second stage is fed lines made by hand, so its
 * tests do not depend on the field readers.
 */
#include "card/card_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_totals.h"
#include "core/faulty_file_system.h"
#include "core/number_reading.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// One table serves three readers, so the expected value is a double whatever the field. It is
// compared only where ok is true; the 0 of a refused row means nothing.
TEST(CardImport, FieldsReadAsTheLineEditorStoresThemOrAreRefused) {
  struct Case {
    const char* field;
    LineKind kind;
    const char* text;
    bool ok;
    double value; // number, amount; the date as yyyymmdd
  };
  // A number must be whole and from 1 to 32767, the largest 16-bit value, but a carry-over line
  // must leave it empty and gets 0. The kind sets the sign of a purchase or sale, whatever was
  // typed: 12.5 bought becomes -12.5, and -3 sold becomes 3. A DividendFee keeps its own sign.
  // Amounts pass through a 32-bit float, which is why -4.95 is expected as the nearest float and
  // not as the double.
  const Case cases[] = {
      {"number", LineKind::Purchase, "10", true, 10},
      {"number", LineKind::Sale, "32767", true, 32767},
      {"number", LineKind::Purchase, "0", false, 0},
      {"number", LineKind::Purchase, "32768", false, 0},
      {"number", LineKind::Purchase, "1.5", false, 0},
      {"number", LineKind::Purchase, "", false, 0},
      {"number", LineKind::CarryOver, "", true, 0},
      {"number", LineKind::CarryOver, "3", false, 0},
      {"date", LineKind::Purchase, "2000-02-29", true, 20000229},
      {"date", LineKind::Purchase, "2001-02-29", false, 0},
      {"date", LineKind::Purchase, "0099-12-31", false, 0},
      {"date", LineKind::Sale, "2001-2-3", false, 0},
      {"date", LineKind::Sale, "", false, 0},
      {"date", LineKind::CarryOver, "2001-01-01", false, 0},
      {"amount", LineKind::Purchase, "12.5", true, -12.5},
      {"amount", LineKind::Sale, "-3", true, 3},
      {"amount", LineKind::DividendFee, "-4.95", true, static_cast<double>(-4.95f)},
      {"amount", LineKind::CarryOver, "1e3", true, 1000},
      {"amount", LineKind::DividendFee, "1e39", false, 0}, // beyond the 32-bit float
      {"amount", LineKind::DividendFee, "1,5", false, 0},
      {"amount", LineKind::DividendFee, " 1", false, 0},
      {"amount", LineKind::DividendFee, "+1", false, 0},
      {"amount", LineKind::DividendFee, "inf", false, 0},
      {"amount", LineKind::DividendFee, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
    const std::string field = c.field;
    if (field == "number") {
      const auto read = importNumber(c.text, c.kind);
      ASSERT_EQ(read.ok(), c.ok);
      if (c.ok) {
        EXPECT_EQ(read.value(), c.value);
      }
    } else if (field == "date") {
      const auto read = importDate(c.text, c.kind);
      ASSERT_EQ(read.ok(), c.ok);
      if (c.ok) {
        // The result can succeed and still hold no date, so this is checked before the date is
        // taken out.
        ASSERT_TRUE(read.value());
        const Date date = *read.value();
        // Packs the date into one number: 2000-02-29 gives 20000000 + 200 + 29 = 20000229.
        EXPECT_EQ(date.year() * 10000 + date.month() * 100 + date.day(), c.value);
      }
    } else {
      const auto read = importAmount(c.text, c.kind);
      ASSERT_EQ(read.ok(), c.ok);
      if (c.ok) {
        EXPECT_EQ(read.value(), c.value);
      }
    }
  }
}

// A carry-over line gets no date, and the three date arguments are then ignored; the tests pass
// zeros for them.
ImportedLine line(LineKind kind, std::int16_t number, int year, int month, int day, double amount) {
  ImportedLine made{kind, number, std::nullopt, amount};
  if (kind != LineKind::CarryOver) {
    made.date = Date::fromYmd(year, month, day);
  }
  return made;
}

TEST(CardImport, BuildsTheCardAsSavingItWouldSortedAndTotalled) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  // Given in the reverse of the expected order. Sale and purchase share a date, so the test also
  // settles that the purchase comes first on the same day.
  const std::vector<ImportedLine> lines = {
      line(LineKind::Sale, 5, 2001, 3, 1, 700),
      line(LineKind::Purchase, 10, 2001, 3, 1, -1234.567),
      line(LineKind::CarryOver, 0, 0, 0, 0, 12.5),
  };
  const Result<Card, CardProblem> built = buildImportedCard("Caf\xC3\xA9 Noir", lines, settings);
  ASSERT_TRUE(built.ok()) << built.error().text;
  const Card& card = built.value();
  // The title arrives as UTF-8 and is stored with one byte per character: C3 A9 becomes E9.
  EXPECT_EQ(card.title, "Caf\xE9 Noir");
  EXPECT_EQ(card.satz, 0);
  EXPECT_EQ(card.zend, 3);
  EXPECT_EQ(card.line(1).kind, LineKind::CarryOver);
  EXPECT_EQ(card.line(2).kind, LineKind::Purchase);
  EXPECT_EQ(card.line(3).kind, LineKind::Sale);
  // 10 bought less 5 sold.
  EXPECT_EQ(card.sumanz, 5);
  EXPECT_EQ(card.changed, 1);
  // The totals are those of the card loaded back from the file, where the amount is a float.
  Card reloaded = card;
  reloaded.line(2).lineTotal = static_cast<double>(toSingle(-1234.567));
  (void)Sub_totals(reloaded);
  EXPECT_EQ(card.sumPurchases, reloaded.sumPurchases);
  EXPECT_EQ(card.cardTotal, reloaded.cardTotal);
  EXPECT_EQ(card.effAvgPrice, reloaded.effAvgPrice);
}

// The index counts from 0, so 18 is the nineteenth line and 2 the second carry-over. It stays
// empty when the fault lies in the title or in the sum: 32767 and 1 are each allowed, but together
// they make 32768. The last title starts with a euro sign, which Windows-1252 has, so it is the
// character after it that is refused.
TEST(CardImport, RefusesWhatTheCardCannotHold) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const std::vector<ImportedLine> nineteen(19, line(LineKind::Purchase, 1, 2001, 1, 1, -1));
  struct Case {
    const char* name;
    std::string title;
    std::vector<ImportedLine> lines;
    std::optional<std::size_t> atLine;
  };
  const Case cases[] = {
      {"19 lines", "Full", nineteen, 18},
      {"two carry-over lines",
       "Twice",
       {line(LineKind::CarryOver, 0, 0, 0, 0, 1), line(LineKind::Purchase, 1, 2001, 1, 1, -1),
        line(LineKind::CarryOver, 0, 0, 0, 0, 2)},
       2},
      {"shares beyond the 16-bit count",
       "Big",
       {line(LineKind::Purchase, 32767, 2001, 1, 1, -1),
        line(LineKind::Purchase, 1, 2001, 1, 2, -1)},
       std::nullopt},
      {"27 characters", std::string(27, 'x'), {}, std::nullopt},
      {"empty title", "", {}, std::nullopt},
      {"deleted mark first", "\xC3\xBFpsilon", {}, std::nullopt},
      {"no Windows-1252 letter", "\xE2\x82\xAC\xE2\x98\x83", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<Card, CardProblem> built = buildImportedCard(c.title, c.lines, settings);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().line, c.atLine);
    // Only the presence of a text is checked, so its wording can change freely.
    EXPECT_FALSE(built.error().text.empty());
  }
}

} // namespace
} // namespace zarvo
