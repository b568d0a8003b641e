// The regional settings as QLocale reports them.
//
// The program follows the system's locale (on Linux the LANG, LC_ALL and LC_* variables that
// QLocale::system() reads); the command-line tool and the tests name a locale instead, so that
// their output does not depend on the machine they run on.
#pragma once

#include "core/regional_settings.h"

#include <QLocale>

#include <memory>
#include <string>

namespace zarvo {

class QtRegionalSettings final : public RegionalSettings {
public:
  explicit QtRegionalSettings(QLocale locale = QLocale::system());

  std::string shortDatePattern() const override;
  std::string decimalSeparator() const override;
  // Qt's currency text with its non-breaking and narrow non-breaking spaces made plain blanks:
  // the currency unit is taken from this text, and a non-breaking space has a code above 64
  // that would otherwise become part of the unit ("\u00A0€").
  std::string formatCurrency(double value) const override;
  std::string groupSeparator() const override;
  std::string currencySymbol() const override;
  std::string currencyIsoCode() const override;

private:
  QLocale m_locale;
  // Asked for every date and number a walk writes or reads, and the same for the locale's
  // whole life: taken from the locale once instead of converted from a QString each time.
  std::string m_shortDatePattern;
  std::string m_decimalSeparator;
};

// The settings of the named locale ("de_DE", "en_US"), or of the system's for an empty name.
// Nothing when Qt knows no locale by that name, which it would otherwise silently replace by
// the "C" locale.
std::unique_ptr<RegionalSettings> makeRegionalSettings(const std::string& localeName);

} // namespace zarvo
