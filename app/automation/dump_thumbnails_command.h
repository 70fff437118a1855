#pragma once
// "dump-thumbnails": the timeline thumbnails of the clip on screen, each
// reported with its sizes, mean colour and checksum and laid out as one PNG,
// so that a script can compare what the timeline shows across runs. Track A's
// are graded again from the raw pictures the row keeps; track B's strip is
// read back from its textures. Main thread (B needs the OpenGL context);
// changes nothing but the output file.
#include <string>

// The whole answer; "output" must be a non-empty path and a row on screen.
std::string DumpTrackAThumbnails(const std::string& output);

// Track B's answer; the PNG is written only for a non-empty `output`.
std::string DumpTrackBThumbnails(const std::string& output);
