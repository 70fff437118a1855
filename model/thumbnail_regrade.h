#pragma once
// Jobs of the re-grade thumbnail worker, which grades a kept ungraded picture
// again when a grade or the colour configuration changes, and its results.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/playlist_item.h"

// Which generation counter a re-grade job answers to.
enum ThumbnailRegradeTarget : int32_t {
    kRegradeCurrentRow = 0,  // the current row's card and timeline thumbnails
    kRegradeTrackB = 1,      // the track-B timeline thumbnails
    kRegradeAllCards = 2,    // every row card, after a colour-configuration change
};

struct ThumbnailRegradeJob {
    std::vector<float> kept_pixels;  // the ungraded picture, RGBA float
    int32_t kept_width = 0;
    int32_t kept_height = 0;
    PlaylistItem item;        // snapshot of the row whose grade is applied
    uint32_t texture = 0;     // the OpenGL texture that shows the thumbnail now
    uint64_t generation = 0;  // the target's counter when the job was made
    int32_t row_index = -1;
    std::string path;        // the row's media path
    int32_t key_first = -1;  // timeline thumbnail keys; both -1 for a row card
    int32_t key_second = -1;
    int32_t target = kRegradeCurrentRow;
};

struct ThumbnailRegradeResult {
    std::vector<uint8_t> pixels;  // the re-graded thumbnail, RGBA8
    int32_t width = 0;
    int32_t height = 0;
    uint32_t texture = 0;  // copied from the job, as are the members below
    uint64_t generation = 0;
    int32_t row_index = -1;
    std::string path;
    int32_t key_first = -1;
    int32_t key_second = -1;
    int32_t target = kRegradeCurrentRow;
};

// A result for the job with every "copied from the job" member filled.
ThumbnailRegradeResult ThumbnailRegradeResultFor(const ThumbnailRegradeJob& job);

// The three generation counters that re-grade jobs are checked against. The
// main loop advances them while the re-grade worker reads them, so all three
// are atomic.
class ThumbnailGenerations {
public:
    // The counter's present value; 0 for a target outside 0..2.
    uint64_t Value(int32_t target) const;
    // Advances the counter and returns its new value; does nothing (0) for an
    // unknown target.
    uint64_t Advance(int32_t target);
    // True when the generation equals the target's present counter; never for
    // an unknown target.
    bool IsCurrent(int32_t target, uint64_t generation) const;

private:
    std::array<std::atomic<uint64_t>, 3> counters_{};
};
