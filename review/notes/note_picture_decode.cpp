#include "review/notes/note_picture_decode.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include <webp/decode.h>

#include "media/readers/image_library.h"
#include "model/note_picture_kinds.h"

namespace {

// Scan-line pictures are read this many rows at a time, so only one band of
// floats is held however tall the picture is.
constexpr int kDecodeBandRows = 64;
// A tiled picture is read a row of tiles at a time; tiles so tall that one
// row of them would take more floats than this are refused (real files use
// tiles of 32 to 256 rows).
constexpr size_t kMostBandBytes = 64u * 1024 * 1024;

int32_t ShrunkSide(int32_t side, double scale) { return std::max(1, static_cast<int32_t>(std::lround(side * scale))); }

// Averages blocks of an 8-bit RGBA picture down so its longer side is
// `longest_side`; a picture that already fits is left pixel for pixel.
void ShrinkRgba8(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height, int32_t longest_side) {
    if (longest_side >= width && longest_side >= height) return;
    const double scale = static_cast<double>(longest_side) / std::max(width, height);
    const int64_t sw = width, sh = height;
    const int64_t w = ShrunkSide(width, scale), h = ShrunkSide(height, scale);
    std::vector<uint8_t> out(static_cast<size_t>(w * h * 4));
    for (int64_t y = 0; y < h; ++y) {
        const int64_t y0 = y * sh / h, y1 = std::max((y + 1) * sh / h, y0 + 1);
        for (int64_t x = 0; x < w; ++x) {
            const int64_t x0 = x * sw / w, x1 = std::max((x + 1) * sw / w, x0 + 1);
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int64_t sy = y0; sy < y1; ++sy)
                for (int64_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sums[c] += pixels[static_cast<size_t>((sy * sw + sx) * 4 + c)];
            const uint64_t count = static_cast<uint64_t>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c)
                out[static_cast<size_t>((y * w + x) * 4 + c)] = static_cast<uint8_t>(sums[c] / count);
        }
    }
    pixels = std::move(out);
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
}

// WebP, decoded from the bytes in memory; a picture without alpha comes out opaque.
bool DecodeWithWebp(const std::string& bytes, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int w = 0, h = 0;
    if (WebPGetInfo(data, bytes.size(), &w, &h) == 0 || !NotePictureSideFits(w) || !NotePictureSideFits(h))
        return false;
    std::unique_ptr<uint8_t, void (*)(void*)> decoded(WebPDecodeRGBA(data, bytes.size(), &w, &h), WebPFree);
    if (!decoded || !NotePictureSideFits(w) || !NotePictureSideFits(h)) return false;
    pixels.assign(decoded.get(), decoded.get() + static_cast<size_t>(w) * h * 4);
    width = w;
    height = h;
    return true;
}

int32_t NearestByte(float v) { return static_cast<int32_t>(std::lround(v * 255.0f)); }

// Sums of one output row while source rows fall into it; written out as
// display bytes when the next output row starts.
class ShrinkingRows {
public:
    ShrinkingRows(int32_t source_width, int32_t source_height, int32_t width, int32_t height, bool linear,
                  std::vector<uint8_t>& pixels)
        : source_width_(source_width),
          source_height_(source_height),
          width_(width),
          height_(height),
          linear_(linear),
          pixels_(pixels),
          sums_(static_cast<size_t>(width) * 5, 0.0) {}

    // One source row of `channels` floats a pixel (1 grey, 2 grey and alpha,
    // 3 RGB, 4 RGBA).
    void Add(int64_t y, const float* row, int channels) {
        const int32_t out_row = static_cast<int32_t>(std::min<int64_t>(y * height_ / source_height_, height_ - 1));
        if (out_row != row_) {
            Flush();
            row_ = out_row;
        }
        for (int64_t x = 0; x < source_width_; ++x) {
            const float* p = row + x * channels;
            const float r = p[0], g = channels >= 3 ? p[1] : p[0], b = channels >= 3 ? p[2] : p[0];
            const float a = channels == 2 ? p[1] : (channels == 4 ? p[3] : 1.0f);
            double* s = &sums_[static_cast<size_t>(std::min<int64_t>(x * width_ / source_width_, width_ - 1)) * 5];
            s[0] += r, s[1] += g, s[2] += b, s[3] += a, s[4] += 1.0;
        }
    }

    void Flush() {
        if (row_ < 0) return;
        uint8_t* out = pixels_.data() + static_cast<size_t>(row_) * width_ * 4;
        for (int32_t x = 0; x < width_; ++x) {
            double* s = &sums_[static_cast<size_t>(x) * 5];
            if (s[4] > 0.0) {
                for (int c = 0; c < 3; ++c) out[x * 4 + c] = ToDisplayByte(static_cast<float>(s[c] / s[4]), linear_);
                out[x * 4 + 3] =
                    static_cast<uint8_t>(NearestByte(std::clamp(static_cast<float>(s[3] / s[4]), 0.0f, 1.0f)));
            }
            std::fill(s, s + 5, 0.0);
        }
        row_ = -1;
    }

private:
    int64_t source_width_, source_height_;
    int32_t width_, height_;
    bool linear_;
    std::vector<uint8_t>& pixels_;
    std::vector<double> sums_;
    int32_t row_ = -1;
};

// Bands of scan lines, or one row of tiles at a time, each handed row by row
// to the shrinking sums.
bool ReadInBands(ImageReader& input, const ImageHeader& spec, int channels, ShrinkingRows& rows) {
    const bool tiled = spec.tile_width > 0 && spec.tile_height > 0;
    const int band = tiled ? spec.tile_height : kDecodeBandRows;
    const size_t row_floats = static_cast<size_t>(spec.width) * channels;
    if (row_floats * sizeof(float) * static_cast<size_t>(band) > kMostBandBytes) return false;
    std::vector<float> values(row_floats * static_cast<size_t>(band));
    for (int y = 0; y < spec.height; y += band) {
        const int rows_here = std::min(band, spec.height - y);
        const int y0 = spec.y + y;
        const bool ok =
            tiled ? input.ReadTiles(0, spec.x, spec.x + spec.width, y0, y0 + rows_here, spec.z,
                                    spec.z + std::max(1, spec.depth), 0, channels, SampleKind::Float, values.data())
                  : input.ReadScanlines(0, y0, y0 + rows_here, spec.z, 0, channels, SampleKind::Float, values.data());
        if (!ok) return false;
        for (int r = 0; r < rows_here; ++r) rows.Add(y + r, values.data() + row_floats * r, channels);
    }
    rows.Flush();
    return true;
}

// A kind the image library reads, from the checked bytes in memory; the size
// is read from the header first, so an oversized picture is refused before
// any pixel is decoded.
bool DecodeWithImageLibrary(const std::string& bytes, const NotePictureKind& kind, int32_t longest_side,
                            std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    const ImageLibrary* library = LoadedImageLibrary();
    if (!library) return false;
    std::string error;
    auto input = library->OpenBytes(std::string("note_picture") + std::string(kind.extension), bytes.data(),
                                    bytes.size(), error);
    if (!input) return false;
    // The library tries its other readers when the named one fails; only the
    // reader of the picture's own kind may read these bytes.
    if (input->FormatName() != kind.library_reader) return false;
    const ImageHeader spec = input->Header();
    if (!NotePictureSideFits(spec.width) || !NotePictureSideFits(spec.height) || spec.nchannels < 1) return false;
    const int channels = std::min(spec.nchannels, 4);
    const bool linear = kind.scene_linear || spec.format == SampleKind::Float || spec.format == SampleKind::Half;
    const double scale = std::min(static_cast<double>(longest_side) / std::max(spec.width, spec.height), 1.0);
    const int32_t w = ShrunkSide(spec.width, scale), h = ShrunkSide(spec.height, scale);
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    ShrinkingRows rows(spec.width, spec.height, w, h, linear, pixels);
    const bool ok = ReadInBands(*input, spec, channels, rows);
    (void)input->TakeError();
    if (!ok) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

uint8_t ToDisplayByte(float value, bool linear) {
    if (!linear) return static_cast<uint8_t>(NearestByte(std::clamp(value, 0.0f, 1.0f)));
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    if (value <= 0.0031308f) return static_cast<uint8_t>(NearestByte(value * 12.92f));
    return static_cast<uint8_t>(NearestByte(1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f));
}

bool DecodeNotePicture(const std::string& bytes, int32_t kind, int32_t longest_side, std::vector<uint8_t>& pixels,
                       int32_t& width, int32_t& height) {
    pixels.clear();
    width = height = 0;
    if (bytes.empty() || bytes.size() > static_cast<size_t>(kMaxNotePictureBytes) || longest_side < 1) return false;
    const NotePictureKind* row = NotePictureKindOf(kind);
    if (row == nullptr) return false;
    try {
        const bool webp = row->decoder == NotePictureDecoder::kLibwebp;
        const bool ok = webp ? DecodeWithWebp(bytes, pixels, width, height)
                             : DecodeWithImageLibrary(bytes, *row, longest_side, pixels, width, height);
        if (ok && webp) ShrinkRgba8(pixels, width, height, longest_side);
        if (ok && !pixels.empty()) return true;
        pixels.clear();
        width = height = 0;
        return false;
    } catch (const std::exception&) {
        pixels.clear();
        width = height = 0;
        return false;
    }
}
