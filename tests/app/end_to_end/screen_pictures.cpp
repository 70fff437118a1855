/*
 * Turns the display, and files that oiiotool converts, into 8-bit RGB pictures, and measures them
 * by counting pixels, comparing samples, computing contrast or reading words. Word reading follows
 * one path: the root window is grabbed and kept as screen.ppm, the wanted part is enlarged into a
 * second PPM, OCR reads that, and the word boxes are mapped back to display pixels. The grab has a
 * fixed name in the caller's folder, so a later grab there replaces it.
 */
#include "tests/app/end_to_end/screen_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "codec/kvor_writer.h"
#include "tests/app/end_to_end/root_window_grab.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/text_reading.h"

namespace testsupport {

bool ReadPpm(const std::filesystem::path& path, Rgb8Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    // The samples start right after a single blank. Another >> would skip every leading byte that
    // looks like whitespace and shift the picture.
    in.get();
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return false;
    // Widened before multiplying, so the product is not computed in int.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    // A file cut short fails here, after the picture has been resized, so its contents mean
    // nothing when the result is false.
    return static_cast<std::size_t>(in.gcount()) == picture.pixels.size();
}

namespace {

// Kept as a file too: tests hand the last grab to ffmpeg or oiiotool.
bool WritePpm(const std::filesystem::path& path, const Rgb8Picture& picture) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.pixels.data()),
              static_cast<std::streamsize>(picture.pixels.size()));
    // A failed open also leaves the stream bad and turns the writes into no-ops, so this one test
    // covers both.
    return static_cast<bool>(out);
}

}  // namespace

bool GrabScreen(const std::filesystem::path& folder, Rgb8Picture& screen) {
    if (std::getenv("DISPLAY") == nullptr) return false;
    // The file is part of the result: a grab that reached memory but could not be written counts
    // as failed.
    return ReadRootWindow(screen) && WritePpm(folder / "screen.ppm", screen);
}

namespace {

// Shared loop of the rectangle counters. The predicate gets a pointer to a pixel's red sample,
// with green and blue right after it.
template <typename Test>
int CountPixelsIn(const Rgb8Picture& picture, int x0, int y0, int x1, int y1, const Test& counts) {
    int found = 0;
    // Clipping the bounds keeps the index valid: x from -5 to 10 visits 0 to 9, and a rectangle
    // wholly outside runs no pass and gives 0.
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            if (counts(&picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3])) ++found;
    return found;
}

// The part of `screen` inside `area` at `times` its size, scaled by swscale's
// bicubic filter: the very pixels ffmpeg's "crop,scale=iw*N:ih*N" gives,
// without starting a program for each read (starting ffmpeg cost more than
// its scaling). As ffmpeg's crop does, an area too large fails and one
// reaching past an edge is moved inside.
bool EnlargedPart(const Rgb8Picture& screen, const Box& area, int times, Rgb8Picture& big) {
    if (area.w <= 0 || area.h <= 0 || area.w > screen.width || area.h > screen.height) return false;
    // Needs the size check above, since clamp requires its low bound not to exceed its high one.
    // An area 100 wide at x 1900 on a 1920 wide screen is read from x 1820.
    const int x = std::clamp(area.x, 0, screen.width - area.w), y = std::clamp(area.y, 0, screen.height - area.h);
    SwsContext* scaler = sws_getContext(area.w, area.h, AV_PIX_FMT_RGB24, area.w * times, area.h * times,
                                        AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return false;
    big.width = area.w * times;
    big.height = area.h * times;
    big.pixels.assign(static_cast<std::size_t>(big.width) * big.height * 3, 0);
    // The crop is made without a copy: the pointer starts at the area's first pixel, while the
    // stride stays that of the full screen, so each step down lands on the same column.
    const uint8_t* source[1] = {&screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3]};
    const int source_stride[1] = {screen.width * 3};
    uint8_t* target[1] = {big.pixels.data()};
    const int target_stride[1] = {big.width * 3};
    const int rows = sws_scale(scaler, source, source_stride, 0, area.h, target, target_stride);
    sws_freeContext(scaler);
    // The whole area goes in as one slice, so a complete run reports every output row.
    return rows == big.height;
}

// Every sample turned over, as ffmpeg's "negate" does to 8-bit RGB.
void Negate(Rgb8Picture& picture) {
    for (unsigned char& sample : picture.pixels) sample = static_cast<unsigned char>(255 - sample);
}

// One grab of the display kept whole as folder/screen.ppm (a test keeps it
// when a read fails) and the part inside `area` enlarged twice as `big`, for
// tesseract's small-text reading.
bool GrabScreenAndEnlargedPart(const std::filesystem::path& folder, const Box& area, const std::filesystem::path& big) {
    Rgb8Picture screen;
    // The full grab is written first, so screen.ppm is there for a failed test even when the area
    // does not fit the screen.
    return GrabScreen(folder, screen) && WriteEnlargedPart(screen, area, 2, false, big);
}

}  // namespace

bool WriteEnlargedPart(const Rgb8Picture& picture, const Box& area, int times, bool negated,
                       const std::filesystem::path& path) {
    Rgb8Picture big;
    if (!EnlargedPart(picture, area, times, big)) return false;
    if (negated) Negate(big);
    return WritePpm(path, big);
}

int CountPixelsNearIn(const Rgb8Picture& picture, int x0, int y0, int x1, int y1, const std::array<int, 3>& colour,
                      int tolerance) {
    return CountPixelsIn(picture, x0, y0, x1, y1, [&](const unsigned char* p) {
        // The samples are promoted to int before subtracting, so a darker sample gives a negative
        // difference for abs instead of wrapping round.
        return std::abs(p[0] - colour[0]) <= tolerance && std::abs(p[1] - colour[1]) <= tolerance &&
               std::abs(p[2] - colour[2]) <= tolerance;
    });
}

int CountBrightPixelsIn(const Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    return CountPixelsIn(picture, x0, y0, x1, y1,
                         [](const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; });
}

int CountPixelsNear(const Rgb8Picture& picture, const std::array<int, 3>& colour, int tolerance) {
    int near = 0;
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3)
        if (std::abs(picture.pixels[i] - colour[0]) <= tolerance &&
            std::abs(picture.pixels[i + 1] - colour[1]) <= tolerance &&
            std::abs(picture.pixels[i + 2] - colour[2]) <= tolerance)
            ++near;
    return near;
}

bool WriteTwoLayerPicture(const std::filesystem::path& path) {
    kvor::KvorWriter writer(64, 64, 64);
    for (const char* name : {"beauty", "diffuse"}) writer.addLayer(name, 3, 1, 0, 4);
    std::vector<uint8_t> pixels(64 * 64 * 3 * 2, 0x30);
    // The first pass hands over bytes of 0x30 and the second bytes of 0x38, which is what sets the
    // two layers apart.
    for (uint32_t layer = 0; layer < 2; ++layer) {
        if (writer.setLayerPixels(layer, pixels) != KvorResult::Ok) return false;
        pixels.assign(pixels.size(), 0x38);
    }
    return writer.writeToFile(path.string()) == KvorResult::Ok;
}

bool WriteGreysStill(const std::filesystem::path& path) {
    // The fill covers 160 columns from x 160, the right half. At 8 bits the greys come to 0.2 *
    // 255 = 51 and 0.8 * 255 = 204.
    return CopySharedSample("two_greys.png",
                            {"oiiotool", "--pattern", "constant:color=0.2,0.2,0.2", "320x240", "3",
                             "--fill:color=0.8,0.8,0.8", "160x240+160+0", "-d", "uint8", "-o", kSampleOut},
                            path);
}

bool ReadWithOiiotool(const std::filesystem::path& picture, const std::filesystem::path& folder, Rgb8Picture& read) {
    // Keeps the full name with its extension, so a.png and a.exr read in one folder get separate
    // files.
    const std::filesystem::path out = folder / (picture.filename().string() + ".read.ppm");
    return RunProgram({"oiiotool", picture.string(), "--ch", "R,G,B", "-d", "uint8", "-o", out.string()}) == 0 &&
           ReadPpm(out, read);
}

int LargestSampleDifference(const Rgb8Picture& a, const Rgb8Picture& b) {
    // One more than two 8-bit samples can differ, so no tolerance up to 255 accepts pictures of
    // different sizes.
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return largest;
}

std::array<int, 3> OiiotoolFirstPixel(const std::filesystem::path& picture, const std::vector<std::string>& operations,
                                      const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "reference.ppm";
    std::vector<std::string> arguments = {"oiiotool", picture.string()};
    // oiiotool works through its arguments in order, so the operations must stand after the input
    // and before the channel choice and the output.
    arguments.insert(arguments.end(), operations.begin(), operations.end());
    // A PPM holds three channels: an alpha channel the picture carries is dropped.
    arguments.insert(arguments.end(), {"--ch", "R,G,B", "-d", "uint8", "-o", out.string()});
    Rgb8Picture reference;
    if (RunProgram(arguments) != 0 || !ReadPpm(out, reference)) return {-1, -1, -1};
    // ReadPpm refuses a width or height of 0, so the first three samples exist.
    return {reference.pixels[0], reference.pixels[1], reference.pixels[2]};
}

namespace {

// Runs through the shell, so pipes and redirections work. The exit status is not passed on: a
// command that could not start and one that printed nothing both give an empty text.
std::string CommandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    return text;
}

}  // namespace

std::optional<Box> WindowBox() {
    const std::string id = CommandOutput("xdotool search --name '^Dovrane Review$' 2>/dev/null | head -n1");
    if (id.empty()) return std::nullopt;
    // The id is cut at its newline so that the command stays on one line.
    std::istringstream info(CommandOutput("xwininfo -id " + id.substr(0, id.find('\n'))));
    Box box;
    int found = 0;
    for (std::string line; std::getline(info, line);) {
        // Takes the number behind a key, atoi skipping the blanks between them. Matching is
        // case-sensitive, so "Width:" does not pick up the "Border width:" line.
        const auto read = [&](const char* key, int& value) {
            const auto at = line.find(key);
            if (at == std::string::npos) return;
            value = std::atoi(line.c_str() + at + std::string(key).size());
            ++found;
        };
        read("Absolute upper-left X:", box.x);
        read("Absolute upper-left Y:", box.y);
        read("Width:", box.w);
        read("Height:", box.h);
    }
    // One hit for each of the four values is needed; with fewer, some fields would still be the
    // default 0 and pass for a real place.
    if (found < 4) return std::nullopt;
    return box;
}

std::optional<std::pair<int, int>> FindWordOnScreen(const std::filesystem::path& folder, const std::string& word,
                                                    const Box& area) {
    // Matches within a word, so "play" finds "playlist"; the first hit in OCR's order wins.
    for (const ScreenWord& read : ReadScreenWords(folder, area))
        if (read.text.find(word) != std::string::npos) return std::make_pair(read.x, read.y);
    return std::nullopt;
}

}  // namespace testsupport

namespace testsupport {

std::vector<ScreenWord> ReadScreenWords(const std::filesystem::path& folder, const Box& region,
                                        const std::string& language) {
    const std::filesystem::path big = folder / "screen_words.ppm";
    // A failed grab gives the same empty list as a screen without words.
    if (!GrabScreenAndEnlargedPart(folder, region, big)) return {};
    std::istringstream tsv(ReadPictureWordTable(big, language.empty() ? "eng" : language));
    std::vector<ScreenWord> words;
    std::string line;
    while (std::getline(tsv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // A line ending in a tab yields no last cell, so a row without text has 11 fields; the
        // count must be tested before field 11 is touched.
        if (fields.size() < 12 || fields[11].empty()) continue;
        const int left = std::stoi(fields[6]), top = std::stoi(fields[7]), width = std::stoi(fields[8]),
                  height = std::stoi(fields[9]);
        // The box is in enlarged pixels, so its centre is halved before the region's corner is
        // added; the divisor must match the factor in GrabScreenAndEnlargedPart. With left 100,
        // width 41 and region.x 300: 100 + 20 = 120, halved 60, so x is 360.
        words.push_back({fields[11], region.x + (left + width / 2) / 2, region.y + (top + height / 2) / 2});
    }
    return words;
}

namespace {

// OCR's form of a text for comparing: no blanks, lower case, and the
// letters it confuses with digits taken as those digits.
std::string OcrForm(const std::string& text) {
    std::string form;
    for (const char c : text) {
        if (c == ' ') continue;
        // tolower is undefined for negative values, which the bytes of non-ASCII letters can be
        // where char is signed.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "v00l" and "v001" both become "v001", and "Igt" becomes "1gt". Both sides of a
        // comparison must go through this form.
        form += lower == 'o' ? '0' : (lower == 'l' || lower == 'i' || lower == '|') ? '1' : lower;
    }
    return form;
}

}  // namespace

bool ReadsPart(const std::string& read, const std::string& part) {
    const std::string text = OcrForm(read), want = OcrForm(part);
    // The fewest edits that make `want` of some stretch of `text`.
    std::vector<std::size_t> row(want.size() + 1);
    // row[j] holds the fewest edits between the first j letters of `want` and a stretch of `text`
    // ending at the current letter. Before any text, all j letters are missing.
    for (std::size_t j = 0; j <= want.size(); ++j) row[j] = j;
    std::size_t best = row[want.size()];
    for (const char c : text) {
        std::size_t diagonal = row[0];
        // An empty start costs nothing at any position, which lets the match begin anywhere in
        // `text`.
        row[0] = 0;
        for (std::size_t j = 1; j <= want.size(); ++j) {
            const std::size_t above = row[j];
            // The choices are an extra letter in `text`, a letter missing from it, and a match or
            // swap. row[j] still holds the previous letter's value here, and `diagonal` keeps the
            // one that row[j - 1] has already lost.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (want[j - 1] == c ? 0 : 1)});
            diagonal = above;
        }
        // Taking the minimum after each letter lets the match end anywhere too.
        best = std::min(best, row[want.size()]);
    }
    // "v007" passes for "v001" with one swap, while a part of three letters must appear exactly.
    // An empty part is found in any text.
    return best <= (want.size() >= 4 ? 1u : 0u);
}

std::string TextOf(const std::vector<ScreenWord>& words) {
    std::string text;
    for (const ScreenWord& word : words) text += (text.empty() ? "" : " ") + word.text;
    return text;
}

std::string ReadScreenText(const std::filesystem::path& folder, const Box& region, const std::string& language) {
    return TextOf(ReadScreenWords(folder, region, language));
}

namespace {

double RelativeLuminance(const std::array<int, 3>& c) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double v = c[i] / 255.0;
        // Undoes the sRGB curve, straight near black and a power above it: a sample of 128 is
        // about 0.50 encoded but 0.22 linear. The weights below add up to 1, so white gives 1 and
        // black 0.
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        sum += linear * std::array<double, 3>{0.2126, 0.7152, 0.0722}[i];
    }
    return sum;
}

}  // namespace

double WordsContrast(const Rgb8Picture& picture, const Box& box) {
    std::map<std::array<int, 3>, int> counts;
    for (int y = std::max(box.y, 0); y < std::min(box.y + box.h, picture.height); ++y)
        for (int x = std::max(box.x, 0); x < std::min(box.x + box.w, picture.width); ++x)
            ++counts[ScreenPixelAt(picture, x, y)];
    // A box wholly off the picture has no fill to compare with; 1 is the ratio of a colour to
    // itself.
    if (counts.empty()) return 1.0;
    const auto fill = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    const double lf = RelativeLuminance(fill);
    double best = 1.0;
    // Each colour counts however few pixels have it, as a thin letter's core may be only a few.
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21.
    for (const auto& [colour, count] : counts) {
        const double lc = RelativeLuminance(colour);
        best = std::max(best, (std::max(lf, lc) + 0.05) / (std::min(lf, lc) + 0.05));
    }
    return best;
}

void KeepScreenGrab(const std::filesystem::path& folder, const std::string& name) {
    const char* keep = std::getenv("DOVRANE_KEEP_SCREENS");
    Rgb8Picture screen;
    // The variable is tested first, so an ordinary run takes no grab here and leaves the folder's
    // screen.ppm as it was.
    if (keep == nullptr || !GrabScreen(folder, screen)) return;
    // Converts the file that GrabScreen has just written. The result is ignored, so a picture that
    // could not be kept does not fail the test.
    RunProgram({"oiiotool", (folder / "screen.ppm").string(), "-o", std::string(keep) + "/" + name + ".png"});
}

}  // namespace testsupport
