/*
 * Translates line kinds into their words and file codes, and words and editor keys back into
 * kinds. The way back from a file code is kindFromFileCode in the header, so a changed code must
 * be changed in both places.
 */
#include "core/card.h"

namespace zarvo {

std::string_view kindWord(LineKind kind) {
  switch (kind) {
  case LineKind::None:
    return "";
  case LineKind::Purchase:
    return "Purchase";
  case LineKind::Sale:
    return "Sale";
  case LineKind::DividendFee:
    return "Dividend/Fee";
  case LineKind::CarryOver:
    return "Carry-over";
  }
  return "";
}

// Compares against kindWord() itself, so the words are spelled in one place only. None is not
// tried, but an empty word still ends there.
LineKind kindFromWord(std::string_view word) {
  for (LineKind kind :
       {LineKind::Purchase, LineKind::Sale, LineKind::DividendFee, LineKind::CarryOver}) {
    if (word == kindWord(kind)) {
      return kind;
    }
  }
  return LineKind::None;
}

char fileCode(LineKind kind) {
  switch (kind) {
  case LineKind::None:
    return ' ';
  case LineKind::Purchase:
    return 'K';
  case LineKind::Sale:
    return 'V';
  case LineKind::DividendFee:
    return 'D';
  case LineKind::CarryOver:
    return 'U';
  }
  return ' ';
}

LineKind kindFromInputKey(char key) {
  switch (key) {
  case 'p':
    return LineKind::Purchase;
  case 's':
    return LineKind::Sale;
  case 'd':
    return LineKind::DividendFee;
  case 'c':
    return LineKind::CarryOver;
  default:
    return LineKind::None;
  }
}

} // namespace zarvo
