#pragma once
// The computer's memory figures and the process's own, as Linux reports them
// (/proc/meminfo, /proc/sys/vm/overcommit_memory, /proc/self/status), plus the
// simulation that lets tests and support staff pose as a smaller machine. The
// parse functions take the file's text so that tests feed fixtures; the Read
// functions read the live files.
//
// Commit on Linux: under the default overcommit modes (0 heuristic, 1 always)
// the kernel never refuses memory for want of commit, and Committed_AS often
// exceeds CommitLimit on an ordinary desktop, so the commit limit counts as
// absent there (commit free = MemAvailable). Only mode 2 (strict accounting)
// makes CommitLimit - Committed_AS a real bound.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folders.h"

// The fields of /proc/meminfo that the memory budget reads, in bytes; a field
// the file does not give is 0.
struct MemInfo {
    uint64_t total_bytes = 0;         // MemTotal
    uint64_t available_bytes = 0;     // MemAvailable (MemFree on kernels that lack it)
    uint64_t commit_limit_bytes = 0;  // CommitLimit
    uint64_t committed_bytes = 0;     // Committed_AS
};

// The process's own memory from /proc/self/status, in bytes.
struct ProcessMemory {
    bool valid = false;           // the file was read and gave VmRSS
    uint64_t resident_bytes = 0;  // VmRSS
    // Anonymous memory the process holds in RAM or swap (RssAnon + VmSwap):
    // what the process has really taken for itself, the Linux counterpart of
    // private bytes. VmRSS when the kernel gives no RssAnon.
    uint64_t private_bytes = 0;
};

// A simulated machine: 0 means no simulation of that figure.
struct MemorySimulation {
    uint64_t ram_bytes = 0;     // "QJ_SIMULATED_RAM_GB"
    uint64_t commit_bytes = 0;  // "QJ_SIMULATED_COMMIT_GB"
};

// The computer's memory as the budget sees it, after the overcommit rule and
// any simulation. All 0 and valid false when MemTotal could not be read.
struct SystemMemory {
    bool valid = false;
    uint64_t total_bytes = 0;
    uint64_t ram_free_bytes = 0;
    uint64_t commit_limit_bytes = 0;  // 0 = the system sets no commit limit
    uint64_t commit_free_bytes = 0;   // RAM free when there is no commit limit
};

// Parses /proc/meminfo ("Key:   value kB" lines). Unknown lines are skipped;
// a value that is not a number leaves its field 0.
MemInfo ParseMemInfo(std::string_view text);

// Parses /proc/sys/vm/overcommit_memory: 0, 1 or 2. Anything else (an empty
// or unreadable file) gives 0, the kernel's default, under which the commit
// limit does not bind.
int ParseOvercommitMode(std::string_view text);

// Parses /proc/self/status.
ProcessMemory ParseProcessStatus(std::string_view text);

// A simulation variable's value in bytes: the text read as a decimal number of
// GiB the way atof reads it (leading blanks skipped, trailing text ignored).
// Below 1.0, not a number, or too large for 64 bits gives 0 (ignored).
uint64_t ParseSimulatedGigabytes(std::string_view text);

// Both simulation variables through the reader (the process environment when
// the reader is empty).
MemorySimulation ReadMemorySimulation(const EnvironmentReader& reader = {});

// The machine's RAM as the program uses it: the real total, lowered to the
// simulated amount when that is smaller. A simulation never raises the RAM;
// when the real total is unknown (0) the simulation gives it.
uint64_t SimulatedMachineRam(uint64_t real_total, uint64_t simulated_ram);

// Derives the budget's figures from the raw facts:
// - RAM free is MemAvailable. The commit limit is CommitLimit and commit free
//   CommitLimit - Committed_AS (0 when over) only under overcommit mode 2;
//   in modes 0 and 1 there is no commit limit and commit free = RAM free.
// - A RAM simulation smaller than the real total hides the difference: the
//   total becomes the simulated RAM, the memory in use on the real machine
//   stays in use, so RAM free = simulated RAM - (real total - MemAvailable),
//   at least 0; a commit limit and its free commit each lose the hidden
//   amount; without a commit limit commit free follows the new RAM free.
// - A commit simulation stands for a commit limit of that size of which only
//   this process's private bytes are used: commit free = simulated commit -
//   process private bytes (at least 0). A real commit limit is lowered to the
//   simulated one (never raised) and its free commit to that room.
SystemMemory SystemMemoryFromFacts(const MemInfo& info, int overcommit_mode, const MemorySimulation& simulation,
                                   uint64_t process_private_bytes);

// The live files. Reading never fails loudly: an unreadable file gives the
// empty record (or mode 0).
MemInfo ReadMemInfo();
int ReadOvercommitMode();
ProcessMemory ReadProcessMemory();

// The live figures under the given simulation (the process's private bytes
// are read only when a commit is simulated).
SystemMemory ReadSystemMemoryFigures(const MemorySimulation& simulation);

// Hands the heap's free pages back to the system. Memory freed in bulk (a
// cleared playlist's frames) otherwise stays resident for as long as the
// allocator keeps it for later, which reads as growth over a long day.
void ReturnFreeHeapToSystem();

// Allocations of kOwnMappingBytes or more get mappings of their own, which go
// back to the system as they are freed. The C library otherwise raises that
// bound to 32 MiB after the first such free, and every clip's decoded
// pictures, decoder buffers and thumbnails then land in the heap's arenas,
// where a few small blocks left beside them keep their pages resident long
// after the clip went (1 to 2 MB kept for each clip once loaded). Called once
// at start, before the worker threads.
inline constexpr int kOwnMappingBytes = 1 << 20;
void GiveLargeAllocationsMappingsOfTheirOwn();

// Free room up to kHeapTrimBytes stays at a heap's top, so that a frame's
// churn of small blocks does not shrink and grow the heap each time: every
// change of its size takes the process's memory map for writing, and on a
// busy machine a worker below normal priority holding the map (unmapping a
// picture it freed) kept the main thread waiting in that call for over half
// a second. ReturnFreeHeapToSystem still gives all of it back. Called once at
// start, before the worker threads.
inline constexpr int kHeapTrimBytes = 8 << 20;
inline constexpr int kHeapGrowthPadBytes = 1 << 20;
void KeepRoomAtTheHeapsTop();
