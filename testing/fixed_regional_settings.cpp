/*
 * Serves regional settings from the strings and the currency layout given at construction, so the
 * same input gives the same text on every machine. Only the currency text is computed: the rounded
 * number is split into sign, whole part and decimals, then put together again with the layout's
 * own separators.
 */
#include "testing/fixed_regional_settings.h"

#include "core/value_format.h"

#include <utility>

namespace zarvo {

FixedRegionalSettings::FixedRegionalSettings(std::string shortDatePattern,
                                             std::string decimalSeparator, CurrencyLayout currency)
    : m_shortDatePattern(std::move(shortDatePattern)),
      m_decimalSeparator(std::move(decimalSeparator)), m_currency(std::move(currency)) {}

FixedRegionalSettings FixedRegionalSettings::usStyle() {
  return FixedRegionalSettings("M/d/yy", ".", {"$", "", ",", ".", 2});
}

FixedRegionalSettings FixedRegionalSettings::germanStyle() {
  return FixedRegionalSettings("dd.MM.yy", ",", {"", " €", ".", ",", 2});
}

std::string FixedRegionalSettings::formatCurrency(double value) const {
  // Rounded as the number patterns round, then grouped; "." is the point formatDecimals
  // writes when asked for it.
  std::string number = formatDecimals(value, m_currency.decimals, ".");
  const bool negative = !number.empty() && number.front() == '-';
  if (negative) {
    number.erase(0, 1);
  }
  const std::size_t point = number.find('.');
  std::string whole = number.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : number.substr(point + 1);
  if (!m_currency.groupSeparator.empty()) {
    // Works from the right, so an insertion leaves the positions still to come unmoved: 1234567
    // gets a separator at 4, then at 1, giving 1,234,567, and the loop stops before a leading
    // separator.
    for (std::size_t end = whole.size(); end > 3; end -= 3) {
      whole.insert(end - 3, m_currency.groupSeparator);
    }
  }
  std::string text = negative ? "-" : "";
  text += m_currency.prefix + whole;
  if (!decimals.empty()) {
    text += m_currency.decimalSeparator + decimals;
  }
  return text + m_currency.suffix;
}

} // namespace zarvo
