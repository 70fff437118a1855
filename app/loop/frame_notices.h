#pragma once
// The two worker-result drains of the tick head: frame notices (frames now in
// the RAM cache, and pictures for the timeline and track B's strip) and row
// thumbnail cards. Each handler takes one element of its queue and returns
// false when the queue was empty, so the tick head can bound them per tick
// (DrainUpTo). Rows are looked up in the playlist under its mutex; what lies
// outside the playlist (the tracks, the strip map, the queues, GL) comes in
// as hooks, set by the loop at start; an empty hook is a service this build
// does not have yet.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loop/thumbnail_textures.h"
#include "foundation/debug_log.h"  // LogSink
#include "model/thumbnail_request.h"

class PlaylistManager;
struct PlaylistItem;
struct MainLoopState;

// Targets of a frame notice.
inline constexpr int32_t kNoticeTrackA = 0;
inline constexpr int32_t kNoticeTrackB = 1;
inline constexpr int32_t kNoticeRowBase = 100;        // 100 + row
inline constexpr int32_t kNoticeRowSecondBase = 200;  // 200 + row

// One element of the frame-notice queue, filled by the decode threads and the
// timeline thumbnail worker.
struct FrameNotice {
    std::string path;  // the media path: a movie, or the frame file of a sequence
    int32_t target = kNoticeTrackA;
    int32_t frame = 0;
    int32_t layer = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels;  // RGBA8, rows top to bottom
    std::vector<float> kept_pixels;  // the ungraded picture, RGBA float, for re-grades
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    int32_t source_width = 0;  // the clip's own picture size
    int32_t source_height = 0;
    int32_t row = -1;
    std::string row_path;     // the row's path when the picture was asked for
    bool index_only = false;  // only says the frame is now in the RAM cache
    bool refresh = false;     // asked again; a known frame is then not marked handled
    int64_t strip_generation = 0;
};

// The row a row target names (target 100 + row or 200 + row); -1 for a track.
int32_t NoticeRow(int32_t target);

struct FrameNoticeHooks {
    std::function<std::optional<FrameNotice>()> take_next;  // required

    // Frame indexes: an index-only notice enters the track's (or the
    // thumbnail frames') set of known frames.
    std::function<void(const FrameNotice& notice)> note_frame_in_cache;

    // The shown clips: the source of a track at a frame (its movie path, or
    // the frame file at that frame of its list; "" when none) and its layer.
    std::function<std::string(int32_t track, int32_t frame)> track_source_at;
    std::function<int32_t(int32_t track)> track_layer;
    std::function<int32_t()> current_row;  // -1 when none
    // Publishes a track's picture aspect (source width / height) for other threads.
    std::function<void(int32_t track, float aspect)> publish_aspect;
    // True when the picture is already up for its track, row, layer and frame.
    std::function<bool(const FrameNotice& notice)> picture_already_present;

    // Track B's thumbnail strip.
    // Stores the texture under the layer and frame; returns the textures it replaced.
    std::function<std::vector<uint32_t>(int32_t layer, int32_t frame, uint32_t texture)> store_strip_texture;
    std::function<void(const FrameNotice& notice)> keep_strip_picture;
    std::function<int64_t()> strip_generation;
    std::function<void()> request_regrade;  // a re-grade pass at the frame end

    ThumbnailTextureHooks textures;
};

// Handles the next frame notice; false when the queue was empty.
bool HandleNextFrameNotice(const MainLoopState& state, PlaylistManager& playlist, const FrameNoticeHooks& hooks);

struct ThumbnailCardHooks {
    std::function<std::optional<ThumbnailResult>()> take_next;  // required

    // The "Import Directory" dialog's file list: its length, and the swap of
    // entry k's texture (returns the previous one, which is deleted).
    std::function<size_t()> import_list_size;
    std::function<uint32_t(size_t entry, uint32_t texture)> swap_import_texture;
    // Asks the row thumbnail worker for the row's card again.
    std::function<void(int32_t row, const std::string& path)> queue_row_path_request;
    // The thumbnail dump's bookkeeping; passes the texture through.
    std::function<uint32_t(int32_t row, uint32_t texture)> note_thumbnail_dump_card;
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

// Keeps a timeline thumbnail's ungraded pixels with the row for later
// re-grades, keeping the row's byte count; pixels whose length does not fit
// their size are not kept. Call under the playlist's mutex.
void KeepTimelineThumbnailPicture(PlaylistItem& row, int32_t layer, int32_t frame, const std::vector<float>& pixels,
                                  int32_t width, int32_t height);
