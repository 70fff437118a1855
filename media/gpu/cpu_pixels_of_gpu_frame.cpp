/*
 * Gives the processor a readable copy of a frame, choosing the way by the frame's kind. Planar YUV
 * and BC6H blocks are converted here, ProRes frames go to their own decoder and own-format frames
 * to an installed source function. For YUV the packet's header is checked and copied into a
 * PlaneLayout, which then steers every sample read and the size of the result. The incoming frame
 * is not written to: a conversion here fills a new record. The only shared state is the source
 * function, kept behind a mutex.
 */
#include "media/gpu/cpu_pixels_of_gpu_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "codec/kvor_bc6h.h"
#include "media/gpu/plane_layout.h"
#include "media/gpu/prores_packet_frames.h"

namespace {

// A frame of compressed-texture blocks carries their OpenGL format as its
// kind; the BC6H companions of ".kvbx" files are the only such frames.
constexpr uint32_t kFrameKindBc6hBlocks = 0x8E8F;  // GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT

// The shares of red and blue in luma; green has the rest up to 1.
struct LumaWeights {
    float red = 0.0f;
    float blue = 0.0f;
};

LumaWeights WeightsOf(uint8_t matrix) {
    switch (matrix) {
        case 1: return {0.2126f, 0.0722f};  // BT.709
        case 2: return {0.2627f, 0.0593f};  // BT.2020
        default: return {0.299f, 0.114f};   // BT.601
    }
}

// Refuses a buffer whose size check gives 0 before copying the header, then has the layout work
// out the plane offsets, which PlaneReader depends on.
bool ReadLayout(const std::vector<uint8_t>& buffer, PlaneLayout& layout) {
    if (GpuYuvBufferSize(buffer.data(), buffer.size()) == 0) return false;
    std::memcpy(&layout, buffer.data(), sizeof(PlaneLayout));
    return layout.ComputeOffsets() != 0;
}

// Keeps references only, so the buffer and the layout must outlive it. At tests no bounds: plane,
// row and index must lie inside the layout.
class PlaneReader {
public:
    PlaneReader(const std::vector<uint8_t>& buffer, const PlaneLayout& layout) : buffer_(buffer), layout_(layout) {}

    // Sample `index` of row `row` of a plane, shifted down to its bit depth.
    uint32_t At(int plane, uint32_t row, uint32_t index) const {
        // Strides count bytes while `index` counts samples, so only the index is multiplied by the
        // sample size.
        const size_t at = layout_.offsets[plane] + static_cast<size_t>(row) * layout_.strides[plane] +
                          static_cast<size_t>(index) * layout_.bytes_per_sample;
        uint32_t value = buffer_[at];
        // Two-byte samples are stored low byte first. With a shift of 6 the bytes 0x00 0x80 make
        // 0x8000, which comes out as 512, the middle of a 10-bit range.
        if (layout_.bytes_per_sample == 2) value |= static_cast<uint32_t>(buffer_[at + 1]) << 8;
        return value >> layout_.shift;
    }

private:
    const std::vector<uint8_t>& buffer_;
    const PlaneLayout& layout_;
};

// Clamped before rounding, since YUV can name colours outside RGB and a value past 255 would not
// fit the byte. 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

PixelBuffer ConvertPlanarYuv(const std::vector<uint8_t>& buffer, const PlaneLayout& layout) {
    // Limited-range levels are set for 8 bits and grow with the depth. At 10 bits `steps` is 4, so
    // black is 64, the luma span 876, the chroma middle 512 and the chroma span 896. The shift
    // needs a depth of at least 8.
    const float steps = static_cast<float>(1u << (layout.bit_depth - 8));
    const float top = static_cast<float>((1u << layout.bit_depth) - 1u);
    const float luma_black = layout.full_range ? 0.0f : 16.0f * steps;
    const float luma_span = layout.full_range ? top : 219.0f * steps;
    const float chroma_mid = static_cast<float>(1u << (layout.bit_depth - 1));
    const float chroma_span = layout.full_range ? top : 224.0f * steps;
    const LumaWeights weights = WeightsOf(layout.colour_matrix);
    const float green_weight = 1.0f - weights.red - weights.blue;
    const PlaneReader planes(buffer, layout);

    auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(layout.width) * layout.height * 4);
    uint8_t* out = pixels->data();
    for (uint32_t y = 0; y < layout.height; ++y) {
        // Chroma is taken from the nearest stored sample, without blending: with a shift of 1,
        // rows 0 and 1 both read chroma row 0.
        const uint32_t chroma_row = y >> layout.chroma_shift_y;
        for (uint32_t x = 0; x < layout.width; ++x) {
            const uint32_t chroma_column = x >> layout.chroma_shift_x;
            uint32_t cb = 0;
            uint32_t cr = 0;
            // Two planes mean Cb and Cr lie interleaved in the second one, so chroma column 3 is
            // samples 6 and 7. Otherwise each has its own plane.
            if (layout.plane_count == 2) {
                cb = planes.At(1, chroma_row, chroma_column * 2);
                cr = planes.At(1, chroma_row, chroma_column * 2 + 1);
            } else {
                cb = planes.At(1, chroma_row, chroma_column);
                cr = planes.At(2, chroma_row, chroma_column);
            }
            const float luma = (static_cast<float>(planes.At(0, y, x)) - luma_black) / luma_span;
            const float blue_diff = (static_cast<float>(cb) - chroma_mid) / chroma_span;
            const float red_diff = (static_cast<float>(cr) - chroma_mid) / chroma_span;
            // Undoes the scaling of the colour differences; for BT.709 the red factor is 2 * (1 -
            // 0.2126) = 1.5748. Green is what remains of luma, so it must be worked out from red
            // and blue before ToByte clamps them.
            const float red = luma + 2.0f * (1.0f - weights.red) * red_diff;
            const float blue = luma + 2.0f * (1.0f - weights.blue) * blue_diff;
            const float green = (luma - weights.red * red - weights.blue * blue) / green_weight;
            *out++ = ToByte(red);
            *out++ = ToByte(green);
            *out++ = ToByte(blue);
            *out++ = 255;
        }
    }
    return pixels;
}

// Blocks too few for the picture's size decode to black rather than to a
// half-read picture.
FrameDataPtr CpuPixelsOfBc6hFrame(const FrameData& frame) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0) return nullptr;
    const auto width = static_cast<uint32_t>(frame.width);
    const auto height = static_cast<uint32_t>(frame.height);
    // A block covers 4x4 pixels and a partly filled edge block counts in full: 1922x1080 needs 481
    // * 270 blocks.
    const size_t blocks = static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4);
    // Four half floats a pixel, all zero at first; that is what remains, alpha included, when the
    // decode below is skipped.
    auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * height * 4 * sizeof(uint16_t));
    // A pooled buffer may be longer than the blocks it holds.
    const size_t held = frame.byte_size > 0 ? std::min(static_cast<size_t>(frame.byte_size), frame.pixels->size())
                                            : frame.pixels->size();
    if (held >= blocks * sizeof(KvorBC6HBlock)) {
        const auto* first = reinterpret_cast<const KvorBC6HBlock*>(frame.pixels->data());
        kvor::decompressBC6HToImage({first, blocks}, width, height, 4, reinterpret_cast<uint16_t*>(pixels->data()));
    }
    FrameDataPtr converted = MakeFrameData();
    converted->id = frame.id;
    converted->state = frame.state;
    converted->width = frame.width;
    converted->height = frame.height;
    converted->gl_type = kGlHalfFloat;
    converted->kind = kFrameKindCpuPixels;
    converted->scale = frame.scale;
    converted->pixels = std::move(pixels);
    // The size is read through the record because the local pointer was emptied by the move.
    converted->byte_size = static_cast<int64_t>(converted->pixels->size());
    converted->filled = true;
    converted->has_alpha = true;
    converted->from_video = frame.from_video;
    converted->placeholder = frame.placeholder;
    return converted;
}

struct OwnFormatTwinSource {
    std::mutex mutex;
    std::function<FrameDataPtr(const FrameDataPtr&, bool)> source;
};

// Built on the first call, so it exists whenever a source is installed or asked for, whatever the
// start-up order.
OwnFormatTwinSource& TwinSource() {
    static OwnFormatTwinSource source;
    return source;
}

// Copies the source under the lock and calls it after release, so a slow twin does not hold up
// SetOwnFormatCpuTwinSource. With no source installed the answer is null.
FrameDataPtr OwnFormatTwin(const FrameDataPtr& frame, bool now) {
    std::function<FrameDataPtr(const FrameDataPtr&, bool)> source;
    {
        std::lock_guard lock(TwinSource().mutex);
        source = TwinSource().source;
    }
    return source ? source(frame, now) : nullptr;
}

}  // namespace

void SetOwnFormatCpuTwinSource(std::function<FrameDataPtr(const FrameDataPtr&, bool)> source) {
    std::lock_guard lock(TwinSource().mutex);
    TwinSource().source = std::move(source);
}

FrameDataPtr CpuPixelsOfGpuFrame(const FrameDataPtr& frame, bool now) {
    if (!frame || frame->kind == kFrameKindCpuPixels) return frame;
    if (frame->kind == kFrameKindGpuOwnFormat) return OwnFormatTwin(frame, now);
    if (frame->kind == kFrameKindGpuProRes) return CpuPixelsOfProResFrame(*frame);
    if (frame->kind == kFrameKindBc6hBlocks) return CpuPixelsOfBc6hFrame(*frame);
    // A kind not handled above gives null, as does a YUV frame without pixels.
    if (frame->kind != kFrameKindGpuYuv || !frame->pixels) return nullptr;
    PlaneLayout layout;
    if (!ReadLayout(*frame->pixels, layout)) return nullptr;
    FrameDataPtr converted = MakeFrameData();
    converted->id = frame->id;
    converted->state = frame->state;
    // The size comes from the packet's header, not the frame's record, because ConvertPlanarYuv
    // sizes its pixels by the layout.
    converted->width = static_cast<int32_t>(layout.width);
    converted->height = static_cast<int32_t>(layout.height);
    converted->gl_type = kGlUnsignedByte;
    converted->kind = kFrameKindCpuPixels;
    converted->scale = frame->scale;
    converted->pixels = ConvertPlanarYuv(*frame->pixels, layout);
    converted->byte_size = static_cast<int64_t>(converted->pixels->size());
    converted->filled = true;
    converted->has_alpha = true;
    converted->from_video = frame->from_video;
    converted->placeholder = frame->placeholder;
    return converted;
}
