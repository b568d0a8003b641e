// The user's regional settings, as far as the program needs them.
//
// The program adapts without asking to the date order, the short date form, the decimal
// separator and the currency format of the system. The core reaches them only through this
// interface, so that the rules built on top (the date parser, MakeDate, the number patterns,
// the currency detection) are plain C++ that tests can run under any locale; the Qt adapter in
// platform/ answers from QLocale. Texts are UTF-8.
#pragma once

#include <string>

namespace zarvo {

class RegionalSettings {
public:
  virtual ~RegionalSettings() = default;

  // The locale's short date format as a pattern of d/M/y letters and literal separators, in
  // the letters Qt and CLDR use: "M/d/yy", "dd.MM.yy", "dd/MM/yyyy", "yyyy-MM-dd".
  virtual std::string shortDatePattern() const = 0;
  // The decimal separator, "." or "," for most locales.
  virtual std::string decimalSeparator() const = 0;
  // The value in the locale's currency format: symbol, grouping, decimals and negative form.
  // Non-breaking spaces come back as plain blanks.
  virtual std::string formatCurrency(double value) const = 0;
  // The separator between groups of three digits ("," "." "٬"), the locale's currency symbol
  // ("$", "ریال") and its ISO 4217 code ("USD"); empty where the locale has none. The currency
  // unit is told apart from the number with the separators and taken from the symbol or the
  // code where the currency format shows no unit of its own.
  virtual std::string groupSeparator() const { return {}; }
  virtual std::string currencySymbol() const { return {}; }
  virtual std::string currencyIsoCode() const { return {}; }
};

} // namespace zarvo
