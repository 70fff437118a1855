#pragma once
// The computer's current memory figures as the memory rules use them (free
// RAM, commit limit, free commit), the margin the system is left, and the
// small texts the memory log lines print them with.
#include <cstdint>
#include <functional>
#include <string>

// All 0 and valid false when the figures could not be read.
struct SystemMemoryReading {
    bool valid = false;
    uint64_t total_ram = 0;
    uint64_t ram_free = 0;
    uint64_t commit_limit = 0;  // 0 = the system sets no commit limit (Linux overcommit modes 0 and 1)
    uint64_t commit_free = 0;
    // How much more commit a growing page file could add. Linux swap areas
    // never grow on demand, so it is always 0 here.
    uint64_t page_file_growth = 0;

    bool operator==(const SystemMemoryReading&) const = default;
};

// The live figures, with the RAM simulation of DetectMachineRam and the commit
// simulation ("QJ_SIMULATED_COMMIT_GB", read once per process) applied. Cheap
// enough for every 100 ms; callable from any thread.
SystemMemoryReading ReadSystemMemory();

// The memory the system is left as a margin:
// min(total x 0.25, max(total x 0.12, 4 GiB)).
uint64_t SystemMemoryMargin(uint64_t total_ram);

// bytes / 2^30 with one decimal ("%.1f").
std::string FormatGiB(uint64_t bytes);

// "commit free X GB (the page file can grow Y GB)" when the growth is not 0,
// else "commit free X GB".
std::string CommitFreeText(const SystemMemoryReading& reading);

namespace detail {
// Replaces the live figures (tests); an empty function restores them.
void SetSystemMemoryReaderForTest(std::function<SystemMemoryReading()> reader);
}  // namespace detail
