#pragma once
// What a clip or a picture file tells a playlist row: the clip facts of a
// probe, and the displayed size and orientation of a picture (read from its
// header once per file version and kept for the whole process). Safe from any
// thread: the interface, the decode and thumbnail workers, the probes.
#include <cstdint>
#include <optional>
#include <string>

// The facts a probe gives a new or relinked row.
struct ClipProbeFacts {
    bool is_video = false;  // played by the movie decoder
    bool ok = false;        // the movie opened, or the picture was listed
    int32_t frame_count = 0;
    double frame_rate = 0.0;    // frames per second; 0 when unknown
    std::string first_file;     // the first frame file of a picture clip; empty for movies
    int32_t quarter_turns = 0;  // 0 to 3 clockwise, for a single picture only
    bool missing = false;       // no file of the clip is on this computer

    bool operator==(const ClipProbeFacts&) const = default;
};

// A movie as the movie decoder measures it, after the test probe delay:
// `ok` tells whether it opened; count and rate only then. Closed at once.
// Anything but a regular file is not opened (`ok` false). The first call for
// a path measured ahead takes that measure (waiting for it when still running)
// if the file is unchanged since it began.
ClipProbeFacts ProbeMovieFacts(const std::string& path);

// Starts measuring a movie that is about to be opened on a thread of its own,
// so that its row's probe need not open it again after the start's other work.
// One measure is kept, the latest; a path no probe asks for costs only its read.
void MeasureMovieAhead(const std::string& path);

// The facts of the measure ahead of `path` when it has finished, the movie
// opened and the file is unchanged since; it is then taken. Otherwise nothing,
// and a measure still running stays for ProbeMovieFacts. Never waits.
std::optional<ClipProbeFacts> TakeMovieFactsMeasuredAhead(const std::string& path);

// A picture as it is shown: turned orientations (5 to 8) swap width and height.
struct PictureSize {
    int32_t width = 0;  // 0 when the picture could not be read
    int32_t height = 0;
    int32_t orientation = 1;  // 1 to 8 as in EXIF; 1 when unknown

    bool operator==(const PictureSize&) const = default;
};

// The displayed size of the picture; 0 x 0 with orientation 1 for anything
// that is missing, unreadable, not a regular file or a ".kvbx" picture (our
// own format carries its size in a header the image library does not know).
// Never fails.
PictureSize PictureSizeOf(const std::string& path);

// PictureSizeOf for callers that want the plain pair: width and height are
// set to 0 first and take the displayed size only when both are positive.
// False for anything PictureSizeOf cannot read (a missing file gives 0 x 0).
bool ReadPictureSizeFromHeader(const std::string& path, int32_t& width, int32_t& height);

// Clockwise quarter turns that show the picture upright: orientation 6 gives
// 1, 3 gives 2, 8 gives 3; every other value (mirrored ones too) gives 0.
int32_t PictureQuarterTurnsOf(const std::string& path);
