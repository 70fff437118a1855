/*
 * Turns the text of three kernel files into plain figures and derives from them how much RAM and
 * commit there is to work with. The live readers hand a file's text to its parser; the meminfo and
 * status parsers share ForEachField to split lines and ParseKibValue to get bytes.
 * SystemMemoryFromFacts then applies the overcommit rule first, the RAM simulation second and the
 * commit simulation last, each step working on the figures the one before left. Three further
 * functions tune or trim the C library's heap and touch none of these figures.
 */
#include "platform/system_memory.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr uint64_t kGiB = 1ull << 30;

// The result is a view into the caller's buffer and lives no longer than that buffer does.
std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "  12345 kB" -> bytes. The kernel's "kB" is KiB. A value without a unit is
// taken as a plain count of bytes.
std::optional<uint64_t> ParseKibValue(std::string_view text) {
    // from_chars skips no leading blanks, so they have to go first.
    text = TrimBlanks(text);
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits also ends here, so its field keeps its default instead of a
    // wrapped value.
    if (error != std::errc() || end == text.data()) return std::nullopt;
    const std::string_view unit = TrimBlanks(text.substr(static_cast<size_t>(end - text.data())));
    if (unit.empty()) return value;
    if (unit != "kB") return std::nullopt;
    // The largest value that can be multiplied is 2^54 - 1; from 2^54 on the product would wrap,
    // so it is held at the maximum.
    if (value > std::numeric_limits<uint64_t>::max() / 1024) return std::numeric_limits<uint64_t>::max();
    return value * 1024;
}

// Calls visit(key, value text) for every "Key: value" line.
template <typename Visit>
void ForEachField(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The text moves on before the colon test below; otherwise a line without a colon would be
        // read again forever. A last line without a newline leaves the text empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        visit(TrimBlanks(line.substr(0, colon)), line.substr(colon + 1));
    }
}

std::string ReadSmallFile(const char* path) {
    // Files under /proc report a size of 0, so read until the end.
    std::ifstream stream(path, std::ios::binary);
    // A file that cannot be opened reads as empty text, which the parsers turn into their default
    // results.
    if (!stream) return {};
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

uint64_t SaturatingSubtract(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

MemInfo ParseMemInfo(std::string_view text) {
    MemInfo info;
    // Kept optional so that a MemAvailable of 0 is told apart from a missing line; only a missing
    // one falls back to MemFree.
    std::optional<uint64_t> available;
    uint64_t free_bytes = 0;
    ForEachField(text, [&](std::string_view key, std::string_view value_text) {
        const std::optional<uint64_t> value = ParseKibValue(value_text);
        if (!value) return;
        if (key == "MemTotal") info.total_bytes = *value;
        else if (key == "MemAvailable")
            available = *value;
        else if (key == "MemFree")
            free_bytes = *value;
        else if (key == "CommitLimit")
            info.commit_limit_bytes = *value;
        else if (key == "Committed_AS")
            info.committed_bytes = *value;
    });
    info.available_bytes = available.value_or(free_bytes);
    return info;
}

int ParseOvercommitMode(std::string_view text) {
    text = TrimBlanks(text);
    int mode = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode);
    // The whole text must be the number: "2\n" is trimmed and gives 2, while "2x" stops short of
    // the end and gives 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return mode >= 0 && mode <= 2 ? mode : 0;
}

ProcessMemory ParseProcessStatus(std::string_view text) {
    ProcessMemory memory;
    std::optional<uint64_t> anonymous;
    uint64_t swapped = 0;
    ForEachField(text, [&](std::string_view key, std::string_view value_text) {
        const std::optional<uint64_t> value = ParseKibValue(value_text);
        // Lines whose value is text, such as the process name, normally drop out here.
        if (!value) return;
        if (key == "VmRSS") {
            memory.resident_bytes = *value;
            memory.valid = true;
        } else if (key == "RssAnon") {
            anonymous = *value;
        } else if (key == "VmSwap") {
            swapped = *value;
        }
    });
    // VmSwap is added only beside RssAnon. The fallback is VmRSS alone, without swap.
    memory.private_bytes = anonymous ? *anonymous + swapped : memory.resident_bytes;
    return memory;
}

uint64_t ParseSimulatedGigabytes(std::string_view text) {
    // This set of blanks is wider than the one TrimBlanks uses: it includes vertical tab and form
    // feed, as atof does.
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);  // atof accepts a sign
    double gigabytes = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), gigabytes);
    if (error != std::errc() || end == text.data()) return 0;
    // from_chars also accepts "inf" and "nan", so a successful parse alone does not prove a usable
    // number.
    if (!std::isfinite(gigabytes) || gigabytes < 1.0) return 0;
    const double bytes = gigabytes * static_cast<double>(kGiB);
    // This has to precede the cast, since converting a double outside the range of uint64_t is
    // undefined. For example, 1.5 gives 1610612736 bytes, while 17179869184 GiB is exactly 2^64
    // and is refused.
    if (bytes >= 18446744073709551616.0) return 0;  // does not fit in 64 bits
    return static_cast<uint64_t>(bytes);
}

MemorySimulation ReadMemorySimulation(const EnvironmentReader& reader) {
    MemorySimulation simulation;
    simulation.ram_bytes = ParseSimulatedGigabytes(GetEnvironmentValue(reader, "QJ_SIMULATED_RAM_GB"));
    simulation.commit_bytes = ParseSimulatedGigabytes(GetEnvironmentValue(reader, "QJ_SIMULATED_COMMIT_GB"));
    return simulation;
}

uint64_t SimulatedMachineRam(uint64_t real_total, uint64_t simulated_ram) {
    if (simulated_ram != 0 && (real_total == 0 || simulated_ram < real_total)) return simulated_ram;
    return real_total;
}

SystemMemory SystemMemoryFromFacts(const MemInfo& info, int overcommit_mode, const MemorySimulation& simulation,
                                   uint64_t process_private_bytes) {
    SystemMemory memory;
    // An unknown total returns before any simulation applies, so the code below can rely on a
    // total above 0.
    if (info.total_bytes == 0) return memory;
    memory.valid = true;
    memory.total_bytes = info.total_bytes;
    // Capping at the total keeps the subtraction that gives the used amount below from wrapping.
    memory.ram_free_bytes = std::min(info.available_bytes, info.total_bytes);
    // A limit of 0 means that the file gave none, so even mode 2 then falls back to free RAM.
    if (overcommit_mode == 2 && info.commit_limit_bytes != 0) {
        memory.commit_limit_bytes = info.commit_limit_bytes;
        memory.commit_free_bytes = SaturatingSubtract(info.commit_limit_bytes, info.committed_bytes);
    } else {
        memory.commit_free_bytes = memory.ram_free_bytes;
    }

    const uint64_t machine_ram = SimulatedMachineRam(info.total_bytes, simulation.ram_bytes);
    // With 16 GiB in total, 10 free and 8 simulated, 8 are hidden and 6 are in use, which leaves 2
    // free. A strict commit limit of 20 with 12 free becomes 12 with 4 free.
    if (machine_ram < info.total_bytes) {
        const uint64_t hidden = info.total_bytes - machine_ram;
        const uint64_t used = info.total_bytes - memory.ram_free_bytes;
        memory.total_bytes = machine_ram;
        memory.ram_free_bytes = SaturatingSubtract(machine_ram, used);
        if (memory.commit_limit_bytes != 0) {
            memory.commit_limit_bytes = SaturatingSubtract(memory.commit_limit_bytes, hidden);
            memory.commit_free_bytes = SaturatingSubtract(memory.commit_free_bytes, hidden);
        } else {
            memory.commit_free_bytes = memory.ram_free_bytes;
        }
    }

    // With 4 GiB simulated and 1 GiB private to the process, the room is 3 GiB. Without a commit
    // limit the result is a limit of 4 with 3 free; a limit of 12 with 2 free becomes 4 with 2
    // free, because the smaller figure wins each time.
    if (simulation.commit_bytes != 0) {
        const uint64_t room = SaturatingSubtract(simulation.commit_bytes, process_private_bytes);
        if (memory.commit_limit_bytes != 0) {
            memory.commit_limit_bytes = std::min(memory.commit_limit_bytes, simulation.commit_bytes);
            memory.commit_free_bytes = std::min(memory.commit_free_bytes, room);
        } else {
            memory.commit_limit_bytes = simulation.commit_bytes;
            memory.commit_free_bytes = room;
        }
    }
    return memory;
}

// The temporary string outlives the parse, and the record keeps only numbers, so no view into the
// text remains.
MemInfo ReadMemInfo() { return ParseMemInfo(ReadSmallFile("/proc/meminfo")); }

int ReadOvercommitMode() { return ParseOvercommitMode(ReadSmallFile("/proc/sys/vm/overcommit_memory")); }

// The argument is the number of bytes to leave untrimmed at the heap's top; 0 asks for as much as
// possible to be given back.
void ReturnFreeHeapToSystem() { malloc_trim(0); }

// Setting this threshold at all also switches off glibc's own adjustment of it, so the bound stays
// where it is put.
void GiveLargeAllocationsMappingsOfTheirOwn() { mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes); }

void KeepRoomAtTheHeapsTop() {
    mallopt(M_TRIM_THRESHOLD, kHeapTrimBytes);
    // The pad is added to each request that grows the heap, so many small allocations share one
    // growth step.
    mallopt(M_TOP_PAD, kHeapGrowthPadBytes);
}

ProcessMemory ReadProcessMemory() { return ParseProcessStatus(ReadSmallFile("/proc/self/status")); }

SystemMemory ReadSystemMemoryFigures(const MemorySimulation& simulation) {
    const uint64_t private_bytes = simulation.commit_bytes != 0 ? ReadProcessMemory().private_bytes : 0;
    return SystemMemoryFromFacts(ReadMemInfo(), ReadOvercommitMode(), simulation, private_bytes);
}
