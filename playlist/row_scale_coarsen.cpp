/*
 * Coarsens rows in one pass under the row lock: the scale becomes a tier, and each row holding a
 * finer one takes it, in the row and in the per-clip map. The hooks then bring the player or the
 * cached runs into line, row by row. The playlist generation moves once, after the lock is
 * released.
 */
#include "playlist/row_scale_coarsen.h"

#include <array>
#include <cmath>
#include <mutex>

#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/path_int_map.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

namespace {

constexpr std::array<float, 4> kTierScales = {1.0f, 0.5f, 0.25f, 0.125f};

}  // namespace

int32_t CoarsenRowScales(PlaylistManager& playlist, float scale, const RowScaleHooks& hooks) {
    // Written as a negation so that a NaN scale is turned away too.
    if (!(scale > 0.0f)) return 0;
    const int32_t tier = NearestProxyTier(scale);
    const float tier_scale = kTierScales[static_cast<size_t>(tier)];
    const int32_t current = CurrentRowIndex();
    int32_t changed = 0;
    {
        std::lock_guard lock(playlist.RowMutex);
        for (uint64_t index = 0; index < playlist.size(); ++index) {
            PlaylistItem& row = playlist.at(index);
            // A higher tier is coarser: for tier 2, rows at 0 and 1 change, rows at 2 and 3 stay.
            if (row.proxy_idx < kProxyFull || row.proxy_idx > kProxyEighth || row.proxy_idx >= tier) continue;
            row.proxy_idx = tier;
            PathIntMap::Set(ClipProxyTierMap(), ClipPathKey(row.path), tier);
            ++changed;
            const auto row_number = static_cast<int32_t>(index);
            if (row_number == current) {
                if (hooks.set_current_proxy) hooks.set_current_proxy(tier, tier_scale);
            } else if (hooks.recount_cached_runs) {
                hooks.recount_cached_runs(row_number, tier_scale);
            }
        }
    }
    if (changed > 0) BumpPlaylistGeneration(playlist);
    // Raised even when no row changed.
    if (hooks.raise_ram_fit_flags) hooks.raise_ram_fit_flags();
    return changed;
}
