#pragma once
// The "screenshot" automation command: one frame of the row on screen,
// decoded privately (the playback decoders, caches and view are left alone)
// and written as an 8-bit RGBA PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"
#include "colour/thumbnail_colour.h"
#include "model/picture_orientation.h"

class PlaylistManager;

// What the command reads of the player at the moment it runs.
struct ScreenshotSource {
    const PlaylistManager* playlist = nullptr;
    int32_t current_row = -1;        // the row on track A; -1 for none
    int32_t playhead = 0;            // the frame used when the request names none
    PictureOrientation orientation;  // the row's flips and turns, so the picture is written as shown
    // How the viewer shows the row: its grade and CDL, and the CPU twin of the
    // OpenColorIO view in force; the picture's own alpha is kept.
    ThumbnailColour colour = StoredPictureColour();
};

// Writes 8-bit RGBA rows (top to bottom) as a PNG, making the file's
// folders first; the file appears whole or not at all. False when it could
// not be written, with the reason in `error` when given.
bool WriteRgbaPng(const std::string& output, const uint8_t* rgba, int32_t width, int32_t height,
                  std::string* error = nullptr);

// A decoded frame as 8-bit RGBA, rows top to bottom.
struct ScreenshotPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
    std::vector<float> rgba_float;  // the same pixels before the cut to bytes
};

// Decodes frame `frame` of the clip at `path` (a movie when `is_video`, else a
// picture or image sequence). False for a frame outside the clip or any
// failure to open, seek, read or decode: never the picture of another frame.
bool DecodeScreenshotFrame(const std::string& path, bool is_video, int64_t frame, ScreenshotPicture& picture);

// Turns and mirrors the 8-bit picture in place, its sides with it.
void OrientScreenshotPicture(ScreenshotPicture& picture, const PictureOrientation& orientation);

// Runs the command on its checked members and returns its answer line.
std::string HandleScreenshotCommand(const CommandArgs& args, const ScreenshotSource& source);

// The "screenshot" command.
std::vector<CommandEntry> ScreenshotCommands();
