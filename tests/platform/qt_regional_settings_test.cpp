/*
 * Checks how Qt's locale data, handed on by QtRegionalSettings, comes out of the program's
 * formatting, date, currency and clipboard functions. A few locales are held against texts written
 * out by hand; the wider tests go through the locales and code points Qt knows and rely on round
 * trips, where a date shown is parsed again and a copied card is pasted back. The widest date met
 * on the way is held against the program's fixed column width. Expected texts follow Qt's locale
 * data, so another Qt can change them.
 */
#include "platform/qt_regional_settings.h"

#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "core/code_points.h"
#include "core/date_parser.h"
#include "core/display_columns.h"
#include "core/value_format.h"

#include <QChar>
#include <QList>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// An absent date becomes a word, so that a failed parse can be read in the message and cannot
// equal a real date. The year is padded to four digits, 100 giving 0100; the ten characters and
// the closing zero fit in 16.
std::string ymd(const std::optional<Date>& date) {
  if (!date) {
    return "none";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year(), date->month(), date->day());
  return text;
}

// QLocale turns a name it does not know into the C locale, so a misspelt name would not fail here
// but bring C's texts.
QtRegionalSettings named(const char* name) {
  return QtRegionalSettings(QLocale(QString::fromLatin1(name)));
}

// One locale with the texts expected of it. thousandths belongs to 12.3456, which rounds up in its
// third decimal.
struct LocaleCase {
  const char* name;
  DateOrder order;
  const char* unit;
  const char* shortDate; // 5 March 1995
  const char* fixed;     // 1234.5
  const char* thousandths;
  const char* currency; // 1234.5
  const char* percent;  // 0.256
};

// The four cover the three date orders, point and comma as decimal mark, and a unit before and
// after the amount. Fixed amounts have no mark between groups while currency amounts do; the
// Swedish one is a plain blank.
const LocaleCase kLocales[] = {
    {"en_US", DateOrder::MDY, "$", "3/5/1995", "1234.50", "12.346", "$1,234.50", "25.60%"},
    {"de_DE", DateOrder::DMY, "\u20AC", "05.03.1995", "1234,50", "12,346", "1.234,50 \u20AC",
     "25,60%"},
    {"en_GB", DateOrder::DMY, "\u00A3", "05/03/1995", "1234.50", "12.346", "\u00A31,234.50",
     "25.60%"},
    {"sv_SE", DateOrder::YMD, "kr", "1995-03-05", "1234,50", "12,346", "1 234,50 kr", "25,60%"},
};

TEST(QtRegionalSettings, DateOrderAndMakeDate) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.name);
    const QtRegionalSettings settings = named(c.name);
    EXPECT_EQ(dateOrderOf(settings), c.order);
    // The arguments are day, month, year whatever the locale's order: 5, 3 is 5 March under en_US
    // too.
    EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "1995-03-05");
    EXPECT_EQ(ymd(MakeDate(31, 12, 9999, settings)), "9999-12-31");
    // A day or month that does not exist gives no date; it is not carried over into 3 March or the
    // next January.
    EXPECT_EQ(ymd(MakeDate(31, 2, 1995, settings)), "none");
    EXPECT_EQ(ymd(MakeDate(1, 13, 1995, settings)), "none");
  }
}

TEST(QtRegionalSettings, CurrencyUnitWithoutNonBreakingSpace) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.name);
    const CurrencyDetection detected = detectCurrencyUnit(named(c.name));
    EXPECT_EQ(detected.unit, c.unit);
    // Without this check a unit could be right merely because the fallback happens to be the same.
    EXPECT_FALSE(detected.fellBack);
  }
  // Qt writes these with non-breaking and narrow non-breaking spaces between the groups and
  // before the unit; none may reach the program.
  for (const char* name : {"de_DE", "sv_SE", "fr_FR", "fr_CH", "nb_NO"}) {
    SCOPED_TRACE(name);
    // Seven digits before the decimals make two gaps between groups, and the minus sign brings in
    // the negative form.
    const std::string text = named(name).formatCurrency(-1234567.5);
    EXPECT_EQ(text.find("\u00A0"), std::string::npos) << text;
    EXPECT_EQ(text.find("\u202F"), std::string::npos) << text;
  }
}

TEST(QtRegionalSettings, FiveNamedPatterns) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.name);
    const QtRegionalSettings settings = named(c.name);
    EXPECT_EQ(FormatValue(1234.5, Pattern::Fixed, settings), c.fixed);
    EXPECT_EQ(FormatValue(12.3456, Pattern::Thousandths, settings), c.thousandths);
    EXPECT_EQ(FormatValue(1234.5, Pattern::Currency, settings), c.currency);
    EXPECT_EQ(FormatValue(0.256, Pattern::Percent, settings), c.percent);
    EXPECT_EQ(FormatValue(0.5, Pattern::WholePercent, settings), "50%");
    // Zero shows no digit in this pattern, which leaves the sign alone.
    EXPECT_EQ(FormatValue(0, Pattern::WholePercent, settings), "%");
  }
  // The general form keeps the three decimals as they are and puts no mark between the groups.
  EXPECT_EQ(formatGeneral(1234.567, named("de_DE")), "1234,567");
  EXPECT_EQ(formatGeneral(1234.567, named("en_US")), "1234.567");
}

TEST(QtRegionalSettings, ShortDateHasFourDigitYearsAndReadsBack) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatShortDate(Date::fromYmd(1995, 3, 5), named(c.name)), c.shortDate);
  }
  // Beyond the four, locales whose patterns hold month names, trailing full stops, quoted
  // words and direction marks.
  const char* const names[] = {"en_US", "de_DE", "en_GB", "sv_SE", "C",     "hu_HU",
                               "ko_KR", "bg_BG", "ar_SA", "ja_JP", "zh_CN", "nl_NL"};
  // Years of three digits, the first of four, and neighbours such as 1929 and 1930 or 2029 and
  // 2030, where a year cut to two digits could come back in another century.
  const int years[] = {100, 999, 1000, 1929, 1930, 1999, 2000, 2029, 2030, 9999};
  for (const char* name : names) {
    const QtRegionalSettings settings = named(name);
    for (const int year : years) {
      for (const int month : {1, 2, 10, 12}) {
        // January, October and December have 31 days and February at least 28, so the date exists
        // and can be dereferenced below. Both days are above 12 and cannot be taken for a month.
        const std::optional<Date> date = Date::fromYmd(year, month, month == 2 ? 28 : 31);
        const std::string text = formatShortDate(*date, settings);
        SCOPED_TRACE(testing::Message() << '"' << text << "\" under " << name);
        EXPECT_EQ(ymd(parseDate(text, settings)), ymd(date));
      }
    }
  }
}

TEST(QtRegionalSettings, FactoryByName) {
  const auto german = makeRegionalSettings("de_DE");
  ASSERT_NE(german, nullptr);
  // The pattern has a two-digit year, yet formatShortDate() writes 05.03.1995 under this locale:
  // the four digits come from the formatting, not from the pattern.
  EXPECT_EQ(german->shortDatePattern(), "dd.MM.yy");
  EXPECT_EQ(german->decimalSeparator(), ",");
  EXPECT_NE(makeRegionalSettings(""), nullptr); // the system's, whatever it is
  EXPECT_NE(makeRegionalSettings("C"), nullptr);
  // Unknown names must give null. QLocale would answer them with the C locale, which the factory
  // has to tell apart from a C that was asked for.
  EXPECT_EQ(makeRegionalSettings("xx_YY"), nullptr);
  EXPECT_EQ(makeRegionalSettings("nonsense"), nullptr);
}

} // namespace
} // namespace zarvo

namespace zarvo {
namespace {

QList<QLocale> everyLocaleQtKnows() {
  return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

// Asks Qt's character data and not the program's own tables, so that a gap in those cannot hide
// the same gap in a currency unit.
bool isDigitOrFormatCharacter(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return category == QChar::Number_DecimalDigit || category == QChar::Other_Format;
}

// The character classes the currency unit and the date columns rest on, against Qt's data for
// every code point. The table may know digits Qt's Unicode version has not assigned yet.
TEST(CodePoints, ClassesAgreeWithQtsCharacterData) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are halves of UTF-16 pairs and no characters of their own.
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    const QChar::Category category = QChar::category(c);
    const bool unassigned = category == QChar::Other_NotAssigned;
    // Skipped only where Qt has no entry and the table says digit. Where both know nothing the
    // comparison still runs, false against false; a digit Qt does know must be in the table.
    if (!unassigned || !isDecimalDigit(c)) {
      ASSERT_EQ(isDecimalDigit(c), category == QChar::Number_DecimalDigit)
          << std::hex << static_cast<unsigned>(c);
    }
    if (!unassigned || !isFormatCharacter(c)) {
      ASSERT_EQ(isFormatCharacter(c), category == QChar::Other_Format)
          << std::hex << static_cast<unsigned>(c);
    }
    // No allowance for unassigned code points here. The class is the space separators alone: the
    // non-breaking space belongs to it, a tab, being a control character, does not.
    ASSERT_EQ(isBlank(c), category == QChar::Separator_Space)
        << std::hex << static_cast<unsigned>(c);
  }
}

TEST(QtRegionalSettings, CurrencyUnitsOfLocalesWithOtherDigits) {
  struct Case {
    const char* name;
    const char* unit;
  };
  // Full stops and slashes that belong to a unit, as in S/ and B/., must survive while digits,
  // separators and invisible marks around it are taken away.
  const Case cases[] = {
      {"fa_IR", "\u0631\u06CC\u0627\u0644"},
      {"ar_EG", "\u062C.\u0645."},
      {"ar_SA", "\u0631.\u0633."},
      {"ar_DZ", "\u062F.\u062C."}, // ASCII digits, but the same mark after the unit
      {"bn_BD", "\u09F3"},
      {"mr_IN", "\u20B9"},
      {"ne_NP", "\u0928\u0947\u0930\u0942"},
      {"my_MM", "K"},
      {"ps_AF", "\u060B"},
      {"ff_Adlm_GN", "FG"},
      {"pt_CV", "CVE"}, // the format's symbol is a zero-width space: the currency's code
      {"de_CH", "CHF"},
      {"hi_IN", "\u20B9"},
      {"ja_JP", "\uFFE5"},
      {"ru_RU", "\u20BD"},
      {"he_IL", "\u20AA"},
      {"es_PE", "S/"},
      {"es_PA", "B/."},
      {"bg_BG", "\u043B\u0432."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurrencyDetection detected = detectCurrencyUnit(named(c.name));
    EXPECT_EQ(detected.unit, c.unit);
    EXPECT_FALSE(detected.fellBack);
  }
}

// A card holding every kind of line, amounts with decimals and dates whose day and month have
// two digits, the widest form of every pattern.
Card exchangeCard() {
  Card card;
  card.title = "Every locale";
  // -1234.56 and 999.99 have no exact single, so they show whether a copied text keeps enough
  // digits to give the same single again; -120.5 and 17.25 are exact. The carried line has no
  // date, only zeros.
  const struct {
    LineKind kind;
    int number;
    double total;
    int day, month, year;
  } lines[] = {
      {LineKind::CarryOver, 0, -120.5, 0, 0, 0},
      {LineKind::Purchase, 100, -1234.56, 28, 12, 2000},
      {LineKind::DividendFee, 100, 17.25, 17, 1, 2009},
      {LineKind::Sale, 40, 999.99, 30, 11, 2024},
  };
  int place = 1;
  for (const auto& l : lines) {
    CardLine& line = card.line(place++);
    line.kind = l.kind;
    line.number = static_cast<std::int16_t>(l.number);
    line.lineTotal = static_cast<float>(l.total);
    line.day = static_cast<std::int16_t>(l.day);
    line.month = static_cast<std::int16_t>(l.month);
    line.year = static_cast<std::int16_t>(l.year);
  }
  // Goes with the length of the table: the comparison after pasting runs up to zend, so an added
  // line would go unchecked if this stayed at 4.
  card.zend = 4;
  (void)Sub_totals(card);
  return card;
}

TEST(QtRegionalSettings, EveryLocaleQtKnows) {
  const Card original = exchangeCard();
  std::size_t widestDate = 0;
  std::string widestName;
  for (const QLocale& locale : everyLocaleQtKnows()) {
    const std::string name = locale.name().toStdString();
    SCOPED_TRACE(name);
    const QtRegionalSettings settings(locale);

    // A unit to show beside every amount, with nothing of the number in it.
    const std::string unit = detectCurrencyUnit(settings).unit;
    EXPECT_FALSE(unit.empty());
    // Whole code points are needed, since scripts such as Adlam lie beyond 16 bits and would
    // otherwise be looked at as surrogate halves.
    const QString shown = QString::fromStdString(unit);
    for (const char32_t c : shown.toUcs4()) {
      EXPECT_FALSE(isDigitOrFormatCharacter(c) || QChar::isSpace(c))
          << std::hex << static_cast<unsigned>(c) << " in \"" << unit << '"';
    }

    // Dates shown read back as themselves, also the widest.
    for (const auto& [year, month, day] : {std::array{2000, 12, 28}, std::array{2009, 1, 17},
                                           std::array{100, 1, 1}, std::array{9999, 12, 31}}) {
      const Date date = *Date::fromYmd(year, month, day);
      const std::string text = formatShortDate(date, settings);
      EXPECT_EQ(ymd(parseDate(text, settings)), ymd(date)) << '"' << text << '"';
      // Measured in columns, because a character can take several bytes and some take two columns.
      EXPECT_LE(displayColumns(text), displayColumns(widestShortDate(settings)))
          << '"' << text << '"';
      if (displayColumns(text) > widestDate) {
        widestDate = displayColumns(text);
        widestName = name;
      }
    }

    // A card copied and pasted back is the same card.
    Card pasted;
    // Copied and pasted under the same settings, since decimal mark and date order have to match
    // for the text to be read back.
    const PasteOutcome outcome =
        Sub_clipbpaste(pasted, Sub_clipbcopy(original, settings), settings);
    EXPECT_EQ(outcome.end, PasteEnd::Complete);
    EXPECT_EQ(pasted.title, original.title);
    // Must hold before the loop, which reads the pasted lines up to the original's zend.
    ASSERT_EQ(pasted.zend, original.zend);
    for (int i = 1; i <= original.zend; ++i) {
      const CardLine& a = pasted.line(i);
      const CardLine& b = original.line(i);
      // Totals are compared bit by bit as singles, so a value one step off is caught, and so is a
      // zero that changed its sign.
      EXPECT_TRUE(a.kind == b.kind && a.number == b.number && a.day == b.day &&
                  a.month == b.month && a.year == b.year &&
                  std::bit_cast<std::uint32_t>(static_cast<float>(a.lineTotal)) ==
                      std::bit_cast<std::uint32_t>(static_cast<float>(b.lineTotal)))
          << "line " << i;
    }
  }
  // What the date columns of the program are measured for.
  EXPECT_LE(widestDate, kWidestShortDateColumns) << "under " << widestName;
}

} // namespace
} // namespace zarvo
