// A pasted bitmap (a BMP without its file header) becomes a PNG the store takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/note_attachment_store.h"
#include "review/notes/clipboard_bitmap.h"
#include "review/notes/note_picture_decode.h"

namespace {

void Put(std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A 2 x 2 bitmap, rows stored bottom-up as a positive height says: the top row
// red then green, the bottom row blue then white.
std::string Bitmap(uint16_t bits, int32_t height) {
    const int bytes_per_pixel = bits / 8;
    const size_t stride = (2 * bytes_per_pixel + 3) & ~3;
    std::string bytes(40 + stride * 2, '\0');
    Put(bytes, 0, 40, 4);
    Put(bytes, 4, 2, 4);
    Put(bytes, 8, static_cast<uint32_t>(height), 4);
    Put(bytes, 12, 1, 2);
    Put(bytes, 14, bits, 2);
    const uint8_t top[2][3] = {{0, 0, 255}, {0, 255, 0}};       // BGR
    const uint8_t bottom[2][3] = {{255, 0, 0}, {255, 255, 255}};
    for (int row = 0; row < 2; ++row) {
        const bool stored_first_is_bottom = height > 0;
        const auto& pixels = (row == 0) == stored_first_is_bottom ? bottom : top;
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) bytes[40 + stride * row + x * bytes_per_pixel + c] = static_cast<char>(pixels[x][c]);
    }
    return bytes;
}

TEST(ClipboardBitmap, ReadsBottomUpAndTopDownRowsAndRefusesOthers) {
    for (const auto& [bits, height] : std::vector<std::pair<uint16_t, int32_t>>{{24, 2}, {32, 2}, {24, -2}}) {
        std::vector<uint8_t> pixels;
        int32_t width = 0, rows = 0;
        ASSERT_TRUE(DecodeClipboardBitmap(Bitmap(bits, height), pixels, width, rows)) << bits << " " << height;
        EXPECT_EQ(width, 2);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8), (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}))
            << "the top row first, as RGBA";
        EXPECT_EQ(pixels[8 + 2], 255) << "blue below red";
    }
    std::vector<uint8_t> pixels;
    int32_t width = 0, rows = 0;
    EXPECT_FALSE(DecodeClipboardBitmap(Bitmap(16, 2), pixels, width, rows));
    EXPECT_FALSE(DecodeClipboardBitmap(Bitmap(24, 2).substr(0, 50), pixels, width, rows)) << "rows cut short";
    std::string wide = Bitmap(24, 2);
    Put(wide, 4, 8193, 4);
    EXPECT_FALSE(DecodeClipboardBitmap(wide, pixels, width, rows));
}

TEST(ClipboardBitmap, EncodesAPngThatDecodesToTheSamePixels) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(DecodeClipboardBitmap(Bitmap(24, 2), pixels, width, height));
    const std::string png = EncodePng(pixels, width, height);
    ASSERT_FALSE(png.empty());
    std::vector<uint8_t> back;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(DecodeNotePicture(png, 1, 320, back, w, h));
    EXPECT_EQ(back, pixels);
}

}  // namespace
