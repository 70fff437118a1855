#pragma once
// The thumbnail intake of the clock's stretch of the tick: the timeline
// thumbnails and track B's strip thumbnails that the workers finished become
// OpenGL textures, at most 8 of each a tick so a burst of results cannot
// stall the interface; the rest waits in its queue for the next tick.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/grading_params.h"
#include "viewer/thumbnail_textures.h"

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
    std::vector<uint8_t> pixels;     // RGBA8, rows top to bottom
    int64_t generation = 0;          // the strip generation it was made for
    std::vector<float> kept_pixels;  // the ungraded picture, kept for re-grades
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    bool exact = false;   // the frame's own picture (a sequence's file)
    GradingParams grade;  // the grade `pixels` were made with
};

// What the intake reads of the tick it runs in.
struct ThumbnailIntakeFacts {
    int32_t current_row = -1;
    int32_t layer_a = 0;                     // track A's layer
    std::string first_file_of_track_b;       // "" for a movie or an empty track
    const GradingParams* grade_b = nullptr;  // track B's grade now; null: not asked
};

struct ThumbnailIntakeResult {
    int32_t timeline_taken = 0;
    int32_t timeline_filed = 0;
    int32_t strip_taken = 0;
    int32_t strip_filed = 0;
    std::vector<int32_t> timeline_rows_filed;  // one entry a filed timeline picture
    // Width / height of the last picture taken for A's row and for B; 0 none.
    float aspect_a = 0.0f;
    float aspect_b = 0.0f;
    // A strip picture was filed that was made under a grade B no longer has:
    // it asked for its frame before a grade change whose re-grade pass it
    // missed, so the strip must be graded again.
    bool strip_behind_grade = false;
};

// Takes up to `budget` entries from a queue (`take` answers an empty
// optional when it is empty); the rest waits for the next tick.
template <typename Take>
auto TakeUpTo(Take take, int32_t budget) {
    std::vector<typename decltype(take())::value_type> taken;
    for (int32_t i = 0; i < budget; ++i) {
        auto next = take();
        if (!next) break;
        taken.push_back(std::move(*next));
    }
    return taken;
}

// Files the ready timeline thumbnails with their rows; a thumbnail whose row
// is gone or shows other media now has its texture deleted. Those of the
// current row and track A's layer also enter `shown`.
void FileTimelineThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown,
                            std::vector<ReadyTimelineThumbnail> ready, const ThumbnailIntakeFacts& facts,
                            ThumbnailTextures& textures, ThumbnailIntakeResult& result);

// Files the ready strip thumbnails into track B's strip; one made for another
// clip than B's is skipped, textures the filing replaces are released through
// the texture guard, and the ungraded pictures are kept in the shared strip
// store for re-grades.
void FileStripThumbnails(TrackBTextures& strip, std::vector<ReadyStripThumbnail> ready,
                         const ThumbnailIntakeFacts& facts, ThumbnailTextures& textures, ThumbnailIntakeResult& result);
