#pragma once
// Finished strip pictures on their way to the main loop, a row's and track
// B's apart, each bounded: the makers (the strip pre-generator and the
// timeline thumbnail thread) hold their next picture while either is full,
// and wait while playback or the row on screen goes first.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/grading_params.h"
#include "playlist/row_thumbnail_worker.h"

struct PlaylistItem;

inline constexpr size_t kStripResultLimit = 64;  // a maker waits while this many are untaken
// How often a held maker looks again.
inline constexpr std::chrono::milliseconds kStripMakingPause{100};

// One finished strip picture, or one asked for alone.
struct StripPicture {
    int32_t row = -1;
    std::string path;  // the row's path when the job began
    int32_t layer = 0;
    int32_t frame = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;     // graded RGBA8
    std::vector<float> kept_pixels;  // ungraded RGBA float, 160 wide
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    int64_t generation = 0;  // track B's strip generation it was made for; 0 for a row
    bool exact = false;      // a sequence's own frame file (a movie's picture may land near its frame)
    GradingParams grade;     // the grade `pixels` were made with
};

// Grades `picture` with `item` (`of_row`: a row's own colours, else a stand-in
// for a clip without a row) into `out`, whose place (row, path, layer, frame,
// generation, exact) the caller has set, keeping the ungraded picture beside
// it. False when the grade was held back (the clip's colour is not settled).
bool GradeStripPicture(const RowThumbnailHooks& hooks, const PlaylistItem& item, bool of_row, FloatThumbnail picture,
                       StripPicture& out);

class StripPictureOutbox {
public:
    // Queues a graded picture (track B's when it carries a generation) and
    // wakes the loop with the first of every eight.
    void Push(StripPicture picture);
    std::optional<StripPicture> TakeRowPicture();
    std::optional<StripPicture> TakeTrackBPicture();
    void ClearTrackB();  // B's clip changed: its pictures still waiting are of the old one
    bool HasRoom() const;

private:
    mutable std::mutex mutex_;
    std::deque<StripPicture> rows_;
    std::deque<StripPicture> track_b_;
};

// True while a maker may make its next picture: nothing plays, the row on
// screen has its first picture and `outbox` has room.
bool StripMakingMayGoOn(const RowThumbnailHooks& hooks, const StripPictureOutbox& outbox);

// Tries `publish` until it takes the picture (a clip whose colour waits on
// its file's metadata is graded again, not read again): false once
// `still_wanted` says no, or after 30 s, when `given_up` is logged;
// `wait_a_little` runs between the tries.
bool PublishWhenGraded(const std::function<bool()>& publish, const std::function<bool()>& still_wanted,
                       const std::function<void(std::chrono::milliseconds)>& wait_a_little,
                       const std::string& given_up);
