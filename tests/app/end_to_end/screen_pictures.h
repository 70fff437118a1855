#pragma once
// Pictures the end-to-end tests read back: the whole test display, and files
// turned into 8-bit RGB by ffmpeg or oiiotool, both through the PPM format.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Rgb8Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

// The colour at (x, y), which must lie on the picture.
inline std::array<int, 3> ScreenPixelAt(const Rgb8Picture& picture, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

bool ReadPpm(const std::filesystem::path& path, Rgb8Picture& picture);

// The whole display named by $DISPLAY, grabbed through `folder`.
bool GrabScreen(const std::filesystem::path& folder, Rgb8Picture& screen);

// The part of `picture` inside `area` at `times` its size, its samples turned
// over when `negated` (dark words on light for tesseract), written as the PPM
// `path`: byte for byte what ffmpeg's "crop,scale=iw*N:ih*N[,negate]" writes.
// False when the area is larger than the picture or the file is not written.
bool WriteEnlargedPart(const Rgb8Picture& picture, const Box& area, int times, bool negated,
                       const std::filesystem::path& path);

// How many pixels are within `tolerance` of `colour` in every channel.
int CountPixelsNear(const Rgb8Picture& picture, const std::array<int, 3>& colour, int tolerance);

// The same within the rectangle [x0, x1) x [y0, y1), clipped to the picture.
int CountPixelsNearIn(const Rgb8Picture& picture, int x0, int y0, int x1, int y1, const std::array<int, 3>& colour,
                      int tolerance);

// Pixels of the rectangle that stand out as bright (text and icon strokes):
// every channel above 150.
int CountBrightPixelsIn(const Rgb8Picture& picture, int x0, int y0, int x1, int y1);

// The contrast (WCAG's ratio, 1 to 21) of the words in the rectangle: its
// commonest colour (the fill they stand on) against the pixel that stands out
// most from it (the core of a letter).
double WordsContrast(const Rgb8Picture& picture, const Box& box);

// `picture` as oiiotool reads it, its colour channels at 8 bits, through a
// PPM in `folder`; false when oiiotool could not read it.
bool ReadWithOiiotool(const std::filesystem::path& picture, const std::filesystem::path& folder, Rgb8Picture& read);

// The largest difference of one sample between two pictures of one size; 256 when their sizes differ.
int LargestSampleDifference(const Rgb8Picture& a, const Rgb8Picture& b);

// The first pixel of `picture` after oiiotool's `operations` (for example
// {"--colorconvert", "linear", "sRGB"}), written as 8-bit; {-1, -1, -1} on failure.
std::array<int, 3> OiiotoolFirstPixel(const std::filesystem::path& picture, const std::vector<std::string>& operations,
                                      const std::filesystem::path& folder);

// A 320x240 8-bit still, its left half dark grey (0.2) and its right half
// light grey (0.8): nothing in it reaches black or white. True when written.
bool WriteGreysStill(const std::filesystem::path& path);

// A 64x64 picture with two layers, "beauty" and "diffuse", of slightly
// different flat greys. True when written.
bool WriteTwoLayerPicture(const std::filesystem::path& path);

// The words tesseract reads in the display's rectangle (display pixels),
// each with the centre of its box in display pixels; read at twice the size,
// in tesseract's `language` models ("heb", "ara"; its default when empty).
struct ScreenWord {
    std::string text;
    int x = 0, y = 0;
};
std::vector<ScreenWord> ReadScreenWords(const std::filesystem::path& folder, const Box& region,
                                        const std::string& language = "");
// Words read joined by single spaces, in reading order.
std::string TextOf(const std::vector<ScreenWord>& words);
// The words of the rectangle joined so (TextOf).
std::string ReadScreenText(const std::filesystem::path& folder, const Box& region, const std::string& language = "");

// Whether OCR's `read` holds `part`, blanks aside and the letters OCR takes
// for digits ("v00l", "Igt") taken as those digits: one letter of a part of
// four or more misread, added or lost at the most.
bool ReadsPart(const std::string& read, const std::string& part);

// Copies a grab of the whole display to DOVRANE_KEEP_SCREENS/<name>.png for a
// person to look at; nothing when that variable is not set.
void KeepScreenGrab(const std::filesystem::path& folder, const std::string& name);

// The player's window as the X server places it (xwininfo's absolute corner and size).
std::optional<Box> WindowBox();

// The screen centre of the first word that holds `word`, read by tesseract
// from the part of the screen inside `area` (enlarged twice for small text).
std::optional<std::pair<int, int>> FindWordOnScreen(const std::filesystem::path& folder, const std::string& word,
                                                    const Box& area);
// The same within the display's top-left `width` by `height` pixels.
inline std::optional<std::pair<int, int>> FindWordOnScreen(const std::filesystem::path& folder, const std::string& word,
                                                           int width, int height) {
    return FindWordOnScreen(folder, word, Box{0, 0, width, height});
}

}  // namespace testsupport
