#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <utility>
#include <string>
#include <thread>

#include "review/annotations/text_coverage.h"
#include "tests/support/skip_kind.h"
#include "ui/font_fallback.h"

namespace {

Stroke Text(int32_t family, bool bold = false) {
    Stroke stroke;
    stroke.type = kStrokeText;
    stroke.text = "Hello";
    stroke.points = {{0.1f, 0.1f, 1.0f}};
    stroke.size = 20.0f;
    stroke.font_idx = family;
    stroke.is_bold = bold;
    return stroke;
}

TEST(TextCoverage, EachFamilyDrawsInItsOwnFaceAndAMissingOneInTheInterfaces) {
    struct Case {
        int32_t family;
        bool bold;
        const char* file;
    };
    for (const Case& c : {Case{1, false, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
                          Case{2, true, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf"},
                          Case{3, false, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
                          Case{4, true, "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"}}) {
        if (!std::filesystem::exists(c.file)) continue;  // a machine without the package
        EXPECT_EQ(TextStrokeFontFile(Text(c.family, c.bold)), c.file);
    }
    // "Default" and numbers past the list draw in the interface's face.
    EXPECT_EQ(TextStrokeFontFile(Text(0)), TextStrokeFontFile(Text(-7)));
    EXPECT_EQ(TextStrokeFontFile(Text(9)), TextStrokeFontFile(Text(4)));
}

TEST(TextCoverage, TheTextIsInkedRightOfItsAnchorAndFacesDiffer) {
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    const CoverageMask sans = RasterizeTextCoverage(Text(1), mapping, whole);
    const CoverageMask mono = RasterizeTextCoverage(Text(3), mapping, whole);
    ASSERT_FALSE(sans.Empty());
    ASSERT_FALSE(mono.Empty());
    const auto ink = [](const CoverageMask& mask) {
        return std::accumulate(mask.values.begin(), mask.values.end(), 0.0f);
    };
    EXPECT_GT(ink(sans), 50.0f);
    EXPECT_NE(ink(sans), ink(mono));
    // A picture clipped away from the text, and a box without text, give nothing.
    EXPECT_TRUE(RasterizeTextCoverage(Text(1), mapping, PixelRect{300, 200, 400, 300}).Empty());
    Stroke empty = Text(1);
    empty.text.clear();
    EXPECT_TRUE(RasterizeTextCoverage(empty, mapping, whole).Empty());
    // A file's longest text at the largest size would cost billions of pixel visits: left out.
    Stroke huge = Text(1);
    huge.text.assign(4096, 'W');
    huge.size = 1000.0f;
    EXPECT_TRUE(
        RasterizeTextCoverage(huge, PictureMapping{0.0f, 0.0f, 4000.0f, 3000.0f}, PixelRect{0, 0, 4000, 3000}).Empty());
}

// An export burns its text notes in on its own worker while screenshots draw
// on the main thread: both reach the faces kept for the run.
TEST(TextCoverage, AnExportWorkerDrawsTextAsTheMainThreadDoes) {
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    const bool on_main = !RasterizeTextCoverage(Text(1), mapping, whole).Empty();
    bool on_worker = false;
    std::thread worker([&] { on_worker = !RasterizeTextCoverage(Text(3), mapping, whole).Empty(); });
    worker.join();
    EXPECT_TRUE(on_main);
    EXPECT_TRUE(on_worker);
}

// Typed by the picture's right edge or foot, the text is inked wholly on the
// picture, as the viewer shows it: moved back, not cut.
TEST(TextCoverage, ATextByTheEdgeIsInkedWhollyOnThePicture) {
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    const auto ink = [](const CoverageMask& mask) {
        return std::accumulate(mask.values.begin(), mask.values.end(), 0.0f);
    };
    const float inside = ink(RasterizeTextCoverage(Text(1), mapping, whole));
    for (const StrokePoint at : {StrokePoint{0.97f, 0.5f, 1.0f}, StrokePoint{0.3f, 0.99f, 1.0f}}) {
        Stroke by_edge = Text(1);
        by_edge.points = {at};
        // Clipped to the picture as every export is: every letter's ink is there.
        EXPECT_NEAR(ink(RasterizeTextCoverage(by_edge, mapping, whole)), inside, inside * 0.02f)
            << at.x << ", " << at.y;
    }
}

// The ink's columns: the first and one past the last column holding ink in
// rows [top, bottom) of the mask, in target pixels.
std::pair<int, int> InkedColumns(const CoverageMask& mask, int top, int bottom) {
    int first = mask.x + mask.w, last = mask.x;
    for (int row = std::max(top - mask.y, 0); row < std::min(bottom - mask.y, mask.h); ++row)
        for (int col = 0; col < mask.w; ++col)
            if (mask.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(mask.w) + col] > 0.25f) {
                first = std::min(first, mask.x + col);
                last = std::max(last, mask.x + col + 1);
            }
    return {first, last};
}

// An export inks a text drawing where the viewer shows it: left-aligned it
// starts at its anchor, centred it is centred on it, right-aligned it ends
// there; each line of a block takes the alignment on its own.
TEST(TextCoverage, TheTextIsInkedByItsAlignmentAroundTheAnchor) {
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    constexpr int kAnchorX = 200;  // 0.5 across
    struct Case {
        int32_t alignment;
        const char* name;
    };
    for (const Case& c : {Case{0, "left"}, Case{1, "centred"}, Case{2, "right"}, Case{3, "justified"}}) {
        Stroke stroke = Text(1);
        stroke.text = "Wide line\nab";
        stroke.points = {{0.5f, 0.3f, 1.0f}};
        stroke.alignment = c.alignment;
        const CoverageMask mask = RasterizeTextCoverage(stroke, mapping, whole);
        ASSERT_FALSE(mask.Empty()) << c.name;
        const float line = 3.0f * StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
        const int top = static_cast<int>(0.3f * 300.0f);
        const auto [first_left, first_right] = InkedColumns(mask, top, top + static_cast<int>(line));
        const auto [second_left, second_right] =
            InkedColumns(mask, top + static_cast<int>(line), top + static_cast<int>(2.0f * line));
        ASSERT_LT(first_left, first_right) << c.name;
        ASSERT_LT(second_left, second_right) << c.name;
        const int tolerance = 3;  // a letter's side bearing
        switch (c.alignment) {
            case 0:
                EXPECT_NEAR(first_left, kAnchorX, tolerance) << c.name;
                EXPECT_NEAR(second_left, kAnchorX, tolerance) << c.name;
                break;
            case 2:
                EXPECT_NEAR(first_right, kAnchorX, tolerance) << c.name;
                EXPECT_NEAR(second_right, kAnchorX, tolerance) << c.name;
                break;
            default:
                EXPECT_NEAR((first_left + first_right) / 2, kAnchorX, tolerance) << c.name;
                EXPECT_NEAR((second_left + second_right) / 2, kAnchorX, tolerance) << c.name;
        }
    }
}

}  // namespace

TEST(TextCoverage, ACharacterTheFaceLacksComesFromTheFallbackFaceOrIsTheBox) {
    const char* liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(liberation)) SKIP_MISSING() << "needs Liberation Sans (fonts-liberation)";
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    const auto ink_of = [&](int32_t family, const char* text) {
        Stroke stroke = Text(family);
        stroke.text = text;
        const CoverageMask mask = RasterizeTextCoverage(stroke, mapping, whole);
        return std::accumulate(mask.values.begin(), mask.values.end(), 0.0f);
    };
    // Liberation Sans has no check mark: it is DejaVu Sans's, as in the default family.
    const float check = ink_of(1, "\xE2\x9C\x93");
    EXPECT_NEAR(check, ink_of(0, "\xE2\x9C\x93"), 0.05f * check);
    // A private-use character no face has is Liberation's own replacement box, a different shape.
    testing::internal::CaptureStdout();
    const float box = ink_of(1, "\xF4\x8F\xBF\xBD");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_GT(box, 10.0f);
    EXPECT_GT(std::abs(box - check), 0.05f * check);
    EXPECT_NE(log.find("missing glyph U+10FFFD"), std::string::npos) << log;
    // Other scripts baked into a drawing come from the faces that have them, not as boxes.
    for (const char* text : {"\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\x82",                 // 日本あ
                             "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",                 // ไทย
                             "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D"}) {  // हिन्
        testing::internal::CaptureStdout();
        EXPECT_GT(ink_of(1, text), 10.0f) << text;
        log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("missing glyph"), std::string::npos) << text << ": " << log;
    }
}

namespace {

// The rows of a drawing's mask inked past half.
int InkedRows(const CoverageMask& mask) {
    int first = -1, last = -1;
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x)
            if (mask.values[static_cast<std::size_t>(y) * mask.w + x] > 0.5f) {
                first = first < 0 ? y : first;
                last = y;
            }
    return first < 0 ? 0 : last - first + 1;
}

}  // namespace

// Baked into a drawing, an ideograph stands over the family's H as 日 stands
// over the CJK face's own H (1.15 in Noto Sans CJK, 1.20 in Droid Sans
// Fallback): the fallback's capitals are as tall as the family's. At the
// family's line height it came out a size smaller beside a sans's letters
// and beside the serif's no taller than its capitals.
TEST(TextCoverage, AnIdeographIsSizedToTheFamilysCapitals) {
    if (CjkFallbackFacePath().empty()) SKIP_MISSING() << "needs a CJK face (fonts-noto-cjk)";
    const PictureMapping mapping{0.0f, 0.0f, 800.0f, 600.0f, false, false};
    const PixelRect whole{0, 0, 800, 600};
    const auto rows_of = [&](int32_t family, const char* text) {
        Stroke stroke = Text(family);
        stroke.text = text;
        stroke.size = 80.0f;
        return InkedRows(RasterizeTextCoverage(stroke, mapping, whole));
    };
    for (const int32_t family : {0, 2}) {  // DejaVu Sans, Liberation Serif
        SCOPED_TRACE(family);
        const int capital = rows_of(family, "H");
        ASSERT_GT(capital, 20);
        const int ideograph = rows_of(family, "\xE6\x97\xA5");  // 日
        EXPECT_GE(ideograph, capital * 1.12);
        EXPECT_LE(ideograph, capital * 1.23);
        // 中 reaches past 日 in the CJK face; the symbol face also has one, a size smaller.
        EXPECT_GE(rows_of(family, "\xE4\xB8\xAD"), ideograph);
    }
}

namespace {

// A text wider than the picture, placed a tenth in, wraps at the right edge:
// every word is inked on the picture (none cut at its edge), just as each
// word drawn alone is.
TEST(TextCoverage, ALongTextByTheRightEdgeKeepsEveryWord) {
    const PictureMapping mapping{0.0f, 0.0f, 640.0f, 360.0f, false, false};
    const PixelRect whole{0, 0, 640, 360};
    const auto ink = [&](const std::string& text) {
        Stroke stroke = Text(1);
        stroke.text = text;
        stroke.size = 40.0f;
        const CoverageMask mask = RasterizeTextCoverage(stroke, mapping, whole);
        return std::accumulate(mask.values.begin(), mask.values.end(), 0.0);
    };
    const std::vector<std::string> words = {"Japanese", "Greek", "Russian"};
    double alone = 0.0;
    for (const std::string& word : words) alone += ink(word);
    ASSERT_GT(alone, 0.0);
    EXPECT_NEAR(ink(words[0] + " " + words[1] + " " + words[2]), alone, 0.01 * alone);
}

}  // namespace

// A drawing's Hebrew and Arabic texts are inked as they are read: as the
// same letters forced left to right in the order they are seen (Arabic in
// its joined presentation forms), pixel for pixel.
TEST(TextCoverage, RightToLeftTextIsInkedAsItIsRead) {
    const PictureMapping mapping{0.0f, 0.0f, 400.0f, 300.0f, false, false};
    const PixelRect whole{0, 0, 400, 300};
    struct Case {
        const char* typed;
        const char* seen;  // between a left-to-right override and its end
    };
    const Case cases[] = {{"שלום", "םולש"}, {"سلام", "\uFEE1\uFEFC\uFEB3"}};
    for (const Case& c : cases) {
        Stroke typed = Text(0), seen = Text(0);
        typed.text = c.typed;
        seen.text = std::string("\u202D") + c.seen + "\u202C";
        const CoverageMask drawn = RasterizeTextCoverage(typed, mapping, whole);
        const CoverageMask expected = RasterizeTextCoverage(seen, mapping, whole);
        ASSERT_FALSE(drawn.Empty()) << c.typed;
        EXPECT_EQ(drawn.w, expected.w) << c.typed;
        EXPECT_TRUE(drawn.values == expected.values) << c.typed;
    }
}
