// A pasted bitmap (a BMP without its file header) becomes a PNG the store takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/note_attachment_store.h"
#include "review/notes/clipboard_bitmap.h"
#include "review/notes/note_picture_decode.h"

namespace {

// Writes the value low byte first, as BMP headers store numbers: 24 in two bytes becomes 24, 0. It
// overwrites in place, so the string must already reach at + size.
void Put(std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A 2 x 2 bitmap, rows stored bottom-up as a positive height says: the top row
// red then green, the bottom row blue then white.
std::string Bitmap(uint16_t bits, int32_t height) {
    const int bytes_per_pixel = bits / 8;
    // Rows are padded to a multiple of 4 bytes: two 24-bit pixels take 6 bytes, and (6 + 3) & ~3
    // gives 8.
    const size_t stride = (2 * bytes_per_pixel + 3) & ~3;
    // Header fields not written below stay zero, among them the compression at offset 16. Two rows
    // are laid out whatever the height says.
    std::string bytes(40 + stride * 2, '\0');
    Put(bytes, 0, 40, 4);
    Put(bytes, 4, 2, 4);
    // A negative height keeps its two's complement bits through the cast, which is how a BMP marks
    // rows stored top-down.
    Put(bytes, 8, static_cast<uint32_t>(height), 4);
    Put(bytes, 12, 1, 2);
    Put(bytes, 14, bits, 2);
    const uint8_t top[2][3] = {{0, 0, 255}, {0, 255, 0}};  // BGR
    const uint8_t bottom[2][3] = {{255, 0, 0}, {255, 255, 255}};
    for (int row = 0; row < 2; ++row) {
        const bool stored_first_is_bottom = height > 0;
        // With height 2, row 0 compares true with true and takes the bottom colours. With height
        // -2 it compares true with false and takes the top ones.
        const auto& pixels = (row == 0) == stored_first_is_bottom ? bottom : top;
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                bytes[40 + stride * row + x * bytes_per_pixel + c] = static_cast<char>(pixels[x][c]);
    }
    return bytes;
}

TEST(ClipboardBitmap, ReadsBottomUpAndTopDownRowsAndRefusesOthers) {
    // The three layouts describe one picture, so they must decode to the same bytes. In the 32-bit
    // one the fourth byte of each pixel is left zero, yet the alpha expected is 255.
    for (const auto& [bits, height] : std::vector<std::pair<uint16_t, int32_t>>{{24, 2}, {32, 2}, {24, -2}}) {
        std::vector<uint8_t> pixels;
        int32_t width = 0, rows = 0;
        ASSERT_TRUE(DecodeClipboardBitmap(Bitmap(bits, height), pixels, width, rows)) << bits << " " << height;
        EXPECT_EQ(width, 2);
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
                  (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}))
            << "the top row first, as RGBA";
        // A decoded row is 2 pixels of 4 bytes, so index 8 starts the second row and + 2 is its
        // blue channel.
        EXPECT_EQ(pixels[8 + 2], 255) << "blue below red";
    }
    std::vector<uint8_t> pixels;
    int32_t width = 0, rows = 0;
    EXPECT_FALSE(DecodeClipboardBitmap(Bitmap(16, 2), pixels, width, rows));
    // The full bitmap is 40 + 2 * 8 = 56 bytes, so 50 bytes end inside the second row.
    EXPECT_FALSE(DecodeClipboardBitmap(Bitmap(24, 2).substr(0, 50), pixels, width, rows)) << "rows cut short";
    std::string wide = Bitmap(24, 2);
    Put(wide, 4, 8193, 4);
    EXPECT_FALSE(DecodeClipboardBitmap(wide, pixels, width, rows));
}

// 32-bit pixels of a 1 x 1 bitmap with a 56-byte header carrying its masks.
std::string MaskedBitmap(uint32_t compression, uint32_t pixel, uint32_t alpha_mask, uint32_t colours_used = 0) {
    // The layout is the header, then colours_used entries of 4 bytes, then the single pixel.
    // Without a table that makes 60 bytes. The masks sit at offsets 40 to 52 in the order red,
    // green, blue, alpha.
    std::string bytes(56 + colours_used * 4 + 4, '\0');
    Put(bytes, 0, 56, 4);
    Put(bytes, 4, 1, 4);
    Put(bytes, 8, 1, 4);
    Put(bytes, 14, 32, 2);
    Put(bytes, 16, compression, 4);
    Put(bytes, 32, colours_used, 4);
    Put(bytes, 40, 0x00ff0000, 4);
    Put(bytes, 44, 0x0000ff00, 4);
    Put(bytes, 48, 0x000000ff, 4);
    Put(bytes, 52, alpha_mask, 4);
    Put(bytes, 56 + colours_used * 4, pixel, 4);
    return bytes;
}

TEST(ClipboardBitmap, ReadsMasksSkipsTheColourTableAndShowsAllZeroAlphaOpaque) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, rows = 0;
    // The masks split 0x80102030 into alpha 0x80, red 0x10, green 0x20 and blue 0x30, and the
    // output puts alpha last.
    ASSERT_TRUE(DecodeClipboardBitmap(MaskedBitmap(3, 0x80102030, 0xff000000), pixels, width, rows));
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80}));
    ASSERT_TRUE(DecodeClipboardBitmap(MaskedBitmap(3, 0x00102030, 0xff000000), pixels, width, rows));
    EXPECT_EQ(pixels[3], 255) << "an alpha that is zero everywhere is no transparency";
    // Three table entries move the pixel from offset 56 to 68. Reading at 56 would find the zeroed
    // table and give red 0 instead of 0x10.
    ASSERT_TRUE(DecodeClipboardBitmap(MaskedBitmap(3, 0x00102030, 0xff000000, 3), pixels, width, rows));
    EXPECT_EQ(pixels[0], 0x10) << "the colour table is skipped";

    // Five-bit channels scale up to 255.
    std::string five = MaskedBitmap(3, 0x7c00, 0);
    // Red now covers five bits: 0x7c00 under this mask is 31, the highest value, and must become
    // 255. With an alpha mask of 0 the pixel comes out opaque.
    Put(five, 40, 0x7c00, 4);
    ASSERT_TRUE(DecodeClipboardBitmap(five, pixels, width, rows));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[3], 255);

    std::string bit_fields_24 = Bitmap(24, 2);
    Put(bit_fields_24, 16, 3, 4);
    EXPECT_FALSE(DecodeClipboardBitmap(bit_fields_24, pixels, width, rows)) << "bit fields need 32 bits a pixel";
}

// The count is patched in after the bytes are built, so no table of that size is there. 257
// entries would need 1028 bytes where 4 follow the header, and 0x40000000 * 4 wraps to 0 in 32
// bits, so the size has to be checked without that wrap.
TEST(ClipboardBitmap, AHostileColourCountIsRefusedNotRead) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, rows = 0;
    for (const uint32_t count : {257u, 0x40000000u, 0xffffffffu}) {
        std::string bytes = MaskedBitmap(3, 0x80102030, 0xff000000);
        Put(bytes, 32, count, 4);
        EXPECT_FALSE(DecodeClipboardBitmap(bytes, pixels, width, rows)) << count;
    }
    std::string past_end = MaskedBitmap(3, 0x80102030, 0xff000000);
    // Two entries would end at 56 + 8 = 64, in a string of 60 bytes.
    Put(past_end, 32, 2, 4);  // the table would end past the bytes' pixel
    EXPECT_FALSE(DecodeClipboardBitmap(past_end, pixels, width, rows));
    std::string tall = Bitmap(32, 2);
    // 8192 top-down rows of 8 bytes need 65536 bytes, and 16 are present.
    Put(tall, 8, static_cast<uint32_t>(-8192), 4);
    EXPECT_FALSE(DecodeClipboardBitmap(tall, pixels, width, rows)) << "rows past the bytes";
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
    // Comparing the whole vectors also checks the pixel count, since w and h are not compared
    // themselves.
    EXPECT_EQ(back, pixels);
}

}  // namespace
