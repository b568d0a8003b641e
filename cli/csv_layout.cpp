/*
 * Guards titles with one escape character; a title that already starts with the escape gets a
 * second, so titleFromCsv can always take one off: 'a is written as ''a and read back as 'a.
 */
#include "cli/csv_layout.h"

namespace zarvo::cli {

bool titleNeedsEscape(std::string_view title) {
  if (title.empty()) {
    return false;
  }
  switch (title.front()) {
  case '=':
  case '+':
  case '-':
  case '@':
  case '\t':
  case '\r':
  case kTitleEscape:
    return true;
  default:
    return false;
  }
}

std::string csvTitleText(std::string_view title) {
  std::string text;
  if (titleNeedsEscape(title)) {
    text += kTitleEscape;
  }
  text += title;
  return text;
}

std::string titleFromCsv(std::string_view field) {
  if (!field.empty() && field.front() == kTitleEscape) {
    field.remove_prefix(1);
  }
  return std::string(field);
}

} // namespace zarvo::cli
