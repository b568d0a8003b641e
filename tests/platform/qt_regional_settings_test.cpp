#include "platform/qt_regional_settings.h"

#include "core/date_parser.h"
#include "core/value_format.h"

#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

std::string ymd(const std::optional<Date>& date) {
  if (!date) {
    return "none";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year(), date->month(), date->day());
  return text;
}

QtRegionalSettings named(const char* name) {
  return QtRegionalSettings(QLocale(QString::fromLatin1(name)));
}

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
    EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "1995-03-05");
    EXPECT_EQ(ymd(MakeDate(31, 12, 9999, settings)), "9999-12-31");
    EXPECT_EQ(ymd(MakeDate(31, 2, 1995, settings)), "none");
    EXPECT_EQ(ymd(MakeDate(1, 13, 1995, settings)), "none");
  }
}

TEST(QtRegionalSettings, CurrencyUnitWithoutNonBreakingSpace) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.name);
    const CurrencyDetection detected = detectCurrencyUnit(named(c.name));
    EXPECT_EQ(detected.unit, c.unit);
    EXPECT_FALSE(detected.fellBack);
  }
  // Qt writes these with non-breaking and narrow non-breaking spaces between the groups and
  // before the unit; none may reach the program.
  for (const char* name : {"de_DE", "sv_SE", "fr_FR", "fr_CH", "nb_NO"}) {
    SCOPED_TRACE(name);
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
    EXPECT_EQ(FormatValue(0, Pattern::WholePercent, settings), "%");
  }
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
  const int years[] = {100, 999, 1000, 1929, 1930, 1999, 2000, 2029, 2030, 9999};
  for (const char* name : names) {
    const QtRegionalSettings settings = named(name);
    for (const int year : years) {
      for (const int month : {1, 2, 10, 12}) {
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
  EXPECT_EQ(german->shortDatePattern(), "dd.MM.yy");
  EXPECT_EQ(german->decimalSeparator(), ",");
  EXPECT_NE(makeRegionalSettings(""), nullptr); // the system's, whatever it is
  EXPECT_NE(makeRegionalSettings("C"), nullptr);
  EXPECT_EQ(makeRegionalSettings("xx_YY"), nullptr);
  EXPECT_EQ(makeRegionalSettings("nonsense"), nullptr);
}

} // namespace
} // namespace zarvo
