#pragma once
// Pictures read back for the end-to-end checks: ffmpeg's PPM output, and the
// whole test display grabbed through x11grab.
#include <filesystem>
#include <vector>

namespace testsupport {

// A picture as 8-bit RGB.
struct Rgb8Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

bool ReadPpm(const std::filesystem::path& path, Rgb8Picture& picture);

// The whole display of $DISPLAY, through a file in `folder`.
bool GrabScreen(const std::filesystem::path& folder, Rgb8Picture& screen);

}  // namespace testsupport
