#pragma once
// The computer's current memory figures as the memory rules use them (free
// RAM, commit limit, free commit), the margin the system is left, and the
// small texts the memory log lines print them with.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PagingFileEntry;

// All 0 and valid false when the figures could not be read.
struct SystemMemoryReading {
    bool valid = false;
    uint64_t total_ram = 0;
    uint64_t ram_free = 0;
    uint64_t commit_limit = 0;  // 0 = the system sets no commit limit (Linux overcommit modes 0 and 1)
    uint64_t commit_free = 0;
    // How much more commit a growing swap area could add (PageFileGrowthRoom).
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

// How much more commit swap could add by growing. Only a list of exactly one
// area, under a commit limit, counts, and only an area the system sizes on
// demand grows: to min(volume / 8, max(3 x machine RAM, 4 GiB)), from its
// present size (commit limit - machine RAM), into the volume's free bytes
// beyond 8 GiB. An area of fixed size (every Linux swap area) gives 0.
uint64_t PageFileGrowthRoom(const std::vector<PagingFileEntry>& areas, uint64_t machine_ram, uint64_t commit_limit,
                            uint64_t volume_bytes, uint64_t volume_free_bytes);

// bytes / 2^30 with one decimal ("%.1f").
std::string FormatGiB(uint64_t bytes);

// "commit free X GB (the page file can grow Y GB)" when the growth is not 0,
// else "commit free X GB".
std::string CommitFreeText(const SystemMemoryReading& reading);

namespace detail {
// Replaces the live figures (tests); an empty function restores them.
void SetSystemMemoryReaderForTest(std::function<SystemMemoryReading()> reader);
}  // namespace detail
