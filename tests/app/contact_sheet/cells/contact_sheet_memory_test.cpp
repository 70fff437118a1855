// The contact sheet sizes its worker pool from the machine's RAM as the memory
// budget takes it: a simulated machine may lower the RAM, never raise it, and
// a value below one GiB is no simulation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "platform/system_memory.h"

namespace {

TEST(ContactSheetMemory, ASimulatedMachineLowersTheRamButNeverRaisesIt) {
    const uint64_t real = ReadMemInfo().total_bytes;
    ASSERT_GT(real, 2ull << 30) << "the case needs a machine of more than 2 GiB";
    struct Case {
        const char* simulated;
        uint64_t expected;
    };
    const Case cases[] = {
        {"1", 1ull << 30},
        {"0.5", real},     // below one GiB: ignored
        {"100000", real},  // more than the machine has: ignored
        {"many", real},
    };
    for (const Case& c : cases) {
        ::setenv("QJ_SIMULATED_RAM_GB", c.simulated, 1);
        EXPECT_EQ(ContactSheetMemoryBytes(), c.expected) << c.simulated;
    }
    ::unsetenv("QJ_SIMULATED_RAM_GB");
    EXPECT_EQ(ContactSheetMemoryBytes(), real);
}

}  // namespace
