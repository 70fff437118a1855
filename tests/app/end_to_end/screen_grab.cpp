/*
 * Grabs the X display as one ffmpeg frame written to a binary PPM, then parses that file into
 * 8-bit RGB; the parse runs only when the ffmpeg call returns 0.
 */
#include "tests/app/end_to_end/screen_grab.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/run_program.h"

namespace testsupport {

bool ReadPpm(const std::filesystem::path& path, Rgb8Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    // Takes just the one blank after 255: skipping all whitespace here would also eat leading
    // samples whose bytes happen to equal a blank or newline.
    in.get();
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return false;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    return static_cast<std::size_t>(in.gcount()) == picture.pixels.size();
}

bool GrabScreen(const std::filesystem::path& folder, Rgb8Picture& screen) {
    const std::filesystem::path grab = folder / "screen.ppm";
    return RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v", "1",
                       "-c:v", "ppm", "-f", "image2", grab.string()}) == 0 &&
           ReadPpm(grab, screen);
}

}  // namespace testsupport
