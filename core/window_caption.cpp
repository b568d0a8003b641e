/*
 * Builds the captions from one program name; printJobName joins its parts itself instead of using
 * windowName, so an empty name there still leaves the trailing " - ".
 */
#include "core/window_caption.h"

namespace zarvo {

namespace {

constexpr std::string_view kProgramName = "Zarvo";

} // namespace

std::string windowName(std::string_view name) {
  std::string text(kProgramName);
  if (!name.empty()) {
    text += '-';
    text += name;
  }
  return text;
}

std::string windowCaption(std::string_view name, std::string_view file) {
  return windowName(name) + " - " + std::string(file);
}

std::string printJobName(std::string_view name) {
  return std::string(kProgramName) + " - " + std::string(name);
}

} // namespace zarvo
