#include "tests/support/text_reading.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {
namespace {

tesseract::PageSegMode SegmentationOf(TextLayout layout) {
    switch (layout) {
        case TextLayout::Block: return tesseract::PSM_SINGLE_BLOCK;
        case TextLayout::Line: return tesseract::PSM_SINGLE_LINE;
        case TextLayout::Scattered: return tesseract::PSM_SPARSE_TEXT;
        case TextLayout::Page: break;
    }
    return tesseract::PSM_AUTO;
}

// Loading a language set's models costs a third of reading a screen, so
// each set is loaded once for the test process and kept.
std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>>& Readers() {
    static auto* readers = new std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>>;
    return *readers;
}

tesseract::TessBaseAPI* ReaderOf(const std::string& languages) {
    std::unique_ptr<tesseract::TessBaseAPI>& reader = Readers()[languages];
    if (reader) return reader.get();
    // Tesseract's recognizer spreads over OpenMP threads that spin while they
    // wait, which triples the processor time of a read for no gain when the
    // suites already run side by side. The thread limit is read from the
    // environment only when the OpenMP runtime loads, before main, so no
    // parallel region is let start at all instead.
    omp_set_max_active_levels(0);
    reader = std::make_unique<tesseract::TessBaseAPI>();
    if (reader->Init(nullptr, languages.c_str()) != 0) {
        reader.reset();
        return nullptr;
    }
    // Its notes (the resolution it takes a picture to have) stay out of the tests' output.
    reader->SetVariable("debug_file", "/dev/null");
    // Tesseract keeps the loaded models in a cache of its own, made by the
    // first load, that warns at exit of every model a reader still holds: the
    // readers end first, at exit, as this is registered after that load.
    static const bool ended_at_exit = std::atexit([] { Readers().clear(); }) == 0;
    (void)ended_at_exit;
    return reader.get();
}

// The picture file as a Pix. Leptonica reads a binary PPM (the screen grabs
// the suites read) one sample at a time through stdio, which cost a tenth of
// a screen-reading suite's processor time, so those are read whole here into
// the Pix leptonica would make of them (32 bits a pixel, three samples);
// other files are leptonica's to read.
Pix* ReadPix(const std::filesystem::path& picture) {
    std::ifstream in(picture, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    if (!(in >> magic) || magic != "P6" || !(in >> width >> height >> maximum) || maximum != 255 || width <= 0 ||
        height <= 0)
        return pixRead(picture.c_str());
    in.get();
    std::vector<unsigned char> samples(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size()))) return nullptr;
    Pix* pix = pixCreate(width, height, 32);
    if (pix == nullptr) return nullptr;
    pixSetSpp(pix, 3);
    l_uint32* rows = pixGetData(pix);
    const int words_a_row = pixGetWpl(pix);
    const unsigned char* sample = samples.data();
    for (int y = 0; y < height; ++y) {
        l_uint32* row = rows + static_cast<std::ptrdiff_t>(y) * words_a_row;
        for (int x = 0; x < width; ++x, sample += 3) composeRGBPixel(sample[0], sample[1], sample[2], row + x);
    }
    return pix;
}

// What `read` makes of the recognized picture, from the reader of `languages`.
template <typename Read>
std::string ReadPicture(const std::filesystem::path& picture, const std::string& languages, TextLayout layout,
                        Read read) {
    static std::mutex one_read_at_a_time;
    const std::lock_guard<std::mutex> lock(one_read_at_a_time);
    tesseract::TessBaseAPI* reader = ReaderOf(languages);
    Pix* pix = ReadPix(picture);
    if (reader == nullptr || pix == nullptr) {
        pixDestroy(&pix);
        return "";
    }
    reader->SetPageSegMode(SegmentationOf(layout));
    reader->SetImage(pix);
    const std::unique_ptr<char[]> text(read(*reader));
    reader->Clear();
    pixDestroy(&pix);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

std::string ReadPictureText(const std::filesystem::path& picture, const std::string& languages, TextLayout layout) {
    return ReadPicture(picture, languages, layout, [](tesseract::TessBaseAPI& reader) { return reader.GetUTF8Text(); });
}

std::string ReadPictureWordTable(const std::filesystem::path& picture, const std::string& languages) {
    // Page 0 is numbered 1 in the table's second column.
    return ReadPicture(picture, languages, TextLayout::Page,
                       [](tesseract::TessBaseAPI& reader) { return reader.GetTSVText(0); });
}

}  // namespace testsupport
