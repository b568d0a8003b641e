/*
 * Pins how dates, numbers and currency units are turned into text and back under given regional
 * settings. Except for the lookup of pattern names, the functions under test get a settings object
 * as an argument, so the expected texts are tied to the separators and patterns written here.
 * Small RegionalSettings subclasses supply the answers a plain layout cannot give: a fixed
 * currency text, a date pattern that changes, an exception. Most checks run over case tables,
 * where SCOPED_TRACE names the failing row and EXPECT lets the rows after it still run.
 */
#include "core/value_format.h"

#include "core/date_parser.h"
#include "testing/fixed_regional_settings.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// Varies the date pattern alone: the decimal point and the dollar layout stay the same, so a
// difference between two patterns comes from the pattern.
FixedRegionalSettings withPattern(const char* pattern) {
  return FixedRegionalSettings(pattern, ".", {"$", "", ",", ".", 2});
}

// Settings whose currency format gives one fixed text.
class CurrencyText : public RegionalSettings {
public:
  explicit CurrencyText(std::string text) : m_text(std::move(text)) {}
  std::string shortDatePattern() const override { return "M/d/yy"; }
  std::string decimalSeparator() const override { return "."; }
  // Ignores the amount, so the detection sees exactly the text of the test row whatever number it
  // asks to have formatted.
  std::string formatCurrency(double) const override { return m_text; }

private:
  std::string m_text;
};

// Gives a missing date and a real one a comparable form, so one EXPECT_EQ covers both and a
// failure prints a readable date. The year is padded to four digits: year 100 becomes
// "0100-01-01".
std::string ymd(const std::optional<Date>& date) {
  if (!date) {
    return "none";
  }
  // A date with a four-digit year takes ten characters and the terminating null, so 16 bytes are
  // enough for the years used here, up to 9999.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year(), date->month(), date->day());
  return text;
}

Date dateOf(int year, int month, int day) {
  // value() throws when there is no such day, so callers must pass real calendar dates. A mistyped
  // table row then stops its test instead of comparing against nothing.
  return Date::fromYmd(year, month, day).value();
}

// Settings whose date pattern a test changes between calls.
class SwitchableSettings : public RegionalSettings {
public:
  // Public and not const: shortDatePattern() reads it at each call, so an assignment takes effect
  // in the same object from the next call on.
  std::string pattern = "dd.MM.yy";
  std::string shortDatePattern() const override { return pattern; }
  std::string decimalSeparator() const override { return "."; }
  std::string formatCurrency(double) const override { return "$0.00"; }
};

class ThrowingCurrencySettings : public RegionalSettings {
public:
  std::string shortDatePattern() const override { return "M/d/yy"; }
  std::string decimalSeparator() const override { return "."; }
  std::string formatCurrency(double) const override {
    throw std::runtime_error("no currency format");
  }
};

TEST(MakeDate, ReordersTheCardsNumbersToTheLocalesOrder) {
  struct Case {
    int day;
    int month;
    int year;
    const char* date;
  };
  // {5, 3} and {12, 5} are valid in either order, so a swap of day and month would show as a wrong
  // date, not as a missing one: 5 March would come out as "1995-05-03". {29, 2} passes for 2000
  // and fails for 1900, which is divisible by 100 but not by 400 and so is no leap year.
  const Case cases[] = {
      {5, 3, 1995, "1995-03-05"},  {30, 12, 2000, "2000-12-30"},
      {12, 5, 2001, "2001-05-12"}, {29, 2, 2000, "2000-02-29"},
      {1, 1, 100, "0100-01-01"},   {31, 12, 9999, "9999-12-31"},
      {5, 3, 95, "1995-03-05"}, // a two-digit year goes through the parser's window
      {1, 1, 99, "1999-01-01"},    {31, 2, 1995, "none"},
      {1, 13, 1995, "none"},       {29, 2, 1900, "none"},
      {0, 0, 0, "none"},           {-5, 3, 1995, "none"},
      {5, -3, 1995, "none"},       {5, 3, -1995, "none"},
      {1, 1, 10000, "none"},
  };
  // The expected date is the same under all three orders, because MakeDate takes day, month and
  // year by position and the pattern must not leak into the result.
  for (const char* pattern : {"dd.MM.yy", "M/d/yy", "yyyy-MM-dd"}) {
    const FixedRegionalSettings settings = withPattern(pattern);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.day << ' ' << c.month << ' ' << c.year << " under " << pattern);
      EXPECT_EQ(ymd(MakeDate(c.day, c.month, c.year, settings)), c.date);
    }
  }
}

TEST(MakeDate, NothingWhenTheParserTakesNoProbe) {
  // This pattern holds separators but no day, month or year letter, so no order can be learned
  // from it. MakeDate must then return nothing, even for 30 12 2000, where the numbers alone would
  // give the order away.
  const FixedRegionalSettings settings = withPattern("//");
  EXPECT_FALSE(MakeDate(5, 3, 1995, settings).has_value());
  EXPECT_FALSE(MakeDate(30, 12, 2000, settings).has_value());
}

// One settings object serves all the calls, so an order remembered from the first one would be
// caught: day-first kept under "M/d/yy" would turn 5 March into 3 May.
TEST(MakeDate, ProbesTheOrderAtEveryCall) {
  SwitchableSettings settings;
  EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "1995-03-05");
  settings.pattern = "M/d/yy";
  EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "1995-03-05");
  settings.pattern = "yyyy-MM-dd";
  EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "1995-03-05");
  settings.pattern = "";
  EXPECT_EQ(ymd(MakeDate(5, 3, 1995, settings)), "none");
}

TEST(ShortDate, LocalePatternWithFourDigitYear) {
  struct Case {
    const char* pattern;
    int year;
    int month;
    int day;
    const char* text;
  };
  // Day and month keep the width of their letters, "d" giving 5 and "dd" giving 05, while the year
  // is written with four digits even for "y" or "yy". Quoted text is copied without its quotes,
  // and a weekday leaves nothing but the punctuation after it.
  const Case cases[] = {
      {"M/d/yy", 1995, 3, 5, "3/5/1995"},
      {"M/d/yy", 2000, 12, 30, "12/30/2000"},
      {"dd.MM.yy", 1995, 3, 5, "05.03.1995"},
      {"dd/MM/yyyy", 1995, 3, 5, "05/03/1995"},
      {"yyyy-MM-dd", 1995, 3, 5, "1995-03-05"},
      {"d MMM yyyy", 1995, 3, 5, "5 03 1995"}, // a month name becomes its number
      {"d.MM.yy 'г'.", 1995, 3, 5, "5.03.1995 г."},
      {"yy. M. d.", 1995, 3, 5, "1995. 3. 5."},
      {"dddd, M/d/yy", 1995, 3, 5, ", 3/5/1995"}, // no weekday names
      {"M/d/yy", 100, 1, 1, "1/1/0100"},
      {"dd.MM.y", 9999, 12, 31, "31.12.9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(formatShortDate(dateOf(c.year, c.month, c.day), withPattern(c.pattern)), c.text);
  }
}

TEST(ShortDate, QuestionMarkForNoDate) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  EXPECT_EQ(formatShortDate(std::optional<Date>(), settings), "?");
  // 31 February makes MakeDate return an empty optional, which goes straight into formatShortDate.
  // Callers can chain the two without a check in between.
  EXPECT_EQ(formatShortDate(MakeDate(31, 2, 1995, settings), settings), "?");
  EXPECT_EQ(formatShortDate(MakeDate(5, 3, 1995, settings), settings), "3/5/1995");
}

// Whatever formatShortDate writes, parseDate must read under the same settings, including literal
// words, direction marks and the comma left over from a weekday. The loops combine 11 patterns, 12
// years and 6 days into 792 dates.
TEST(ShortDate, ReadsBackThroughTheParser) {
  const char* const patterns[] = {
      "M/d/yy",
      "dd.MM.yy",
      "dd/MM/yyyy",
      "yyyy-MM-dd",
      "d MMM yyyy",
      "d.MM.yy 'г'.",
      "yy. M. d.",
      "yyyy. MM. dd.",
      "d\u200F/M\u200F/yyyy",
      "dddd, M/d/yy",
      "yyyy\u5E74M\u6708d\u65E5",
  };
  // Four-digit years are what makes the round trip possible: cut to two digits, 1929 and 2029
  // would both be "29". The years below 1000 check that the leading zero is read as part of the
  // year.
  const int years[] = {100, 101, 999, 1000, 1899, 1929, 1930, 1999, 2000, 2029, 2030, 9999};
  // 3/5 and 10/9 stay valid when day and month are swapped, so a wrong order gives another date;
  // 9/30 and 12/31 give none when swapped.
  const int monthDays[][2] = {{1, 1}, {2, 28}, {3, 5}, {9, 30}, {10, 9}, {12, 31}};
  for (const char* pattern : patterns) {
    const FixedRegionalSettings settings = withPattern(pattern);
    for (const int year : years) {
      for (const auto& md : monthDays) {
        const Date date = dateOf(year, md[0], md[1]);
        const std::string text = formatShortDate(date, settings);
        SCOPED_TRACE(testing::Message() << '"' << text << "\" under " << pattern);
        EXPECT_EQ(ymd(parseDate(text, settings)), ymd(date));
      }
    }
  }
}

TEST(FormatValue, NamedPatternsWithFullStop) {
  struct Case {
    double value;
    Pattern pattern;
    const char* text;
  };
  // Rounding goes by the exact binary value. Scaling by 100 first would break rows: 0.995 * 100
  // comes out as exactly 99.5 in a double and would round up to 1.00. For 562949953421312.125,
  // which is 2^49 + 0.125, the product lies where doubles are 8 apart, so the half would be lost.
  // The sign is settled after rounding, hence no minus for -0.004. WholePercent writes no digit
  // for a result of zero, which leaves a bare "%".
  const Case cases[] = {
      {1234.5, Pattern::Fixed, "1234.50"},
      {-0.5, Pattern::Fixed, "-0.50"},
      {12.3456, Pattern::Thousandths, "12.346"},
      {0.256, Pattern::Percent, "25.60%"},
      {0.5, Pattern::WholePercent, "50%"},
      {0, Pattern::Fixed, "0.00"},
      {0.5, Pattern::Fixed, "0.50"},
      {1e6, Pattern::Fixed, "1000000.00"}, // no grouping
      {-1234567.891, Pattern::Fixed, "-1234567.89"},
      {9.999, Pattern::Fixed, "10.00"},
      {-0.004, Pattern::Fixed, "0.00"}, // rounds to zero: no minus
      {-0.0, Pattern::Fixed, "0.00"},
      {-0.0004, Pattern::Thousandths, "0.000"},
      {0.5, Pattern::Thousandths, "0.500"},
      {-2.0, Pattern::Thousandths, "-2.000"},
      // Exactly half-way values go away from zero ...
      {0.125, Pattern::Fixed, "0.13"},
      {-0.125, Pattern::Fixed, "-0.13"},
      {0.0625, Pattern::Thousandths, "0.063"},
      {562949953421312.125, Pattern::Fixed, "562949953421312.13"},
      {0.995, Pattern::Fixed, "0.99"}, // ... binary 0.99499999... is below the half
      {1.005, Pattern::Fixed, "1.00"}, // likewise 1.00499999...
      {0.0, Pattern::Percent, "0.00%"},
      {-0.1, Pattern::Percent, "-10.00%"},
      {1.5, Pattern::Percent, "150.00%"},
      {0.0, Pattern::WholePercent, "%"},
      {0.004, Pattern::WholePercent, "%"},
      {-0.004, Pattern::WholePercent, "%"},
      {0.005, Pattern::WholePercent, "1%"}, // 0.5 half-way, away from zero
      {0.125, Pattern::WholePercent, "13%"},
      {0.999, Pattern::WholePercent, "100%"},
      {1.0, Pattern::WholePercent, "100%"},
      {-0.5, Pattern::WholePercent, "-50%"},
  };
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  for (const Case& c : cases) {
    // The row's pattern is shown by its name, since the same value occurs under several patterns
    // and would not identify the row.
    SCOPED_TRACE(testing::Message() << c.value << " in " << patternName(c.pattern));
    EXPECT_EQ(FormatValue(c.value, c.pattern, settings), c.text);
  }
}

// Fixed, Thousandths and Percent swap in the locale's decimal separator and do not group digits.
// Currency has the locale's grouping and unit too: 1234567.5 becomes "1.234.567,50 €". The minus
// is put in front of the unit, and rounding carries into a new group, so -999.999 gives
// "-$1,000.00".
TEST(FormatValue, DecimalCommaAndCurrencyFromTheLocale) {
  const FixedRegionalSettings german = FixedRegionalSettings::germanStyle();
  EXPECT_EQ(FormatValue(1234.5, Pattern::Fixed, german), "1234,50");
  EXPECT_EQ(FormatValue(12.3456, Pattern::Thousandths, german), "12,346");
  EXPECT_EQ(FormatValue(0.256, Pattern::Percent, german), "25,60%");
  EXPECT_EQ(FormatValue(0.5, Pattern::WholePercent, german), "50%");
  EXPECT_EQ(FormatValue(1234567.5, Pattern::Currency, german), "1.234.567,50 €");
  EXPECT_EQ(FormatValue(-0.5, Pattern::Currency, german), "-0,50 €");

  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  EXPECT_EQ(FormatValue(1234.5, Pattern::Currency, us), "$1,234.50");
  EXPECT_EQ(FormatValue(-999.999, Pattern::Currency, us), "-$1,000.00");
  EXPECT_EQ(FormatValue(0, Pattern::Currency, us), "$0.00");

  // This separator takes two bytes in UTF-8, so code that handled the separator as a single char
  // would cut it.
  const FixedRegionalSettings middleDot("M/d/yy", "\xC2\xB7", {"$", "", ",", ".", 2});
  // The literal is split because a hex escape takes in every hex digit that follows: "\xB725"
  // would be read as one escape.
  EXPECT_EQ(FormatValue(-3.25, Pattern::Fixed, middleDot), "-3\xC2\xB7"
                                                           "25");
}

// Infinity and NaN have no digits to round, so they get neither decimals nor a separator, but the
// percent sign is still added.
TEST(FormatValue, NonFiniteValuesShowAsText) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FormatValue(inf, Pattern::Fixed, settings), "inf");
  EXPECT_EQ(FormatValue(-inf, Pattern::Thousandths, settings), "-inf");
  EXPECT_EQ(FormatValue(std::nan(""), Pattern::Percent, settings), "nan%");
}

TEST(PatternName, LooksUpTheFiveNamesExactly) {
  struct Case {
    const char* name;
    std::optional<Pattern> pattern;
  };
  // The lookup neither folds case nor trims: "fixed" and "Fixed " find nothing, and neither does
  // "0.00", though it resembles "0.000".
  const Case cases[] = {
      {"Fixed", Pattern::Fixed},
      {"0.000", Pattern::Thousandths},
      {"Currency", Pattern::Currency},
      {"Percent", Pattern::Percent},
      {"###%", Pattern::WholePercent},
      {"fixed", std::nullopt},
      {"Fixed ", std::nullopt},
      {"0.00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(patternFromName(c.name), c.pattern);
    // Tests the expected value, not the returned one: rows without a pattern have no name to map
    // back, and dereferencing an empty optional would be undefined.
    if (c.pattern) {
      EXPECT_EQ(patternName(*c.pattern), c.name);
    }
  }
}

TEST(GeneralNumber, ShortestTextOfTheSingle) {
  struct Case {
    double value;
    const char* text;
  };
  // The value is narrowed to a float, then written with the fewest digits that still identify that
  // float, without an exponent. 16777217 is 2^24 + 1, one more than a float's 24 bits can hold,
  // and becomes 16777216. The minus is decided after narrowing: -1e-50 turns into zero and loses
  // it, -0.004 keeps it.
  const Case cases[] = {
      {1234.567, "1234.567"},
      {1234.5670166015625, "1234.567"}, // the single 1234.567 is, read back as a double
      {1000000, "1000000"},
      {1e10, "10000000000"},
      {16777217, "16777216"}, // no single holds it
      {0.1, "0.1"},
      {0.3, "0.3"},
      {1e-7, "0.0000001"},
      {-12.5, "-12.5"},
      {5, "5"},
      {0, "0"},
      {-0.0, "0"},
      {1e-50, "0"},  // below the smallest single
      {-1e-50, "0"}, // and no minus for what became zero
      {-0.004, "-0.004"},
  };
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(formatGeneral(c.value, settings), c.text);
  }
  // The separator appears only where there is a fraction, so 7 stays "7" under a decimal comma.
  EXPECT_EQ(formatGeneral(1234.567, FixedRegionalSettings::germanStyle()), "1234,567");
  EXPECT_EQ(formatGeneral(-0.5, FixedRegionalSettings::germanStyle()), "-0,5");
  EXPECT_EQ(formatGeneral(7, FixedRegionalSettings::germanStyle()), "7");
  EXPECT_EQ(formatGeneral(1e300, settings), "inf"); // beyond the single range
  // Written in full, the exact digits are as short as any rounded ones, and closer.
  EXPECT_EQ(formatGeneral(3.4028234e38, settings), "340282346638528859811704183484516925440");
}

TEST(CurrencyUnit, KeepsTheUnitsCharactersInOrder) {
  struct Case {
    const char* formatted;
    const char* unit;
    bool fellBack;
  };
  // What remains after dropping blanks and the ASCII codes 44 to 63, which cover digits and the
  // usual separators, is joined without gaps: "US$ 0.00 USD" gives "US$USD". This also takes the
  // full stop from "SFr.".
  const Case cases[] = {
      {"$0.00", "$", false},
      {"0,00 DM", "DM", false},
      {"0,00 €", "€", false},
      {"£0.00", "£", false},
      {"SFr. 0.00", "SFr", false},
      {"0,00 kr", "kr", false},
      {"US$ 0.00 USD", "US$USD", false},
      {"(0.00 !\"#%&'*+)", "(!\"#%&'*+)", false}, // codes 33 to 43 belong to a unit
      {"@0.00?", "@", false},                     // "@" is 64, "?" is 63
      {"0,00", "$", true},
      {"-0.00 /:;<=>?", "$", true},
      {"", "$", true},
      // Blanks of every width are no part of a unit, also where the adapter lets one through.
      {"0,00\u00A0€", "€", false},
      {"F\u202FCFA\u3000"
       "0",
       "FCFA", false},
      {"\u20A90", "\u20A9", false},
      {"\xE2\x82"
       "0.00",
       "\uFFFD\uFFFD", false}, // a cut sequence: each stray byte stands for one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatted);
    const CurrencyDetection detected = detectCurrencyUnit(CurrencyText(c.formatted));
    EXPECT_EQ(detected.unit, c.unit);
    // The flag is the only way to tell a dollar found in the text from the substitute, as the unit
    // is "$" in both cases.
    EXPECT_EQ(detected.fellBack, c.fellBack);
  }
}

// The formats of locales whose digits are not ASCII: the digits, the locale's own decimal
// and group separators and the direction marks around the unit belong to the number.
TEST(CurrencyUnit, LeavesOutDigitsSeparatorsAndMarksOfEveryScript) {
  struct Case {
    const char* formatted;
    const char* symbol;
    const char* isoCode;
    const char* unit;
    bool fellBack;
  };
  // The rows follow an order of choice. A symbol that the format really writes wins whole, so "S/"
  // keeps the slash that filtering would drop. Otherwise the characters left in the text count,
  // then the locale's symbol, then its code, and "$" last. A zero-width space as symbol is cleared
  // to nothing, which is why that row ends at "CVE". Only the last step sets fellBack.
  const Case cases[] = {
      {"\u200E\u0631\u06CC\u0627\u0644 \u06F0", "", "", "\u0631\u06CC\u0627\u0644", false},
      {"\u0660\u066B\u0660\u0660 \u062C.\u0645.\u200F", "", "", "\u062C\u0645", false},
      {"\u09E6.\u09E6\u09E6\u09F3", "", "", "\u09F3", false},
      {"\u20B9\u0966.\u0966\u0966", "", "", "\u20B9", false},
      {"K \u1040", "", "", "K", false},
      {"\u060B\u06F0\u066C\u06F0\u06F0\u06F0", "", "", "\u060B", false},
      {"\U0001E950\u2E41\U0001E950 \U0001E905\U0001E90A", "", "", "\U0001E905\U0001E90A", false},
      {"\u061C-\u0660 x", "", "", "x", false},
      // No unit beside the zero: the locale's symbol, else its code, each cleared the same way.
      {"\u0660\u066B\u0660\u0660", "\u200F\u062F.\u0625.\u200F", "AED", "\u062F.\u0625.", false},
      // The symbol the format writes is the unit with every mark of its own.
      {"\u0660\u066B\u0660\u0660 \u062C.\u0645.\u200F", "\u062C.\u0645.\u200F", "EGP",
       "\u062C.\u0645.", false},
      {"S/ 0.00", "S/", "PEN", "S/", false},
      {"B/. 0.00", "B/.", "PAB", "B/.", false},
      {"0,00 \u043B\u0432.", "\u043B\u0432.", "BGN", "\u043B\u0432.", false},
      {"0,00 DM", "\u20AC", "EUR", "DM", false}, // a symbol the format does not write is not it
      {"0,00 \u200B", "\u200B", "CVE", "CVE", false},
      {"\u0660\u066B\u0660\u0660", "", "", "$", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatted);
    // Inherits CurrencyText's constructor, so the formatted text is passed as before, and adds the
    // answers that this test varies or replaces.
    struct Settings : CurrencyText {
      using CurrencyText::CurrencyText;
      std::string symbol;
      std::string isoCode;
      std::string decimalSeparator() const override { return "\u066B"; }
      // Two separators in one string: they occur in different rows and never side by side, so each
      // character must be left out on its own, not the string as a whole.
      std::string groupSeparator() const override { return "\u066C\u2E41"; }
      std::string currencySymbol() const override { return symbol; }
      std::string currencyIsoCode() const override { return isoCode; }
    } settings(c.formatted);
    settings.symbol = c.symbol;
    settings.isoCode = c.isoCode;
    const CurrencyDetection detected = detectCurrencyUnit(settings);
    EXPECT_EQ(detected.unit, c.unit);
    EXPECT_EQ(detected.fellBack, c.fellBack);
  }
}

TEST(CurrencyUnit, FallsBackToDollarWhenFormattingFails) {
  // The exception must not leave detectCurrencyUnit: a failed format ends in the same result as a
  // text without a unit, and the caller learns of it through fellBack.
  const CurrencyDetection detected = detectCurrencyUnit(ThrowingCurrencySettings());
  EXPECT_EQ(detected.unit, "$");
  EXPECT_TRUE(detected.fellBack);
  EXPECT_EQ(kCurrencyFallbackMessage, "Error determining currency. '$' will be used.");
}

TEST(CurrencyUnit, FromTheFixedSettingsLayouts) {
  // The unit is found on either side of the number, in front in the US layout and behind a blank
  // in the German one.
  EXPECT_EQ(detectCurrencyUnit(FixedRegionalSettings::usStyle()).unit, "$");
  EXPECT_EQ(detectCurrencyUnit(FixedRegionalSettings::germanStyle()).unit, "€");
  const FixedRegionalSettings digitsOnly("dd.MM.yy", ",", {"", "", ".", ",", 2});
  EXPECT_TRUE(detectCurrencyUnit(digitsOnly).fellBack);
}

} // namespace
} // namespace zarvo
