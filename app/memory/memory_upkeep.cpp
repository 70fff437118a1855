/*
 * Collects the byte figures of the memory users outside the RAM cache and hands them to the
 * accounts update, together with callbacks for its notice and for freeing the original-frame
 * decoder. The same code reports the published prefetch plan as JSON and flips full quality for
 * the clip on screen. Full quality is stored under the clip's key rather than its row, so it holds
 * wherever that clip appears.
 */
#include "app/steps/steps_grid.h"
#include "app/memory/memory_upkeep.h"

#include "media/decode/decode_workers/original_frame_reads.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "app/shared_state/cache_tables.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/memory/vram_ring_wiring.h"
#include "media/cache/vram_clip_ring.h"
#include "foundation/toasts.h"
#include "viewer/viewer_notice.h"
#include "media/cache/disk_cache.h"
#include "foundation/debug_log.h"
#include "media/cache/full_quality.h"
#include "media/cache/memory_accounts.h"
#include "media/decode/decode_workers/frame_requests_clip.h"
#include "media/readers/image_sequence.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "playlist/neighbour_prefetch.h"
#include "playlist/playlist_manager.h"
#include "ui/theme_colour_lookup.h"

namespace {

// Film threads of both tracks: each may hold one decoded frame on its way.
constexpr uint64_t kFilmThreadsInFlight = 2;

// Memory notices stand among the viewer's cards.
void ShowMemoryNotice(const std::string& text) { ShowViewerNotice(text); }

// Rows with frames, and those whose every frame is in RAM.
void CountClipsInRam(int32_t& clips, int32_t& in_ram) {
    // Adds to both counters, so the caller starts them at zero. The lock keeps the rows in place
    // during the walk. A clip that stands on two rows counts twice in both figures, so the two
    // stay comparable.
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const CachedFrameCountTable& counts = PublishedCachedFrameCounts();
    for (uint64_t i = 0; i < playlist.size(); ++i) {
        const PlaylistItem& row = playlist.at(i);
        if (row.path.empty() || row.duration <= 0) continue;
        ++clips;
        if (counts.CountOf(row.path) >= row.duration) ++in_ram;
    }
}

}  // namespace

void RunMemoryAccountsPass(const MemoryAccountStores& stores, const DisplayedFramesState& shown) {
    if (!stores.ram_cache) return;
    MemoryAccountInputs inputs;
    inputs.pool_idle = stores.pool ? stores.pool->HeldBytes() : 0;
    inputs.frames_in_flight = FramesReady().SizeApprox() + kFilmThreadsInFlight;
    // The stored size is signed: zero or less counts as no shown frame, where a plain cast would
    // turn -1 into a huge unsigned figure.
    const int64_t shown_bytes = shown.shown_byte_size.load();
    inputs.shown_frame_bytes = shown_bytes > 0 ? static_cast<uint64_t>(shown_bytes) : 0;
    inputs.disk_write_queue = stores.disk_cache ? stores.disk_cache->QueuedBytes() : 0;
    // The Steps grid's panes are contact-sheet cells: their tables and pictures count there.
    inputs.contact_sheet = StepsGridMemoryBytes();
    inputs.shared_vram_ring = TheVramRing().vram_bytes();
    inputs.thumbnails = Playlist().ThumbnailBytesHeld() + ThumbnailStripBytes();
    MemoryPassReaders readers;
    readers.notice = ShowMemoryNotice;
    readers.release_original_decoder = ReleaseOriginalFrameDecoder;
    int32_t clips = 0, in_ram = 0;
    // The walk takes the row lock and visits each row, so it runs only when the ceiling rule asks
    // for it; otherwise both counts go in as 0.
    if (NeedsCeilingCount()) CountClipsInRam(clips, in_ram);
    UpdateMemoryAccounts(*stores.ram_cache, inputs, readers, clips, in_ram);
    // The floor is read after the accounts update, so a change made by this pass applies to the
    // disk writer at once.
    if (stores.disk_cache) stores.disk_cache->SetQueueCap(DiskWriteQueueFloor());
}

void ToggleWholePlaylistPrecacheWithNotice() { ToggleWholePlaylistPrecache(ShowMemoryNotice); }

nlohmann::json PreloadWindowJson() {
    nlohmann::json entries = nlohmann::json::array();
    bool paused = false;
    ReadPrefetchPlan([&](const PublishedPrefetchPlan& published) {
        for (const PrefetchItem& item : published.plan.items) {
            // A plan item may name a row beyond the published counts, which then gives 0 frames. A
            // positive frame limit wins over the row's count: limit 48 on a row of 240 frames
            // reports 48, limit 0 reports 240.
            const int32_t count = item.row >= 0 && static_cast<size_t>(item.row) < published.frame_counts.size()
                                      ? published.frame_counts[static_cast<size_t>(item.row)]
                                      : 0;
            entries.push_back({{"item", item.row},
                               {"frames", item.frame_limit > 0 ? item.frame_limit : count},
                               {"why", item.reason}});
        }
        paused = published.plan.interactive;
    });
    return {
        {"paused", paused}, {"precache_whole_playlist", WholePlaylistPrecacheOn()}, {"entries", std::move(entries)}};
}

bool ToggleFullQualityForCurrentClip() {
    const std::string path = CurrentClipPath();
    // False means either that no clip is on screen or that the clip was just released; only the
    // second case writes a log line.
    if (path.empty()) return false;
    const bool forced = ToggleFullQualityForKey(ClipPathKey(path));
    WriteInfoLog(std::string("[Memory] full quality ") + (forced ? "forced" : "released") + " for " + path);
    return forced;
}

bool CurrentClipFullQualityForced() {
    const std::string path = CurrentClipPath();
    return !path.empty() && IsFullQualityForced(ClipPathKey(path));
}
