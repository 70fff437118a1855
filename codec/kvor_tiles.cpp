/*
 * Turns pixel tiles into chunk payloads and back, and cuts the tiles and builds the smaller images
 * that feed them. compressChunk and decompressChunk switch on the coder number: raw, shuffled and
 * planar data are handled here, the latter two through Zstd, and the rest goes to the linked
 * coders. Each encoding step has an inverse that must stay its exact mirror, because the planar
 * decoder works out the layout again from tile size, sample type and channel count. No state is
 * kept between calls.
 */
#include "codec/kvor_tiles.h"

#include <algorithm>
#include <cstring>

#include "codec/kvor_coder_links.h"
#include "codec/kvor_half.h"
#include "codec/kvor_pool.h"
#include "codec/kvor_zstd.h"

namespace kvor {

namespace {

// Moves bit i of the low 16 bits to bit 2i, leaving the odd bits zero for the other coordinate.
// Each step doubles the gaps: 0xFF becomes 0x0F0F, then 0x3333, then 0x5555. Higher input bits are
// dropped.
uint32_t SpreadBits(uint32_t value) {
    uint32_t x = value & 0xFFFF;
    x = (x | (x << 8)) & 0x00FF00FF;
    x = (x | (x << 4)) & 0x0F0F0F0F;
    x = (x | (x << 2)) & 0x33333333;
    x = (x | (x << 1)) & 0x55555555;
    return x;
}

KvorResult ZstdCompress(std::span<const uint8_t> source, std::vector<uint8_t>& payload, int level) {
    if (KvorZstdCompress(span<const uint8_t>(source.data(), source.size()), level, payload)) return KvorResult::Ok;
    // A failed compression leaves no partial bytes for the caller to store.
    payload.clear();
    return KvorResult::CompressFailed;
}

KvorResult ZstdDecompress(std::span<const uint8_t> payload, std::vector<uint8_t>& out, size_t expected) {
    // The size the frame declares must equal the tile size. A mismatch is refused before the
    // output is allocated.
    if (KvorZstdContentSize(span<const uint8_t>(payload.data(), payload.size())) != static_cast<int64_t>(expected))
        return KvorResult::DecompressFailed;
    out.resize(expected);
    return KvorZstdDecompressExact(span<const uint8_t>(payload.data(), payload.size()),
                                   span<uint8_t>(out.data(), out.size()))
               ? KvorResult::Ok
               : KvorResult::DecompressFailed;
}

// How the lossless planar coder cuts a tile: `planes` channel planes of
// `plane_bytes` each, samples of `sample_bytes`.
struct PlanarLayout {
    size_t sample_bytes = 0;
    size_t count = 0;
    size_t plane_bytes = 0;
    size_t planes = 0;
    bool interleaved = false;
};

// Encoder and decoder both call this with the same arguments, so a change here alters how existing
// payloads are read. A 64x64 half tile with 4 channels has 32768 bytes: count is 32768 / (2 * 4) =
// 4096, plane_bytes 8192, planes 4, and the tile is interleaved.
PlanarLayout PlanarLayoutOf(size_t tile_bytes, uint16_t data_type, uint16_t channels) {
    const size_t n = bytesPerSample(data_type);
    // When bytesPerSample gives 0, elements are counted as single bytes but shuffled as pairs. A
    // plane then spans 2 * count bytes, and PlaneFits ends the loops early: 4096 bytes in 4
    // channels give planes of 2048, of which two fit.
    const size_t e = n == 0 ? 1 : n;
    PlanarLayout layout;
    layout.sample_bytes = n == 0 ? 2 : n;
    layout.planes = channels == 0 ? 1 : channels;
    layout.count = tile_bytes / (e * layout.planes);
    layout.plane_bytes = layout.count * layout.sample_bytes;
    // Channels are separated only if whole pixels fill the tile exactly; with a remainder the
    // bytes keep their order.
    layout.interleaved = channels >= 2 && n != 0 && tile_bytes == layout.count * n * channels;
    return layout;
}

bool PlaneFits(const PlanarLayout& layout, size_t plane, size_t tile_bytes) {
    return (plane + 1) * layout.plane_bytes <= tile_bytes;
}

KvorResult CompressPlanar(std::span<const uint8_t> tile, std::vector<uint8_t>& payload, uint16_t data_type,
                          uint16_t channels, int zstd_level) {
    const PlanarLayout layout = PlanarLayoutOf(tile.size(), data_type, channels);
    std::vector<uint8_t> planar(tile.begin(), tile.end());
    if (layout.interleaved) {
        const size_t n = layout.sample_bytes;
        for (size_t i = 0; i < layout.count; ++i)
            for (size_t c = 0; c < channels; ++c)
                std::memcpy(&planar[c * layout.plane_bytes + i * n], &tile[(i * channels + c) * n], n);
    }
    // Starting from a copy carries the bytes that no plane covers through unchanged.
    std::vector<uint8_t> shuffled(planar);
    for (size_t c = 0; c < layout.planes && PlaneFits(layout, c, tile.size()); ++c) {
        const size_t start = c * layout.plane_bytes;
        shuffleBytes(std::span<const uint8_t>(&planar[start], layout.plane_bytes),
                     std::span<uint8_t>(&shuffled[start], layout.plane_bytes), layout.sample_bytes);
        // After the shuffle, the last byte plane holds the highest byte of each little-endian
        // sample, which for half and float contains the sign and upper exponent bits.
        uint8_t* top = &shuffled[start + (layout.sample_bytes - 1) * layout.count];
        // Differences wrap modulo 256. The loop runs backwards so that top[i - 1] is still the
        // original value: 60, 61, 59 becomes 60, 1, 254.
        for (size_t i = layout.count; i-- > 1;) top[i] = static_cast<uint8_t>(top[i] - top[i - 1]);
    }
    return ZstdCompress(shuffled, payload, zstd_level);
}

KvorResult DecompressPlanar(std::span<const uint8_t> payload, std::span<uint8_t> tile, uint16_t data_type,
                            uint16_t channels) {
    std::vector<uint8_t> shuffled;
    if (const KvorResult result = ZstdDecompress(payload, shuffled, tile.size()); result != KvorResult::Ok)
        return result;
    const PlanarLayout layout = PlanarLayoutOf(tile.size(), data_type, channels);
    // A copy again, so bytes outside the planes reach the tile as stored.
    std::vector<uint8_t> planar(shuffled);
    for (size_t c = 0; c < layout.planes && PlaneFits(layout, c, tile.size()); ++c) {
        const size_t start = c * layout.plane_bytes;
        uint8_t* top = &shuffled[start + (layout.sample_bytes - 1) * layout.count];
        // This running sum undoes the differences and must go forwards, before the unshuffle: 60,
        // 1, 254 gives 60, 61, then 315 mod 256 = 59.
        for (size_t i = 1; i < layout.count; ++i) top[i] = static_cast<uint8_t>(top[i] + top[i - 1]);
        unshuffleBytes(std::span<const uint8_t>(&shuffled[start], layout.plane_bytes),
                       std::span<uint8_t>(&planar[start], layout.plane_bytes), layout.sample_bytes);
    }
    if (layout.interleaved) {
        const size_t n = layout.sample_bytes;
        for (size_t i = 0; i < layout.count; ++i)
            for (size_t c = 0; c < channels; ++c)
                std::memcpy(&tile[(i * channels + c) * n], &planar[c * layout.plane_bytes + i * n], n);
    } else {
        std::memcpy(tile.data(), planar.data(), tile.size());
    }
    return KvorResult::Ok;
}

// Width and height of a wavelet tile given without them: the side of a square
// tile of these bytes.
void SquareSides(size_t tile_bytes, uint16_t data_type, uint16_t channels, uint32_t& width, uint32_t& height) {
    // If only one side is given, it is replaced as well.
    if (width != 0 && height != 0) return;
    const size_t n = bytesPerSample(data_type);
    const size_t samples = tile_bytes / ((n == 0 ? 2 : n) * std::max<size_t>(channels, 1));
    // Finds the largest side whose square does not exceed the pixel count. 32768 bytes of
    // 4-channel half make 4096 pixels: 64 * 64 fits and 65 * 65 = 4225 does not, so the side is
    // 64.
    uint32_t side = 0;
    while (uint64_t{side + 1} * (side + 1) <= samples) ++side;
    width = height = side;
}

}  // namespace

// Interleaves the coordinates, x in the even bits and y in the odd ones: x = 3, y = 1 gives 5 | 2
// = 7.
uint32_t MortonIndex(uint32_t x, uint32_t y) { return SpreadBits(x) | (SpreadBits(y) << 1); }

// The destination must reach the largest Morton index, not just width * height pixels. A
// power-of-two square fills its range exactly, but in a 3x3 tile pixel (2, 2) goes to index 12.
void kvorMortonSwizzle(const uint8_t* source, uint8_t* destination, uint32_t width, uint32_t height,
                       uint32_t bytes_per_pixel) {
    if (source == nullptr || destination == nullptr || width == 0 || height == 0 || bytes_per_pixel == 0) return;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(destination + size_t{MortonIndex(x, y)} * bytes_per_pixel,
                        source + (size_t{y} * width + x) * bytes_per_pixel, bytes_per_pixel);
}

// Inverse of kvorMortonSwizzle with the same sizes; here the source must reach the largest Morton
// index.
void kvorMortonUnswizzle(const uint8_t* source, uint8_t* destination, uint32_t width, uint32_t height,
                         uint32_t bytes_per_pixel) {
    if (source == nullptr || destination == nullptr || width == 0 || height == 0 || bytes_per_pixel == 0) return;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(destination + (size_t{y} * width + x) * bytes_per_pixel,
                        source + size_t{MortonIndex(x, y)} * bytes_per_pixel, bytes_per_pixel);
}

namespace {

// Moves the bytes of whole elements between the interleaved order and byte
// planes; bytes that make no whole element are copied as they are.
void MoveBytePlanes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t element_size,
                    bool to_planes) {
    // Unequal sizes leave the destination untouched and report nothing, so callers must pass
    // buffers of the same length. The two must not overlap.
    if (source.size() != destination.size() || source.empty()) return;
    const size_t size = element_size < 2 ? 1 : element_size;
    const size_t elements = source.size() / size;
    for (size_t i = 0; i < elements && size > 1; ++i)
        for (size_t b = 0; b < size; ++b) {
            // With 2-byte elements, a0 a1 b0 b1 c0 c1 becomes a0 b0 c0 a1 b1 c1. Swapping the two
            // indices gives the way back.
            const size_t interleaved = i * size + b;
            const size_t planar = b * elements + i;
            destination[to_planes ? planar : interleaved] = source[to_planes ? interleaved : planar];
        }
    // With 7 bytes and size 2, three elements are moved and the last byte is copied. For size 1
    // whole is 0, so everything is copied.
    const size_t whole = size > 1 ? elements * size : 0;
    std::memcpy(destination.data() + whole, source.data() + whole, source.size() - whole);
}

}  // namespace

void shuffleBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t element_size) {
    MoveBytePlanes(source, destination, element_size, true);
}

void unshuffleBytes(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t element_size) {
    MoveBytePlanes(source, destination, element_size, false);
}

KvorResult compressChunk(uint8_t coder, std::span<const uint8_t> tile, std::vector<uint8_t>& payload,
                         uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height, uint8_t quality,
                         int zstd_level, float knee) {
    payload.clear();
    // An empty tile gives an empty payload, which decompressChunk accepts only for an empty tile.
    if (tile.empty()) return KvorResult::Ok;
    const uint32_t n = bytesPerSample(data_type);
    switch (static_cast<KvorCoder>(coder)) {
        case KvorCoder::Raw: payload.assign(tile.begin(), tile.end()); return KvorResult::Ok;
        case KvorCoder::ZstdShuffle: {
            std::vector<uint8_t> shuffled(tile.size());
            // A sample size of 0 falls back to groups of 4 bytes; decompressChunk must use the
            // same fallback.
            shuffleBytes(tile, shuffled, n == 0 ? 4 : n);
            return ZstdCompress(shuffled, payload, zstd_level);
        }
        case KvorCoder::LosslessPlanar: return CompressPlanar(tile, payload, data_type, channels, zstd_level);
        case KvorCoder::Wavelet:
            SquareSides(tile.size(), data_type, channels, width, height);
            return EncodeWithLinkedCoder(coder, tile, payload, data_type, channels, width, height, quality, zstd_level,
                                         knee);
        case KvorCoder::Htj2k:
        case KvorCoder::Bc6h:
            // Unlike the wavelet case, missing sides are not worked out here. Bc6h further accepts
            // only sample type 1, which is half.
            if (width == 0 || height == 0) return KvorResult::InvalidArgument;
            if (coder == static_cast<uint8_t>(KvorCoder::Bc6h) && data_type != 1) return KvorResult::InvalidArgument;
            return EncodeWithLinkedCoder(coder, tile, payload, data_type, channels, width, height, quality, zstd_level,
                                         knee);
    }
    // Reached for a coder number that matches no case.
    return KvorResult::CompressFailed;
}

KvorResult decompressChunk(uint8_t coder, std::span<const uint8_t> payload, std::span<uint8_t> tile, uint16_t data_type,
                           uint16_t channels, uint32_t width, uint32_t height) {
    if (payload.empty()) return tile.empty() ? KvorResult::Ok : KvorResult::DecompressFailed;
    const uint32_t n = bytesPerSample(data_type);
    switch (static_cast<KvorCoder>(coder)) {
        case KvorCoder::Raw:
            // The copy below takes tile.size() bytes from the payload, so the lengths must agree.
            if (payload.size() != tile.size()) return KvorResult::DecompressFailed;
            std::memcpy(tile.data(), payload.data(), tile.size());
            return KvorResult::Ok;
        case KvorCoder::ZstdShuffle: {
            std::vector<uint8_t> shuffled;
            if (const KvorResult result = ZstdDecompress(payload, shuffled, tile.size()); result != KvorResult::Ok)
                return result;
            unshuffleBytes(shuffled, tile, n == 0 ? 4 : n);
            return KvorResult::Ok;
        }
        case KvorCoder::LosslessPlanar: return DecompressPlanar(payload, tile, data_type, channels);
        case KvorCoder::Wavelet:
            SquareSides(tile.size(), data_type, channels, width, height);
            return DecodeWithLinkedCoder(coder, payload, tile, data_type, channels, width, height);
        case KvorCoder::Htj2k:
        case KvorCoder::Bc6h:
            if (width == 0 || height == 0) return KvorResult::InvalidArgument;
            if (coder == static_cast<uint8_t>(KvorCoder::Bc6h) && data_type != 1) return KvorResult::InvalidArgument;
            return DecodeWithLinkedCoder(coder, payload, tile, data_type, channels, width, height);
    }
    return KvorResult::DecompressFailed;
}

// Always produces a full square tile, repeating the last visible column and row where it passes
// the image edge. An origin outside the image gives zeros.
void extractTile(const uint8_t* image, uint32_t width, uint32_t height, uint32_t pixel_bytes, uint32_t x0, uint32_t y0,
                 uint32_t tile, std::vector<uint8_t>& out) {
    out.assign(size_t{tile} * tile * pixel_bytes, 0);
    if (x0 >= width || y0 >= height) return;
    const uint32_t visible_width = std::min(tile, width - x0);
    const uint32_t visible_height = std::min(tile, height - y0);
    const size_t row_bytes = size_t{tile} * pixel_bytes;
    for (uint32_t r = 0; r < visible_height; ++r) {
        uint8_t* row = out.data() + r * row_bytes;
        std::memcpy(row, image + ((size_t{y0} + r) * width + x0) * pixel_bytes, size_t{visible_width} * pixel_bytes);
        // For an image 100 pixels wide and a tile of 64 starting at x0 = 64, 36 columns are
        // visible and columns 36 to 63 repeat column 35.
        for (uint32_t c = visible_width; c < tile; ++c)
            std::memcpy(row + size_t{c} * pixel_bytes, row + size_t{visible_width - 1} * pixel_bytes, pixel_bytes);
    }
    // Runs after the columns are filled, so the copied row already has its right-hand padding and
    // the corner is covered too.
    for (uint32_t r = visible_height; r < tile; ++r)
        std::memcpy(out.data() + r * row_bytes, out.data() + (visible_height - 1) * row_bytes, row_bytes);
}

std::vector<uint8_t> halveImage(std::span<const uint8_t> image, uint32_t width, uint32_t height, uint16_t data_type,
                                uint16_t channels, int16_t kind) {
    // Odd sizes round down: width 5 gives 2, made from columns 0 to 3, and column 4 is left out.
    // No side falls below 1.
    const uint32_t outWidth = std::max<uint32_t>(width >> 1, 1);
    const uint32_t outHeight = std::max<uint32_t>(height >> 1, 1);
    const size_t n = bytesPerSample(data_type);
    const size_t pixel_bytes = n * channels;
    std::vector<uint8_t> out(size_t{outWidth} * outHeight * pixel_bytes, 0);
    // Unusable input yields a zero-filled image of the output size, or an empty one if the sample
    // size is 0; the caller gets no error.
    if (n == 0 || width == 0 || height == 0 || image.size() < size_t{width} * height * pixel_bytes) return out;
    // For these kinds and sample types the upper-left pixel of each 2x2 block is copied whole, so
    // no value appears that the source did not hold.
    const bool point_sampled = kind == 3 || kind == 6 || data_type == 3 || data_type == 4 || data_type == 5;
    // Each call writes only its own output row, so rows can be computed in parallel without
    // locking.
    kvorParallelFor(outHeight, [&](size_t y) {
        // The clamps matter only for a side of length 1, where both samples come from the same row
        // or column.
        const uint32_t y0 = std::min<uint32_t>(2 * y, height - 1);
        const uint32_t y1 = std::min<uint32_t>(2 * y + 1, height - 1);
        for (uint32_t x = 0; x < outWidth; ++x) {
            const uint32_t x0 = std::min<uint32_t>(2 * x, width - 1);
            const uint32_t x1 = std::min<uint32_t>(2 * x + 1, width - 1);
            uint8_t* target = &out[(y * outWidth + x) * pixel_bytes];
            const auto pixel = [&](uint32_t px, uint32_t py) {
                return &image[(size_t{py} * width + px) * pixel_bytes];
            };
            if (point_sampled) {
                std::memcpy(target, pixel(x0, y0), pixel_bytes);
                continue;
            }
            for (size_t c = 0; c < channels; ++c) {
                const auto sample = [&](uint32_t px, uint32_t py) {
                    const uint8_t* at = pixel(px, py) + c * n;
                    return data_type == 1 ? kvorHalfToFloat(LoadLe<uint16_t>(at)) : LoadFloatLe(at);
                };
                // Float addition depends on order, so rearranging these terms can change the last
                // bits of the stored result.
                const float sum = sample(x1, y0) + sample(x0, y0) + sample(x0, y1) + sample(x1, y1);
                const float average = sum * 0.25f;
                if (data_type == 1) StoreLe(target + c * n, kvorFloatToHalf(average));
                else
                    StoreFloatLe(target + c * n, average);
            }
        }
    });
    return out;
}

// width and height are updated in place to match the returned image. Halving 10x6 twice gives 5x3,
// then 2x1; zero times returns the input as it is.
std::vector<uint8_t> HalveImageTimes(std::vector<uint8_t> image, uint32_t& width, uint32_t& height, uint16_t data_type,
                                     uint16_t channels, int16_t kind, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) {
        image = halveImage(image, width, height, data_type, channels, kind);
        // The sizes shrink only after halveImage, which needs the dimensions of its source.
        width = std::max<uint32_t>(width >> 1, 1);
        height = std::max<uint32_t>(height >> 1, 1);
    }
    return image;
}

}  // namespace kvor
