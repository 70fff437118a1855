/*
 * Tallies the rows' review decisions and turns the tallies into text and bar widths.
 * DecisionCounts is the cached way in: it compares a key built from change counters and the row
 * count with the key of the last count, and walks the rows only when they differ. The text and
 * width functions work on a finished record alone and need no lock.
 */
#include "playlist/decision_counts.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

DecisionCountsRecord CountDecisions(const PlaylistManager& playlist) {
    DecisionCountsRecord counts;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const uint64_t rows = playlist.size();
    for (uint64_t index = 0; index < rows; ++index) {
        switch (playlist.at(index).status) {
            case kStatusPending: ++counts.pending; break;
            case kStatusApproved: ++counts.approved; break;
            case kStatusNotApproved: ++counts.not_approved; break;
            default: break;
        }
    }
    return counts;
}

RowsChangeKey RowsChangeKeyOf(const PlaylistManager& playlist) {
    return {playlist.generation.load(), playlist.change_count.load(), PlaylistUnsavedChanges().change_count,
            playlist.size()};
}

namespace {

struct CountsCache {
    DecisionCountsRecord counts;
    RowsChangeKey key;
    bool valid = false;
};

CountsCache& TheCountsCache() {
    static CountsCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

}  // namespace

const DecisionCountsRecord& DecisionCounts() {
    const PlaylistManager& playlist = Playlist();
    CountsCache& cache = TheCountsCache();
    // Held over both the key and the count, so the stored key describes the rows that were
    // counted. CountDecisions locks the same mutex again, which works only because it is
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const RowsChangeKey key = RowsChangeKeyOf(playlist);
    if (cache.valid && cache.key == key) return cache.counts;
    cache.counts = CountDecisions(playlist);
    cache.key = key;
    cache.valid = true;
    // The reference points into the cache, and a later call may overwrite what it shows; copy the
    // record to compare old counts with new.
    return cache.counts;
}

int32_t DecisionCountOf(const DecisionCountsRecord& counts, int32_t status) {
    switch (status) {
        case 0: return counts.pending;
        case 1: return counts.approved;
        case 2: return counts.not_approved;
        default: return 0;
    }
}

std::string ReviewStatusCountsText(const DecisionCountsRecord& counts) {
    return "Pending " + std::to_string(counts.pending) + " \xC2\xB7 Approved " + std::to_string(counts.approved) +
           " \xC2\xB7 Not Approved " + std::to_string(counts.not_approved);
}

std::string DecisionProgressText(const DecisionCountsRecord& counts) {
    // Widened to 64 bits before adding, so neither the sums nor the multiplication by 100 can
    // overflow. Counts of 1 pending, 1 approved and 1 not approved read "2 / 3 shots decided
    // (66%)".
    const int64_t decided = int64_t{counts.approved} + counts.not_approved;
    const int64_t total = decided + counts.pending;
    const int64_t share = total > 0 ? decided * 100 / total : 0;
    return std::to_string(decided) + " / " + std::to_string(total) + (total == 1 ? " shot" : " shots") + " decided (" +
           std::to_string(share) + "%)";
}

DecisionBarWidths SplitDecisionBarWidths(const DecisionCountsRecord& counts, float width, float gap) {
    const std::array<int32_t, 3> parts{counts.pending, counts.approved, counts.not_approved};
    DecisionBarWidths widths{0.0f, 0.0f, 0.0f};
    double total = 0.0;
    int non_empty = 0;
    int last = -1;
    for (int i = 0; i < 3; ++i) {
        if (parts[i] <= 0) continue;
        total += parts[i];
        ++non_empty;
        last = i;
    }
    if (total < 1.0 || !(width > 0.0f)) return widths;
    // Counts 1, 0, 2 in a width of 101 with a gap of 1 leave 100 usable: the first part gets 33,
    // the empty one 0, and the last the remaining 67.
    const double usable = std::max(0.0, static_cast<double>(width) - static_cast<double>(gap) * (non_empty - 1));
    double given = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (parts[i] <= 0 || i == last) continue;
        widths[i] = static_cast<float>(std::round(parts[i] * usable / total));
        given += widths[i];
    }
    // Only a sliver narrower than the rounding could go below 0.
    widths[last] = static_cast<float>(std::max(0.0, usable - given));
    return widths;
}
