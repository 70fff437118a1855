#pragma once
// Work for the row-card thumbnail worker and the pictures it hands back. Both
// cross threads by value through a lock-free queue, so each owns its texts and
// pixel lists; copying and moving are member-wise.
#include <cstdint>
#include <string>
#include <vector>

struct ThumbnailRequest {
    std::string path;  // the clip's media path
    // The playlist row; a negative value n stands for entry -n-1 of the track-B
    // thumbnail list (see TrackBThumbnailEntry).
    int32_t row = -1;
};

struct ThumbnailResult {
    std::string path;  // copied from the request
    int32_t row = 0;   // copied from the request
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;     // the graded thumbnail, RGBA8, rows top to bottom
    std::vector<float> kept_pixels;  // the ungraded picture, RGBA float, for later re-grades
    int32_t kept_width = 0;
    int32_t kept_height = 0;
};
