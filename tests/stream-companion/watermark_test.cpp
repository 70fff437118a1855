// The burnt-in session label: its text, its box and what it does to pixels.
#include <gtest/gtest.h>

#include "stream-companion/watermark.h"

namespace watermark_test {

// Pins the label's text, its geometry and its effect on single pixels, using injected clocks so
// that the expected strings and layout counts do not depend on when the test runs. Most cases go
// through Apply, which lays out the box for the picture size and draws into the buffer in place;
// the box getters are read after it.
constexpr std::time_t kMarch1 = 1772373909;  // 2026-03-01 14:05:09 UTC

// Text upper-cases the name, while Name keeps its case and is cut at 48 characters.
TEST(StreamWatermark, TextAndNameCleaning) {
    EXPECT_EQ(Watermarker("Review 12", [] { return kMarch1; }).Text(kMarch1), "REVIEW 12  2026-03-01 14:05:09 UTC");
    EXPECT_EQ(Watermarker(std::string(60, 'a')).Name(), std::string(48, 'a'));
    EXPECT_EQ(Watermarker("caf\xc3\xa9\tx").Name(), "caf??x");
    EXPECT_EQ(Watermarker("   ").Name(), "session");
}

TEST(StreamWatermark, BoxPlacementFollowsThePictureSize) {
    struct Case {
        int64_t w, h, x0, y0, bw, bh;
    };
    // The numbers fit 6 columns a character plus 2, and 11 rows, times the scale: 34 * 6 + 2 =
    // 206, and 618 at scale 3. The margins are 7 on the left and 8 below, so 360 - 11 - 8 = 341.
    const Case cases[] = {
        {1920, 1080, 21, 1023, 618, 33},  // 34 characters at scale 3
        {640, 360, 7, 341, 206, 11},
        {100, 50, 7, 31, 86, 11},  // only 14 characters fit
    };
    for (const Case& c : cases) {
        Watermarker mark("Review 12", [] { return kMarch1; });
        std::vector<unsigned char> picture(static_cast<size_t>(c.w * c.h * 4), 0);
        mark.Apply(picture.data(), picture.size(), c.w, c.h);
        EXPECT_EQ(mark.BoxX(), c.x0) << c.w;
        EXPECT_EQ(mark.BoxY(), c.y0) << c.w;
        EXPECT_EQ(mark.BoxWidth(), c.bw) << c.w;
        EXPECT_EQ(mark.BoxHeight(), c.bh) << c.w;
    }
}

TEST(StreamWatermark, DarkensTheBoxLightensTheLettersAndKeepsAlpha) {
    std::time_t now = kMarch1;
    // The clock reads `now` by reference, so adding a second below moves the label's time on.
    Watermarker mark("A", [&] { return now; });
    std::vector<unsigned char> white(640 * 360 * 4, 255), black(640 * 360 * 4, 0);
    mark.Apply(white.data(), white.size(), 640, 360);
    mark.Apply(black.data(), black.size(), 640, 360);
    EXPECT_EQ(mark.Layouts(), 1u) << "the same second reuses the mask";
    // Four bytes a pixel with alpha last, and rows of 640 pixels without padding.
    auto at = [](const std::vector<unsigned char>& p, int x, int y) { return p.data() + (y * 640 + x) * 4; };
    // The "A" glyph's top row 0E lights columns 1..3 of its cell: box column 1 + 1, box row 1.
    const int lit_x = 7 + 2, lit_y = 341 + 1;
    EXPECT_EQ(at(black, lit_x, lit_y)[0], 176);
    EXPECT_EQ(at(white, lit_x, lit_y)[1], 240);
    EXPECT_EQ(at(white, 7, 341)[2], 127) << "the box outside the letters is halved";
    EXPECT_EQ(at(white, lit_x, lit_y)[3], 255) << "alpha untouched";
    EXPECT_EQ(at(white, 6, 341)[0], 255) << "outside the box nothing changes";
    now += 1;
    mark.Apply(white.data(), white.size(), 640, 360);
    EXPECT_EQ(mark.Layouts(), 2u) << "the next second lays the label out again";
    // One byte short of a full picture: Apply must leave such a buffer wholly unchanged.
    std::vector<unsigned char> short_picture(640 * 360 * 4 - 1, 255);
    mark.Apply(short_picture.data(), short_picture.size(), 640, 360);
    EXPECT_EQ(short_picture[0], 255);
    EXPECT_EQ(std::count(short_picture.begin(), short_picture.end(), 255), static_cast<long>(short_picture.size()));
}

}  // namespace watermark_test
