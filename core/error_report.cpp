/*
 * Turns a numbered failure into one line of report text and looks up the system's own wording for
 * a system number.
 */
#include "core/error_report.h"

#include <system_error>

namespace zarvo {

std::string errorReportText(std::string_view prefix, const Error& error) {
  std::string text(prefix);
  text += ' ';
  text += std::to_string(error.number);
  text += ",  '";
  text += error.text;
  text += '\'';
  return text;
}

Error systemError(int number) {
  return Error{number, std::system_category().message(number)};
}

} // namespace zarvo
