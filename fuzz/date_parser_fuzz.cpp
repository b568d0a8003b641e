// Arbitrary text read as a date, under the locales of fuzz_support.h and under a short date
// pattern taken from the input itself.
//
// Input: when the first byte is '%', the pattern is the text up to the first line feed and
// the date text is the rest; otherwise the whole input is the date text and the pattern one
// of the fixed locales' (every one of them is tried).
//
// Every date read must be a real date in the program's range, and the short date form must
// write it so that it reads back to the same date: that is how a card's dates come back from
// the clipboard and from the date questions. MakeDate of its day, month and year gives it
// too, because the card's dates are built that way.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_parser.h"
#include "core/value_format.h"
#include "fuzz/fuzz_support.h"

namespace zarvo::fuzzing {
namespace {

// The round trip holds for the patterns of real locales. A pattern that puts two fields side
// by side, or whose own text between the fields holds digits or field letters, writes dates
// that no reader could split again, so there only the reading itself is checked.
bool writesReadableDates(std::string_view pattern) {
  bool afterField = false;
  for (const DatePatternPiece& piece : splitDatePattern(pattern)) {
    if (piece.kind != DatePatternPiece::Kind::Literal) {
      if (afterField) {
        return false;
      }
      afterField = true;
      continue;
    }
    afterField = false;
    for (char c : piece.text) {
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') {
        return false;
      }
    }
  }
  return true;
}

void tryText(std::string_view text, const FixedRegionalSettings& settings, bool roundTrip) {
  const std::optional<Date> date = parseDate(text, settings);
  if (!date) {
    return;
  }
  FUZZ_CHECK(Date::fromYmd(date->year(), date->month(), date->day()) == date,
             "the parser read a date the calendar does not have");
  FUZZ_CHECK(dateOrderOf(settings).has_value(), "a date was read without a date order");
  if (!roundTrip) {
    return;
  }
  const std::string written = formatShortDate(*date, settings);
  FUZZ_CHECK(parseDate(written, settings) == date, "the short date form does not read back");
  FUZZ_CHECK(MakeDate(date->day(), date->month(), date->year(), settings) == date,
             "MakeDate does not build the date read");
}

void run(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty() && input.front() == '%') {
    const std::size_t end = input.find('\n');
    const std::string_view pattern = input.substr(1, end == std::string_view::npos ? 0 : end - 1);
    const std::string_view text =
        end == std::string_view::npos ? input.substr(1) : input.substr(end + 1);
    const FixedRegionalSettings settings(std::string(pattern), ".", {"$", "", ",", ".", 2});
    tryText(text, settings, writesReadableDates(pattern));
    return;
  }
  for (std::uint8_t selector = 0; selector < 6; ++selector) {
    tryText(input, fuzzSettings(selector), true);
  }
}

} // namespace
} // namespace zarvo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvo::fuzzing::run(data, size);
  return 0;
}
