#pragma once
// A movie's facts (length, rate, picture size, alpha) read the light way: the
// container's header and the first picture the decoder meets, without
// FFmpeg's stream-facts pass, which decodes several frames of every stream.
// Only containers whose header carries the frame count and the average rate
// are read so; every other file is left to the full decoder's open, whose
// facts these equal.
#include <cstdint>
#include <optional>
#include <string>

struct MovieHeaderFacts {
    int64_t frame_count = 0;
    double frame_rate = 0.0;
    int32_t width = 0;  // the decoder's picture at full scale
    int32_t height = 0;
    bool has_alpha = false;
};

// The facts of the regular file at `path` when its container carries them
// (QuickTime and MP4 movies), its picture decodes and it is no camera-raw
// clip; otherwise nothing, and the caller opens the decoder in full.
std::optional<MovieHeaderFacts> ReadMovieHeaderFacts(const std::string& path);
