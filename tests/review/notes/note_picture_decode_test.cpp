// Note pictures decoded for the screen: display-referred pictures as they
// are, scene-linear ones sRGB-encoded, big ones shrunk by block averages,
// oversized and damaged bytes refused.
#include "review/notes/note_picture_decode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <webp/encode.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// A picture made by oiiotool from `arguments` (before "-o"), read back as bytes.
std::string Made(const testsupport::TempDir& dir, const std::string& name, std::vector<std::string> arguments) {
    // oiiotool picks the file format from the extension, so the name decides what kind of picture
    // is made.
    const std::string path = (dir.Path() / name).string();
    // The program's name has to come first and the output last, with the caller's steps between
    // them, because oiiotool works through its arguments in order.
    arguments.insert(arguments.begin(), "oiiotool");
    arguments.insert(arguments.end(), {"-o", path});
    EXPECT_EQ(testsupport::RunProgram(arguments), 0) << name;
    return testsupport::ReadWholeFile(path);
}

// A picture of 8 x 4 pixels in one colour with three channels. The value is stored as given,
// without a colour conversion, so 0.5 in an 8-bit file becomes about 128.
std::string Flat(const testsupport::TempDir& dir, const std::string& name, const char* type, const char* value) {
    return Made(dir, name, {"--create", "8x4", "3", "--fill:color=" + std::string(value), "8x4", "-d", type});
}

// The fields start out empty and zero, which is also what a refused decode has to leave behind.
struct Decoded {
    bool ok = false;
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// The kind is a number the caller must know: in these tests 1 is PNG, 2 JPEG, 3 WebP, 4 EXR and 5
// TIFF. The side is the longest one the result may have.
Decoded Decode(const std::string& bytes, int32_t kind, int32_t side) {
    Decoded d;
    d.ok = DecodeNotePicture(bytes, kind, side, d.pixels, d.width, d.height);
    return d;
}

}  // namespace

TEST(NotePictureDecode, LinearPicturesAreSrgbEncodedAndOthersKeptAsTheyAre) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* type;
        int32_t kind;
        int expected;  // the red byte of the first pixel
    };
    // Linear 0.18 is sRGB 0.461 (118); a PNG's or an 8-bit TIFF's 0.5 stays 128.
    for (const Case& c :
         {Case{"grey.exr", "half", 4, 118}, Case{"grey.tif", "float", 5, 118}, Case{"grey8.tif", "uint8", 5, 128},
          Case{"grey.png", "uint8", 1, 128}, Case{"grey.jpg", "uint8", 2, 128}}) {
        // TIFF appears with both meanings, so the sample type and not the kind decides here: 8-bit
        // files get the display value 0.5, float and half files the linear 0.18.
        const bool display = std::string(c.type) == "uint8";
        const Decoded d = Decode(Flat(dir, c.name, c.type, display ? "0.5,0.5,0.5" : "0.18,0.18,0.18"), c.kind, 320);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, 8);
        EXPECT_EQ(d.height, 4);
        // One step of tolerance covers the rounding of half floats and the loss in JPEG.
        EXPECT_NEAR(d.pixels[0], c.expected, 1) << c.name;
        EXPECT_EQ(d.pixels[3], 255) << c.name;
    }
    const Decoded bright = Decode(Flat(dir, "bright.exr", "half", "4,0.0031308,0"), 4, 320);
    ASSERT_TRUE(bright.ok);
    EXPECT_EQ(bright.pixels[0], 255) << "values above 1 saturate";
    EXPECT_EQ(bright.pixels[1], 10) << "the linear toe: 0.0031308 x 12.92 x 255";
    EXPECT_EQ(bright.pixels[2], 0);
    // 0.5 x 255 is 127.5, so the byte is rounded; cutting it off would give 127.
    EXPECT_EQ(ToDisplayByte(0.5f, false), 128);
    EXPECT_EQ(ToDisplayByte(-1.0f, true), 0);
}

// JPEGs go through libjpeg-turbo, which reads every coding a camera or an
// editor writes: an arithmetic-coded one (jpegtran's) is decoded like the
// Huffman-coded picture it was made from.
TEST(NotePictureDecode, JpegIsReadByTheSystemsJpegLibraryWhateverItsCoding) {
    testsupport::TempDir dir;
    // Besides returning the bytes, this leaves grey.jpg in the folder, where jpegtran reads it
    // below.
    const std::string huffman = Flat(dir, "grey.jpg", "uint8", "0.5,0.5,0.5");
    const std::string arithmetic = (dir / "arithmetic.jpg").string();
    // jpegtran recodes the stored coefficients without going through pixels, so both files hold
    // the same picture and may be held to the same values.
    ASSERT_EQ(testsupport::RunProgram({"jpegtran", "-arithmetic", "-outfile", arithmetic, (dir / "grey.jpg").string()}),
              0);
    for (const std::string& bytes : {huffman, testsupport::ReadWholeFile(arithmetic)}) {
        const Decoded d = Decode(bytes, 2, 320);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, 8);
        EXPECT_EQ(d.height, 4);
        EXPECT_NEAR(d.pixels[0], 128, 1);
    }
}

TEST(NotePictureDecode, ShrinksToTheLongestSideWithoutGrowingOrDroppingBelowOne) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* size;
        int32_t kind;
        int32_t width;
        int32_t height;
    };
    // The longer side sets the scale: 4000 to 320 is 12.5, which takes 1000 to 80. 300 x 200
    // already fits and stays. For 1 x 8192 the width would come to 0.04 and is held at 1, and for
    // 1000 x 10 the height of 3.2 becomes 3.
    for (const Case& c : {Case{"wide.png", "4000x1000", 1, 320, 80}, Case{"small.png", "300x200", 1, 300, 200},
                          Case{"tall.tif", "1x8192", 5, 1, 320}, Case{"wide.exr", "1000x10", 4, 320, 3}}) {
        const Decoded d = Decode(Made(dir, c.name, {"--create", c.size, "3", "-d", "uint8"}), c.kind, 320);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, c.width) << c.name;
        EXPECT_EQ(d.height, c.height) << c.name;
        // Four bytes for each pixel, even though these files have three channels.
        EXPECT_EQ(d.pixels.size(), static_cast<size_t>(c.width) * c.height * 4) << c.name;
    }
    // A 2x1 checker of black and white halves averages to mid grey per block.
    const std::string halves =
        Made(dir, "halves.png",
             {"--pattern", "checker:width=2:height=64:color1=0,0,0:color2=1,1,1", "4x64", "3", "-d", "uint8"});
    // Going from 64 to 32 rows makes the blocks 2 x 2, and the checker's columns are also 2 wide.
    // So the first block lies wholly in black and the second wholly in white. Byte 4 is the red of
    // the second pixel; blocks shifted by one column would mix the two colours.
    const Decoded d = Decode(halves, 1, 32);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.pixels[0], 0);
    EXPECT_EQ(d.pixels[4], 255);
}

TEST(NotePictureDecode, TiledAndOffsetFloatPicturesAreReadARowOfTilesAtATime) {
    testsupport::TempDir dir;
    // Left half red, right half blue, over a data window that does not start at 0.
    const std::string tiled =
        Made(dir, "tiled.exr",
             {"--create", "200x130", "4", "--fill:color=1,0,0,1", "100x130+0+0", "--fill:color=0,0,1,0.5",
              "100x130+100+0", "--origin", "+30+40", "-d", "half", "--tile", "64", "64"});
    // 200 x 130 shrinks by two to 100 x 65. With tiles 64 high the rows of tiles start at 0, 64
    // and 128, and the last holds just two lines.
    const Decoded d = Decode(tiled, 4, 100);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 100);
    EXPECT_EQ(d.height, 65);
    const uint8_t* left = &d.pixels[(30 * 100 + 10) * 4];
    const uint8_t* right = &d.pixels[(64 * 100 + 90) * 4];
    EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{255, 0, 0, 255}));
    // Alpha is a share and not light, so it is not sRGB-encoded: 0.5 gives 128, where encoding
    // would give 188.
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{0, 0, 255, 128}));

    const std::string grey_alpha = Made(
        dir, "ga.exr", {"--create", "16x16", "2", "--fill:color=0.5,0.25", "16x16", "--chnames", "Y,A", "-d", "float"});
    const Decoded ga = Decode(grey_alpha, 4, 320);
    ASSERT_TRUE(ga.ok);
    // The single Y channel has to fill red, green and blue alike, and A must still be taken as
    // alpha although it is the second channel.
    EXPECT_EQ(ga.pixels[0], ga.pixels[1]);
    EXPECT_EQ(ga.pixels[1], ga.pixels[2]);
    EXPECT_EQ(ga.pixels[0], ToDisplayByte(0.5f, true));
    EXPECT_EQ(ga.pixels[3], 64);
}

TEST(NotePictureDecode, WebpIsDecodedFromMemoryAndOpaqueWithoutAlpha) {
    const int w = 40, h = 20;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    uint8_t* encoded = nullptr;
    // Lossless encoding allows the exact colour check below. The encoder allocates the output,
    // which must be released with WebPFree, so the bytes are copied into a string first.
    const size_t size = WebPEncodeLosslessRGB(rgb.data(), w, h, w * 3, &encoded);
    ASSERT_GT(size, 0u);
    const std::string bytes(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    const Decoded full = Decode(bytes, 3, 320);
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(full.width, 40);
    EXPECT_EQ(std::vector<int>(full.pixels.begin(), full.pixels.begin() + 4), (std::vector<int>{200, 100, 50, 255}));
    // 40 to 10 is a factor of four, which takes the height from 20 to 5.
    const Decoded small = Decode(bytes, 3, 10);
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.width, 10);
    EXPECT_EQ(small.height, 5);
    EXPECT_FALSE(Decode(bytes.substr(0, bytes.size() / 2), 3, 320).ok) << "a cut WebP";
}

TEST(NotePictureDecode, OversizedDamagedAndUnknownPicturesAreRefused) {
    testsupport::TempDir dir;
    const std::string exr = Flat(dir, "cut.exr", "half", "0.18,0.18,0.18");
    const std::string png = Flat(dir, "cut.png", "uint8", "0.5,0.5,0.5");
    struct Case {
        const char* what;
        std::string bytes;
        int32_t kind;
    };
    // The TIFF is one pixel longer than the 8192 the shrinking test accepts. The tiled EXR has
    // shorter sides than that, but reading one row of its tiles means holding the whole picture.
    // The PNG passed as kind 4 shows that the stated kind is not replaced by what the bytes look
    // like.
    const std::vector<Case> cases = {
        {"a JPEG of 9000 x 10", Made(dir, "long.jpg", {"--create", "9000x10", "3", "-d", "uint8"}), 2},
        {"a TIFF of 8193 x 1", Made(dir, "long.tif", {"--create", "8193x1", "3", "-d", "uint8"}), 5},
        {"an EXR of one 4096 x 4096 tile",
         Made(dir, "one_tile.exr", {"--create", "4096x4096", "4", "-d", "half", "--tile", "4096", "4096"}), 4},
        {"a cut EXR", exr.substr(0, exr.size() / 3), 4},
        {"a cut PNG", png.substr(0, 40), 1},
        {"a PNG named as EXR", png, 4},
        {"kind 0", png, 0},
        {"no bytes", "", 1},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(c.bytes, c.kind, 320);
        EXPECT_FALSE(d.ok) << c.what;
        // A cut file can fail after some rows are read, so the outputs must be empty on every
        // refusal and not hold a partial picture.
        EXPECT_TRUE(d.pixels.empty()) << c.what;
        EXPECT_EQ(d.width, 0) << c.what;
    }
}

// Damaged copies of good pictures of every kind: each either decodes to a
// picture of the size it claims or is refused, never more.
TEST(NotePictureDecode, DamagedBytesOfEveryKindDecodeWithinTheirSizeOrAreRefused) {
    testsupport::TempDir dir;
    std::vector<std::pair<std::string, int32_t>> goods = {
        {Made(dir, "g.png", {"--pattern", "checker:width=3:height=3", "40x30", "4", "-d", "uint8"}), 1},
        {Made(dir, "g.jpg", {"--pattern", "checker:width=3:height=3", "40x30", "3", "-d", "uint8"}), 2},
        {Made(dir, "g.exr",
              {"--pattern", "checker:width=3:height=3", "40x30", "4", "-d", "half", "--tile", "16", "16"}),
         4},
        {Made(dir, "g.tif", {"--pattern", "checker:width=3:height=3", "40x30", "3", "-d", "float"}), 5},
    };
    std::vector<uint8_t> rgb(40 * 30 * 3, 90);
    uint8_t* webp = nullptr;
    const size_t webp_size = WebPEncodeRGB(rgb.data(), 40, 30, 40 * 3, 80.0f, &webp);
    goods.push_back({std::string(reinterpret_cast<const char*>(webp), webp_size), 3});
    WebPFree(webp);
    // A fixed seed gives the same damage on every run, so a failure can be repeated. The sequence
    // runs on from one kind to the next: adding or moving a picture changes the damage done to
    // those after it.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits, which is well defined, and each call returns the new
    // state.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& [good, kind] : goods) {
        // The undamaged picture has to decode first; otherwise the rounds below could all pass by
        // being refused.
        ASSERT_TRUE(Decode(good, kind, 320).ok) << "kind " << kind;
        for (int round = 0; round < 150; ++round) {
            std::string bytes = good;
            const int flips = 1 + static_cast<int>(next() % 8);
            // The right side of the assignment is evaluated first, so the first draw gives the new
            // byte and the second its place. Swapping them would change the whole sequence.
            for (int f = 0; f < flips; ++f) bytes[next() % bytes.size()] = static_cast<char>(next() >> 24);
            // Every fifth round also cuts the file, to between 0 bytes and one less than its full
            // length.
            if (round % 5 == 0) bytes.resize(next() % bytes.size());
            const Decoded d = Decode(bytes, kind, 320);
            if (!d.ok) {
                EXPECT_TRUE(d.pixels.empty());
                continue;
            }
            // Damage to the header can change the size a picture claims, so only the limits and
            // the match between size and pixels are checked, not 40 x 30.
            EXPECT_GE(d.width, 1);
            EXPECT_LE(d.width, 320);
            EXPECT_LE(d.height, 320);
            EXPECT_EQ(d.pixels.size(), static_cast<size_t>(d.width) * d.height * 4) << "kind " << kind;
        }
    }
}
