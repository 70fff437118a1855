/*
 * Turns the raw bytes of a pasted bitmap into top-down RGBA pixels, and RGBA pixels into PNG
 * bytes. Decoding checks the header first, then settles the channel masks and where the pixel rows
 * start, and allocates only once the rows are known to lie inside the input. Both directions use
 * four bytes a pixel with no gap between rows, so decoded pixels can go straight to the encoder.
 */
#include "review/notes/clipboard_bitmap.h"

#include <cstdlib>
#include <cstring>

#include <stb/stb_image_write.h>

#include "model/note_picture_kinds.h"

namespace {

// Does no bounds check: the caller must know that four bytes from `at` exist. Each byte passes
// through uint8_t first, since a negative char would spread its sign over the higher bits.
uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The write callback stb calls; it appends, so output that comes in several pieces still ends up
// in order.
void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

namespace {

struct BitmapMasks {
    uint32_t red = 0xff0000, green = 0xff00, blue = 0xff, alpha = 0;
};

// A channel through its mask, scaled to 0..255.
uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    // A zero mask has already returned, so the loop below must meet a set bit. For the mask 0x7c00
    // the shift is 10 and the top 31; a value of 16 becomes (16 * 255 + 15) / 31 = 132, rounded to
    // nearest.
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const uint64_t top = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    if (top == 255) return static_cast<uint8_t>(value);
    return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

}  // namespace

bool DecodeClipboardBitmap(const std::string& bytes, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    pixels.clear();
    const uint64_t size = bytes.size();
    if (size < 40) return false;
    const uint64_t header = Le32(bytes, 0);
    const int64_t w = static_cast<int32_t>(Le32(bytes, 4));
    const int64_t h_signed = static_cast<int32_t>(Le32(bytes, 8));
    const uint16_t bits = Le16(bytes, 14);
    const uint32_t compression = Le32(bytes, 16);
    const uint64_t colours_used = Le32(bytes, 32);
    // The height was widened to 64 bits before its sign is dropped, because the lowest 32-bit
    // value has no positive counterpart in 32 bits.
    const int64_t h = std::llabs(h_signed);
    if (header < 40 || header > size || !NotePictureSideFits(w) || !NotePictureSideFits(h)) return false;
    if (bits != 24 && bits != 32) return false;
    if (compression != 0 && (compression != 3 || bits != 32)) return false;

    // All offsets in 64 bits: a hostile header must never wrap them.
    BitmapMasks masks;
    uint64_t offset = header;
    if (compression == 0 && bits == 32 && header > 55) masks.alpha = Le32(bytes, 52);
    if (compression == 3) {
        if (header > 55) {
            masks = {Le32(bytes, 40), Le32(bytes, 44), Le32(bytes, 48), Le32(bytes, 52)};
        } else {
            if (offset + 12 > size) return false;
            masks = {Le32(bytes, offset), Le32(bytes, offset + 4), Le32(bytes, offset + 8), 0};
            offset += 12;
        }
    }
    // A colour table is of no use to 24 or 32 bits a pixel; it is skipped, and
    // never more than the 256 entries a bitmap can have.
    if (colours_used > 256) return false;
    offset += colours_used * 4;
    if (offset > size) return false;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // = 3 words, so 12 bytes for 9 of colour.
    const uint64_t stride = ((static_cast<uint64_t>(bits) * static_cast<uint64_t>(w) + 31) / 32) * 4;
    // The subtraction cannot wrap, as an offset past the end was refused above. The pixel loops
    // rely on this check and make none of their own.
    if (stride * static_cast<uint64_t>(h) > size - offset) return false;

    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    bool any_alpha = false;
    for (int64_t y = 0; y < h; ++y) {
        const int64_t source_row = h_signed > 0 ? h - 1 - y : y;  // positive height: bottom-up
        const size_t row = static_cast<size_t>(offset + stride * static_cast<uint64_t>(source_row));
        for (int64_t x = 0; x < w; ++x) {
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            if (bits == 24) {
                const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + row + static_cast<size_t>(x) * 3);
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                out[3] = 255;
                continue;
            }
            const uint32_t p = Le32(bytes, row + static_cast<size_t>(x) * 4);
            out[0] = MaskedChannel(p, masks.red);
            out[1] = MaskedChannel(p, masks.green);
            out[2] = MaskedChannel(p, masks.blue);
            out[3] = masks.alpha != 0 ? MaskedChannel(p, masks.alpha) : 255;
            any_alpha = any_alpha || out[3] != 0;
        }
    }
    // An alpha channel that is zero everywhere carries no transparency: opaque.
    if (bits == 32 && masks.alpha != 0 && !any_alpha)
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // The size is written only on success; after a refusal the caller's width and height are
    // unchanged and the pixels are empty.
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

std::string EncodePng(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    std::string png;
    if (width < 1 || height < 1 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return png;
    // A failed write may have appended some bytes already, so they are dropped and the caller sees
    // "".
    if (stbi_write_png_to_func(AppendToString, &png, width, height, 4, pixels.data(), width * 4) == 0) png.clear();
    return png;
}
