// What the fuzz targets share: the check that stops a run when the program breaks a promise,
// and the regional settings the inputs are tried under.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "testing/fixed_regional_settings.h"

// A broken promise is a finding like a crash: the fuzzer keeps the input that led to it.
#define FUZZ_CHECK(condition, what)                                                                \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "finding: %s (%s:%d)\n", what, __FILE__, __LINE__);                     \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)

namespace zarvo::fuzzing {

// The settings an input is tried under, picked by one byte of it: the two presets, and locales
// with the year first, a four-digit year, a decimal comma with day first, and a pattern with
// its own text around the fields.
inline FixedRegionalSettings fuzzSettings(std::uint8_t selector) {
  switch (selector % 6) {
  case 0:
    return FixedRegionalSettings::usStyle();
  case 1:
    return FixedRegionalSettings::germanStyle();
  case 2:
    return FixedRegionalSettings("yyyy-MM-dd", ".", {"", " kr", " ", ",", 2});
  case 3:
    return FixedRegionalSettings("dd/MM/yyyy", ",", {"€ ", "", ".", ",", 2});
  case 4:
    return FixedRegionalSettings("yyyy. MM. dd.", ",", {"", " Ft", " ", ",", 0});
  default:
    return FixedRegionalSettings("d.MM.yy 'г'.", ",", {"", " ₽", " ", ",", 2});
  }
}

} // namespace zarvo::fuzzing
