// What the rest of the player does with the disk cache: apply the
// preferences, close it, read its figures.
#include <string>

#include "foundation/debug_log.h"
#include "media/cache/disk_cache.h"
#include "settings/preference_store.h"

namespace {
constexpr uint64_t kBytesPerGiB = 1073741824ull;
}  // namespace

void ApplyDiskCachePreferences(DiskCache& cache) {
    const PreferenceValues& preferences = Preferences();
    cache.SetEnabled(preferences.disk_cache_enabled);
    cache.SetClearOnExit(preferences.disk_cache_clear_on_exit);
    // A size of zero or below skips the call, so the limit already in force stays; 4 gives 4 x
    // 1073741824 = 4294967296 bytes.
    if (preferences.disk_cache_max_gb > 0) {
        cache.SetLimit(static_cast<uint64_t>(preferences.disk_cache_max_gb) * kBytesPerGiB);
    }
}

DiskCacheStopResult CloseDiskCacheWithoutDraining(DiskCache& cache) {
    // With a budget of 0 the writer thread drops every frame still queued, but the join waits for
    // a file it is already writing.
    const DiskCacheStopResult stop = cache.StopWriter(0.0);
    // A close that found nothing queued leaves no line in the log.
    if (stop.written_during_drain != 0 || stop.dropped != 0) {
        WriteDebugLog(DiskCacheStopLogLine("close", stop));
    }
    return stop;
}

std::string DiskCacheStopLogLine(const std::string& step, const DiskCacheStopResult& stop) {
    return "[DiskCache] " + step + ": wrote " + std::to_string(stop.written_during_drain) + ", dropped " +
           std::to_string(stop.dropped) + " frames in " + std::to_string(static_cast<int64_t>(stop.elapsed_ms)) + " ms";
}

DiskCacheFigures ReadDiskCacheFigures(const DiskCache& cache) {
    DiskCacheFigures figures;
    figures.used_bytes = cache.UsedBytes();
    figures.spills_written = cache.WrittenCount();
    figures.spills_skipped_cheap = cache.SkippedCheapCount();
    figures.spills_skipped_queue_full = cache.RefusedQueueFullCount();
    // ReadRate() is in bytes per millisecond: 2000000 becomes 2e9 bytes per second, shown as 2.0.
    figures.read_gbps = cache.ReadRate() * 1000.0 / 1e9;
    return figures;
}
