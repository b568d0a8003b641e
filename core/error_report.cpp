#include "core/error_report.h"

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

} // namespace zarvo
