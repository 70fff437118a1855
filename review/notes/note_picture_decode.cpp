#include "review/notes/note_picture_decode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include "review/notes/note_picture_kinds.h"

namespace {

// Grey pictures repeat their one channel; a missing alpha is opaque.
OIIO::ImageBuf AsRgba(const OIIO::ImageBuf& source) {
    const int n = source.nchannels();
    const int alpha = n == 2 ? 1 : (n >= 4 ? 3 : -1);
    const int order[4] = {0, n >= 3 ? 1 : 0, n >= 3 ? 2 : 0, alpha};
    const float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    return OIIO::ImageBufAlgo::channels(source, 4, order, values);
}

// Scene-linear pictures (EXR, floating-point TIFF) are shown as the screen
// expects: their colour channels sRGB-encoded, alpha as it is.
float SrgbEncoded(float linear) {
    if (!(linear > 0.0f)) return 0.0f;
    if (linear >= 1.0f) return 1.0f;
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

bool IsLinearPicture(int32_t kind, const OIIO::ImageSpec& spec) {
    return kind == 4 || spec.format.basetype == OIIO::TypeDesc::FLOAT || spec.format.basetype == OIIO::TypeDesc::HALF;
}

bool CopyOut(const OIIO::ImageBuf& rgba, int w, int h, bool linear, std::vector<uint8_t>& pixels) {
    const OIIO::ROI roi(0, w, 0, h, 0, 1, 0, 4);
    pixels.resize(static_cast<size_t>(w) * h * 4);
    if (!linear) return rgba.get_pixels(roi, OIIO::TypeDesc::UINT8, pixels.data());
    std::vector<float> values(pixels.size());
    if (!rgba.get_pixels(roi, OIIO::TypeDesc::FLOAT, values.data())) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        const float v = i % 4 == 3 ? std::clamp(values[i], 0.0f, 1.0f) : SrgbEncoded(values[i]);
        pixels[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
    }
    return true;
}

}  // namespace

bool DecodeNotePicture(const std::string& bytes, int32_t kind, int32_t longest_side, std::vector<uint8_t>& pixels,
                       int32_t& width, int32_t& height) {
    pixels.clear();
    width = height = 0;
    const std::string extension = PictureKindExtension(kind);
    if (extension.empty() || bytes.empty() || longest_side < 1) return false;
    try {
        OIIO::Filesystem::IOMemReader reader(bytes.data(), bytes.size());
        OIIO::ImageBuf source("note_picture" + extension, 0, 0, nullptr, nullptr, &reader);
        if (!source.read(0, 0, true, OIIO::TypeDesc::FLOAT)) return false;
        const OIIO::ROI full = source.roi();
        if (full.width() < 1 || full.height() < 1) return false;
        const double scale = std::min(1.0, static_cast<double>(longest_side) / std::max(full.width(), full.height()));
        const int w = std::max(1, static_cast<int>(std::lround(full.width() * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(full.height() * scale)));
        OIIO::ImageBuf rgba = AsRgba(source);
        if (w != full.width() || h != full.height()) rgba = OIIO::ImageBufAlgo::resize(rgba, "", 0.0f, OIIO::ROI(0, w, 0, h, 0, 1, 0, 4));
        if (rgba.has_error()) return false;
        if (!CopyOut(rgba, w, h, IsLinearPicture(kind, source.nativespec()), pixels)) {
            pixels.clear();
            return false;
        }
        width = w;
        height = h;
        return true;
    } catch (const std::exception&) {
        pixels.clear();
        return false;
    }
}
