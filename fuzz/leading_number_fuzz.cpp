// Reading a number from arbitrary text: never crashes, never reads past the text, and any
// finite result survives the store into a single field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/number_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zarvo::toSingle(zarvo::readLeadingNumber(text, ","));
  (void)zarvo::readLeadingNumber(text, ".");
  return 0;
}
