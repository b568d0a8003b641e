// Regional settings made of plain values.
//
// The rules built on the regional settings (the date parser, MakeDate, the number patterns,
// the currency unit) are checked under several locales without touching the machine's own
// settings: a test builds the locale it needs from a date pattern, a decimal separator and a
// currency layout. The presets stand for the common cases of a full-stop and a decimal-comma
// locale.
#pragma once

#include "core/regional_settings.h"

#include <string>

namespace zarvo {

// How an amount is laid out in the currency format: prefix, the number with its grouping and
// decimals, suffix. A negative amount gets a minus sign before the prefix.
struct CurrencyLayout {
  std::string prefix;           // before the number: "$", "£", "€ "
  std::string suffix;           // after the number: " €", " kr", " DM"
  std::string groupSeparator;   // between groups of three digits; empty for none
  std::string decimalSeparator; // between whole part and decimals
  int decimals = 2;
};

class FixedRegionalSettings final : public RegionalSettings {
public:
  FixedRegionalSettings(std::string shortDatePattern, std::string decimalSeparator,
                        CurrencyLayout currency);

  // "M/d/yy", ".", $1,234.50
  static FixedRegionalSettings usStyle();
  // "dd.MM.yy", ",", 1.234,50 €
  static FixedRegionalSettings germanStyle();

  std::string shortDatePattern() const override { return m_shortDatePattern; }
  std::string decimalSeparator() const override { return m_decimalSeparator; }
  std::string formatCurrency(double value) const override;
  std::string groupSeparator() const override { return m_currency.groupSeparator; }

private:
  std::string m_shortDatePattern;
  std::string m_decimalSeparator;
  CurrencyLayout m_currency;
};

} // namespace zarvo
