/*
 * Sums process memory per program name on a worker thread and keeps the last finished result for
 * the main thread. A request first tries to start a scan and then copies the stored sample without
 * waiting for that scan, so the figure usually comes from an earlier one. The mutex guards the
 * sample, while the atomic flag keeps scans from overlapping.
 */
#include "media/cache/ram_scan.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>

#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"

namespace {

struct RamScanState {
    std::mutex mutex;
    TopProcessSample last;
    std::atomic<bool> scanning{false};
    // Neither locked nor atomic, because StartRamScan alone touches it, on the caller's thread.
    std::chrono::steady_clock::time_point started{};
};

RamScanState& ScanState() {
    static RamScanState state;
    return state;
}

std::string LowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void RamScanThread() {
    try {
        // The slow listing runs before the lock is taken, so a reader waits only for the copy of
        // the sample.
        const TopProcessSample biggest = BiggestOtherProgram(ListProcessMemory(), static_cast<uint32_t>(::getpid()));
        std::lock_guard lock(ScanState().mutex);
        ScanState().last = biggest;
    } catch (const std::exception&) {
        // The previous answer stays.
    }
    // Reached after a caught exception too; a flag left set would block later scans.
    ScanState().scanning.store(false);
}

}  // namespace

TopProcessSample BiggestOtherProgram(const std::vector<ProcessMemoryEntry>& entries, uint32_t ownProcessId) {
    std::map<std::string, TopProcessSample> groups;  // by lower-cased name, in that order
    for (const ProcessMemoryEntry& entry : entries) {
        if (entry.processId == ownProcessId || entry.name.empty() || entry.workingSetBytes == 0) continue;
        // "Tool" with 300 bytes and "tool" with 200 share the key "tool" and make one group of
        // 500.
        TopProcessSample& group = groups[LowerCased(entry.name)];
        if (group.name.empty()) group.name = entry.name;
        group.bytes += entry.workingSetBytes;
    }
    TopProcessSample biggest;
    for (const auto& [key, group] : groups)
        if (group.bytes > biggest.bytes) biggest = group;
    return biggest;
}

namespace {

void StartRamScan() {
    RamScanState& state = ScanState();
    const auto now = std::chrono::steady_clock::now();
    if (state.scanning.load() || now - state.started < std::chrono::seconds(2)) return;
    state.scanning.store(true);
    state.started = now;
    try {
        StartOwnedThread("qj-ramscan", RamScanThread);
    } catch (const std::exception&) {
        // No thread exists to clear the flag here. The start time stays set, so the next attempt
        // waits out the 2 s.
        state.scanning.store(false);
    }
}

}  // namespace

TopProcessSample RamScanTopProcess() {
    StartRamScan();
    std::lock_guard lock(ScanState().mutex);
    return ScanState().last;
}
