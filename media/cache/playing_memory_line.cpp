/*
 * Builds the playback memory line from figures the caller has gathered, and decides when the next
 * one is due. Parts whose figures are unknown are left out instead of being printed as zero.
 */
#include "media/cache/playing_memory_line.h"

namespace {

constexpr double kEverySeconds = 30.0;

}  // namespace

std::string FormatPlayingMemoryLine(const PlayingMemoryFigures& f) {
    std::string line = "[Memory] playing: cache " + FormatGiB(f.cache_used) + " of " + FormatGiB(f.cache_limit) + " GB";
    if (f.shortage_cap != UINT64_MAX) line += " (held by the system's margin)";
    line += ", process " + FormatGiB(f.process_private) + " GB";
    if (f.system.valid) {
        line += "; system: RAM free " + FormatGiB(f.system.ram_free) + " of " + FormatGiB(f.system.total_ram) + " GB";
        // A commit limit of 0 means the system sets none, so there is no commit figure to print.
        if (f.system.commit_limit != 0) {
            line +=
                ", commit free " + FormatGiB(f.system.commit_free) + " of " + FormatGiB(f.system.commit_limit) + " GB";
            if (f.system.page_file_growth != 0)
                line += " (the page file can grow " + FormatGiB(f.system.page_file_growth) + " GB)";
        }
        line += ", margin " + FormatGiB(SystemMemoryMargin(f.system.total_ram)) + " GB";
    }
    if (f.vram_budget != 0) line += "; VRAM " + FormatGiB(f.vram_usage) + " of " + FormatGiB(f.vram_budget) + " GB";
    return line + "; refused allocations " + std::to_string(f.refused_allocations);
}

bool PlayingMemoryLineDue(bool playing, double now_seconds, double& last) {
    if (!playing) return false;
    // A negative `last` makes the first call due. Pausing leaves `last` alone, so resuming 10 s
    // after a line still waits out the other 20 s.
    if (last >= 0.0 && now_seconds - last < kEverySeconds) return false;
    last = now_seconds;
    return true;
}
