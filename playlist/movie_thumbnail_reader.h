#pragma once
// A movie's timeline pictures read one after another with one decoder: a
// frame ahead of the last one read, with no key frame between, is decoded on
// from there, and only a frame behind it or past a key frame costs a seek.
// The cells of a long-GOP movie's strip then cost one pass over the clip,
// not a decode from its key frame for each. Every picture is the one a read
// of its frame by number gives. One thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playlist/row_thumbnail_worker.h"

class FFmpegDecoder;

class MovieThumbnailReader {
public:
    MovieThumbnailReader();
    ~MovieThumbnailReader();
    MovieThumbnailReader(const MovieThumbnailReader&) = delete;
    MovieThumbnailReader& operator=(const MovieThumbnailReader&) = delete;

    // Frame `frame` of the movie file `path` (opened again when it is not
    // the one open), -1 for its middle one, 160 wide; empty when it cannot
    // be read, when the read takes longer than kThumbnailReadPatience or
    // when `keep_going` (may be empty) answers false between frames.
    FloatThumbnail Read(const std::string& path, int32_t frame, const std::function<bool()>& keep_going);
    // The frames decoded so far, the wanted ones and those on the way to them.
    uint64_t FramesDecoded() const;

private:
    bool OpenFor(const std::string& path);

    std::unique_ptr<FFmpegDecoder> decoder_;
    std::string open_path_;  // empty: nothing open
};
