// Arbitrary text imported as JSON (import_round_trip.h): the first byte picks the regional
// settings; the rest is the text.
#include "fuzz/import_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvo::fuzzing::importRoundTrip(zarvo::fuzzing::ImportText::Json, data, size);
  return 0;
}
