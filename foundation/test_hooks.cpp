#include "foundation/test_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int32_t kMaxNoteCopyDelayMs = 5000;

// The C library's decimal reading, saturated to 32 bits where atoi would be undefined.
int32_t ReadDecimal(const char* value) {
    const long long number = std::strtoll(value, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(number, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

struct StartValues {
    int32_t refusal_period = 0;
    int32_t note_copy_delay_ms = 0;
};

// Function-local, so a reader in another file's start-up code still sees the values.
const StartValues& ValuesReadAtStart() {
    static const StartValues values{
        ParseAllocationRefusalPeriod(std::getenv(kRefuseAllocationsVariable)),
        ParseNoteCopyDelayMs(std::getenv(kNoteCopyDelayVariable)),
    };
    return values;
}

// Read before main, while no worker thread exists and before anything may change the environment.
[[maybe_unused]] const bool kReadBeforeMain = (ValuesReadAtStart(), true);

}  // namespace

int32_t ParseAllocationRefusalPeriod(const char* value) {
    if (!value) return 0;
    const int32_t period = ReadDecimal(value);
    return period >= 2 ? period : 0;
}

int32_t ParseNoteCopyDelayMs(const char* value) {
    if (!value || !*value) return 0;
    return std::clamp(ReadDecimal(value), 0, kMaxNoteCopyDelayMs);
}

int32_t AllocationRefusalPeriod() { return ValuesReadAtStart().refusal_period; }

int32_t NoteCopyDelayMs() { return ValuesReadAtStart().note_copy_delay_ms; }
