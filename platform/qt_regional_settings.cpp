/*
 * Answers the program's questions about dates, numbers and money from one QLocale that the object
 * holds. The constructor converts the date pattern and decimal separator once; the other answers
 * are computed from the locale at each call. The factory at the end picks the locale by name and
 * can return null, so its result needs a check before use.
 */
#include "platform/qt_regional_settings.h"

#include <QString>

#include <utility>

namespace zarvo {

// The two strings are read from m_locale, not from the moved-from parameter, which works because
// m_locale is declared first and so initialised first.
QtRegionalSettings::QtRegionalSettings(QLocale locale)
    : m_locale(std::move(locale)),
      m_shortDatePattern(m_locale.dateFormat(QLocale::ShortFormat).toStdString()),
      m_decimalSeparator(m_locale.decimalPoint().toStdString()) {}

std::string QtRegionalSettings::shortDatePattern() const {
  return m_shortDatePattern;
}

std::string QtRegionalSettings::decimalSeparator() const {
  return m_decimalSeparator;
}

std::string QtRegionalSettings::formatCurrency(double value) const {
  QString text = m_locale.toCurrencyString(value);
  text.replace(QChar(0x00A0), QLatin1Char(' '));
  text.replace(QChar(0x202F), QLatin1Char(' '));
  return text.toStdString();
}

std::string QtRegionalSettings::groupSeparator() const {
  return m_locale.groupSeparator().toStdString();
}

std::string QtRegionalSettings::currencySymbol() const {
  return m_locale.currencySymbol(QLocale::CurrencySymbol).toStdString();
}

std::string QtRegionalSettings::currencyIsoCode() const {
  return m_locale.currencySymbol(QLocale::CurrencyIsoCode).toStdString();
}

std::unique_ptr<RegionalSettings> makeRegionalSettings(const std::string& localeName) {
  if (localeName.empty()) {
    return std::make_unique<QtRegionalSettings>();
  }
  const QString name = QString::fromStdString(localeName);
  QLocale locale(name);
  const bool asksForC = name == QLatin1String("C") || name == QLatin1String("POSIX");
  if (locale.language() == QLocale::C && !asksForC) {
    return nullptr;
  }
  return std::make_unique<QtRegionalSettings>(std::move(locale));
}

} // namespace zarvo
