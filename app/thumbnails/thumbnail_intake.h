#pragma once
// The thumbnail intake of the clock's stretch of the tick: the timeline
// thumbnails and track B's strip thumbnails that the workers finished become
// OpenGL textures, at most 8 of each a tick so a burst of results cannot
// stall the interface; the rest waits in its queue for the next tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/thumbnails/thumbnail_textures.h"

class PlaylistManager;
struct TimelineThumbnailMap;
struct TrackBTextures;

inline constexpr int32_t kTimelineThumbnailsPerTick = 8;
inline constexpr int32_t kStripThumbnailsPerTick = 8;

// A finished timeline thumbnail of a playlist row.
struct ReadyTimelineThumbnail {
    int32_t row = -1;
    std::string path;  // the row's media path when it was asked for
    int32_t layer = 0;
    int32_t frame = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = kGlUnsignedByte;  // 8-bit, half-float or float samples
    std::vector<uint8_t> pixels;        // RGBA in `gl_type` samples, rows top to bottom
    std::vector<float> kept_pixels;     // the ungraded picture kept with the row
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    bool exact = false;  // the frame's own picture (a sequence's file), not one read near it
};

// A finished picture of track B's thumbnail strip.
struct ReadyStripThumbnail {
    std::string path;  // the first file of B's sequence it was made for; "" when unknown
    int32_t layer = 0;
    int32_t frame = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom
    int64_t generation = 0;       // the strip generation it was made for
    std::vector<float> kept_pixels;  // the ungraded picture, kept for re-grades
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    bool exact = false;           // the frame's own picture (a sequence's file)
};

// Which picture a finished thumbnail is, for asking whether it is held already.
// `target`: 0 the current row, 1 track B, 100 … 199 row target − 100, 200 and above row target − 200.
struct TimelineThumbnailKey {
    std::string path;
    int32_t target = 0;
    int32_t frame = 0;
    int32_t layer = 0;
    bool exact = false;
};

// True when the store already holds a picture for the key's target, layer and
// frame, so a second upload of it can be skipped. A movie's picture (not
// exact) is never held: it always replaces the one read near its frame.
// Takes track B's strip mutex or the rows' mutex.
bool TimelineThumbAlreadyStored(const TimelineThumbnailKey& key, PlaylistManager& playlist, TrackBTextures& strip,
                                int32_t current_row);

struct ThumbnailIntakeHooks {
    std::function<std::optional<ReadyTimelineThumbnail>()> take_timeline;  // required
    std::function<std::optional<ReadyStripThumbnail>()> take_strip;        // required

    std::function<int32_t()> current_row;             // -1 when none
    std::function<int32_t(int32_t track)> track_layer;
    std::function<std::string()> first_file_of_track_b;  // "" for a movie or an empty track
    // Keeps a strip picture for the strip cache of the shown clip.
    std::function<void(const ReadyStripThumbnail& thumbnail)> keep_strip_picture;
    // Notes the width / height of a thumbnail of track 0 (A, the current row) or 1 (B).
    std::function<void(int32_t track, float aspect)> note_aspect;

    ThumbnailTextureHooks textures;
};

struct ThumbnailIntakeResult {
    int32_t timeline_taken = 0;
    int32_t timeline_filed = 0;
    int32_t strip_taken = 0;
    int32_t strip_filed = 0;
};

// Files up to `budget` ready timeline thumbnails with their rows; a thumbnail
// whose row is gone or shows other media now has its texture deleted. Those
// of the current row and track A's layer also enter `shown`.
void TakeTimelineThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown,
                            const ThumbnailIntakeHooks& hooks, ThumbnailIntakeResult& result,
                            int32_t budget = kTimelineThumbnailsPerTick);

// Files up to `budget` ready strip thumbnails into track B's strip; one made
// for another clip than B's is skipped, and textures the filing replaces are
// released through the texture guard.
void TakeStripThumbnails(TrackBTextures& strip, const ThumbnailIntakeHooks& hooks, ThumbnailIntakeResult& result,
                         int32_t budget = kStripThumbnailsPerTick);

// Both, in the tick's order.
ThumbnailIntakeResult TakeReadyThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown, TrackBTextures& strip,
                                          const ThumbnailIntakeHooks& hooks);
