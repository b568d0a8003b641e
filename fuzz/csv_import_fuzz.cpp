// Arbitrary text imported as CSV (import_round_trip.h): the first byte picks the regional
// settings and the CSV variant of the export; the rest is the text.
#include "fuzz/import_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvo::fuzzing::importRoundTrip(zarvo::fuzzing::ImportText::Csv, data, size);
  return 0;
}
