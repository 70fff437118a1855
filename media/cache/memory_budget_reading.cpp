/*
 * Gathers the system's memory figures into one reading and derives from them the margin, the
 * possible swap growth and the log texts. A reading comes from the test reader when one is set,
 * otherwise from the platform figures with the RAM and commit simulations applied. The live path
 * adds the swap growth last, since that needs the commit limit just read. The swap list and the
 * commit simulation are kept from their first use, while the volume's free space is read afresh.
 */
#include "media/cache/memory_budget_reading.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "media/cache/memory_budget.h"
#include "platform/disk_space.h"
#include "platform/paging_files.h"
#include "platform/system_memory.h"

namespace {

std::mutex test_reader_mutex;
std::function<SystemMemoryReading()> test_reader;  // guarded by test_reader_mutex
std::atomic<bool> test_reader_set{false};

uint64_t SimulatedCommit() {
    static const uint64_t simulated = ReadMemorySimulation().commit_bytes;
    return simulated;
}

// The swap list is read once: areas are added by hand, not while the player runs.
uint64_t SwapGrowthNow(uint64_t machine_ram, uint64_t commit_limit) {
    static const std::vector<PagingFileEntry> areas = ReadPagingFiles();
    // Tested before the disk is queried, so a machine whose swap cannot grow never pays for that
    // query.
    if (commit_limit == 0 || areas.size() != 1 || !areas.front().system_managed) return 0;
    const std::string& area = areas.front().drive;
    // Keeps the path up to and including its last slash: "/swap/file" gives "/swap/". With no
    // slash, npos + 1 wraps to 0 and the path is empty.
    const std::optional<DiskSpace> volume = ReadDiskSpace(area.substr(0, area.find_last_of('/') + 1));
    if (!volume) return 0;
    return PageFileGrowthRoom(areas, machine_ram, commit_limit, volume->total_bytes, volume->available_bytes);
}

SystemMemoryReading LiveReading() {
    // The RAM simulation follows the machine RAM that DetectMachineRam settled on.
    MemorySimulation simulation;
    // Passes 0 when DetectMachineRam lowered nothing, so the simulation carries an amount only
    // when there is one.
    simulation.ram_bytes = IsRamSimulated() ? MachineRam() : 0;
    simulation.commit_bytes = SimulatedCommit();
    const SystemMemory figures = ReadSystemMemoryFigures(simulation);
    SystemMemoryReading reading;
    if (!figures.valid) return reading;
    reading.valid = true;
    reading.total_ram = figures.total_bytes;
    reading.ram_free = figures.ram_free_bytes;
    reading.commit_limit = figures.commit_limit_bytes;
    reading.commit_free = figures.commit_free_bytes;
    reading.page_file_growth = SwapGrowthNow(MachineRam(), reading.commit_limit);
    return reading;
}

double InGiB(uint64_t bytes) { return static_cast<double>(bytes) / static_cast<double>(kBudgetGiB); }

}  // namespace

SystemMemoryReading ReadSystemMemory() {
    // The flag spares live readings the mutex. The function is tested again under the lock because
    // it may have been removed in between. It runs with the mutex held, so a test reader must not
    // call back into ReadSystemMemory or the setter.
    if (test_reader_set.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(test_reader_mutex);
        if (test_reader) return test_reader();
    }
    return LiveReading();
}

uint64_t SystemMemoryMargin(uint64_t total_ram) {
    const double total = static_cast<double>(total_ram);
    const uint64_t quarter = static_cast<uint64_t>(total * 0.25);
    const uint64_t twelve_percent = static_cast<uint64_t>(total * 0.12);
    // With 8 GiB the quarter wins, giving 2 GiB; with 32 GiB the 4 GiB floor beats 12 % (3.84
    // GiB); with 64 GiB the margin is 12 %, about 7.7 GiB.
    return std::min(quarter, std::max(twelve_percent, 4 * kBudgetGiB));
}

uint64_t PageFileGrowthRoom(const std::vector<PagingFileEntry>& areas, uint64_t machine_ram, uint64_t commit_limit,
                            uint64_t volume_bytes, uint64_t volume_free_bytes) {
    constexpr uint64_t kDiskKept = 8 * kBudgetGiB;
    if (areas.size() != 1 || commit_limit == 0 || !areas.front().system_managed || volume_bytes == 0) return 0;
    const uint64_t most = std::min(volume_bytes / 8, std::max(3 * machine_ram, 4 * kBudgetGiB));
    const uint64_t now = commit_limit > machine_ram ? commit_limit - machine_ram : 0;
    const uint64_t room = volume_free_bytes > kDiskKept ? volume_free_bytes - kDiskKept : 0;
    // Example: 16 GiB RAM, a 20 GiB commit limit and an 800 GiB volume with 30 GiB free give most
    // = min(100, 48) = 48, now = 4 and room = 22, so the answer is min(44, 22) = 22 GiB.
    return most > now ? std::min(most - now, room) : 0;
}

std::string FormatGiB(uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", InGiB(bytes));
    return text;
}

std::string CommitFreeText(const SystemMemoryReading& reading) {
    char text[96];
    if (reading.page_file_growth != 0) {
        std::snprintf(text, sizeof text, "commit free %.1f GB (the page file can grow %.1f GB)",
                      InGiB(reading.commit_free), InGiB(reading.page_file_growth));
    } else {
        std::snprintf(text, sizeof text, "commit free %.1f GB", InGiB(reading.commit_free));
    }
    return text;
}

namespace detail {

void SetSystemMemoryReaderForTest(std::function<SystemMemoryReading()> reader) {
    std::lock_guard<std::mutex> lock(test_reader_mutex);
    // The flag is taken from `reader` before the move below, which leaves `reader` in an
    // unspecified state.
    test_reader_set.store(static_cast<bool>(reader), std::memory_order_release);
    test_reader = std::move(reader);
}

}  // namespace detail
