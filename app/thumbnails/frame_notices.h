#pragma once
// The row thumbnail cards' drain of the tick head: the handler takes one
// card off its queue and returns false when the queue was empty, so the tick
// head can bound it per tick (DrainUpTo). Rows are looked up in the playlist
// under its mutex; what lies outside the playlist (the import list, the
// queues, GL) comes in as hooks, set by the loop at start. Decoded frames
// reach the cache through the decode intake, timeline and strip pictures
// through the thumbnail intake.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/thumbnails/thumbnail_textures.h"
#include "foundation/debug_log.h"  // LogSink
#include "model/thumbnail_request.h"

class PlaylistManager;
struct PlaylistItem;

struct ThumbnailCardHooks {
    std::function<std::optional<ThumbnailResult>()> take_next;  // required

    // The "Import Directory" dialog's file list: its length, and the swap of
    // entry k's texture (returns the previous one, which is deleted).
    std::function<size_t()> import_list_size;
    std::function<uint32_t(size_t entry, uint32_t texture)> swap_import_texture;
    // Asks the row thumbnail worker for the row's card again.
    std::function<void(int32_t row, const std::string& path)> queue_row_path_request;
    // A row's new list picture for the relay's web page; passes the texture through.
    std::function<uint32_t(int32_t row, uint32_t texture)> queue_row_thumb;

    ThumbnailTextureHooks textures;
    LogSink verbose_log;  // WriteVerboseLog when empty
};

// Whether a row's card texture that `new_texture` replaces is released: it is
// a texture, not the new one, and no other row shows it.
bool ReleaseOldCardTexture(uint32_t old_texture, uint32_t new_texture, bool other_row_uses_old);

// Handles the next row thumbnail card; false when the queue was empty.
bool HandleNextThumbnailCard(PlaylistManager& playlist, const ThumbnailCardHooks& hooks);

// Paused, between frames: handles up to `limit` waiting cards as the tick
// would. True when a frame must follow: one of them is for a row `row_shown`
// names (every row when it is empty) or for the import list, or no card was
// waiting (the wake came from another picture maker). Cards dropped or asked
// again change nothing shown.
bool TakeWaitingCardsQuietly(PlaylistManager& playlist, const ThumbnailCardHooks& hooks,
                             const std::function<bool(int32_t row)>& row_shown, int limit);

// Keeps a timeline thumbnail's ungraded pixels with the row for later
// re-grades, keeping the row's byte count; pixels whose length does not fit
// their size are not kept. Call under the playlist's mutex.
void KeepTimelineThumbnailPicture(PlaylistItem& row, int32_t layer, int32_t frame, const std::vector<float>& pixels,
                                  int32_t width, int32_t height);
