#pragma once
// A test hook that slows every background probe down, so tests can catch the
// player while a probe is still running.
#include <cstdint>

// Sleeps the milliseconds given in DOVRANE_TEST_PROBE_DELAY_MS (read once per
// process); no delay when it is unset, 0 or not a plain decimal number.
void ApplyTestProbeDelay();

namespace detail {
// The delay a value of the variable asks for: digits only, at most 60000.
int32_t ProbeDelayMillisecondsOf(const char* value);
}  // namespace detail
