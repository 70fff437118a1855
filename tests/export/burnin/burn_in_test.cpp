// Burn-in texts, the canvas's drawing and the export watermark's layer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cmath>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>
#include <stb_truetype.h>

#include "export/burnin/burn_in_fonts.h"
#include "ui/font_fallback.h"
#include "export/burnin/burn_in_text.h"
#include "export/burnin/burn_in_canvas.h"
#include "export/burnin/watermark_layer.h"
#include "export/burnin/watermark_record.h"
#include "tests/support/skip_kind.h"

namespace {

using nlohmann::json;

// Status, version and the rest stay at their defaults, which lets the cases below show what an
// empty token leaves behind. Frame 1001 at 24 fps is 41 whole seconds (984 frames) and 17 frames,
// the 00:00:41:17 expected of {tc}.
BurnInValues Values() {
    BurnInValues values;
    values.clip = "sh010";
    values.frame = 1001;
    values.fps = 24.0;
    values.width = 1920;
    values.height = 1080;
    values.range_first = 1001;
    values.range_last = 1100;
    return values;
}

TEST(BurnInText, TokensAndBlanks) {
    struct Case {
        std::string text, expanded;
    };
    // An empty value takes the blanks around it away, and a longer run of blanks shrinks to two:
    // five between {frame} and {fps} come out as two. Names match in either case. An unknown name,
    // an unclosed brace and a brace inside a name all stay as typed, so a typing mistake shows in
    // the picture.
    const Case cases[] = {{"{clip}  {version}", "sh010"},
                          {"{frame}     {fps}", "1001  24"},
                          {"   {status}  ", ""},
                          {"{nope} {FRAME} {tc}", "{nope} 1001 00:00:41:17"},
                          {"a {clip", "a {clip"},
                          {"a} {clip}", "a} sh010"},
                          {"{a{b}", "{a{b}"},
                          {"{range} {resolution}", "1001-1100 1920x1080"}};
    for (const Case& c : cases) EXPECT_EQ(ExpandBurnInTokens(c.text, Values()), c.expanded) << c.text;
    BurnInValues rates = Values();
    // Rates print with up to three decimals and no trailing zeros after the point, while the zero
    // of a whole 120 has to survive.
    for (const auto& [fps, text] :
         std::vector<std::pair<double, std::string>>{{23.976023976, "23.976"}, {0.0, "0"}, {120.0, "120"}}) {
        rates.fps = fps;
        EXPECT_EQ(ExpandBurnInTokens("{fps}", rates), text);
    }
    // Default values hold the empty range 0 to -1, and the second minus sign is the number's own.
    EXPECT_EQ(ExpandBurnInTokens("{range}", BurnInValues{}), "0--1");
    // Adding or removing a token changes this count.
    EXPECT_EQ(BurnInTokenNames().size(), 22u);
}

TEST(BurnInText, TheDecisionWordKeepsItsPlaceForTheIcon) {
    BurnInSpec spec = BurnInSpec::Empty();
    spec.slots[kBurnInBottomCenter] = "{status}";
    spec.slots[kBurnInBottomLeft] = "Shot {clip}: {status}";
    spec.slots[kBurnInTopLeft] = "{clip}";
    BurnInValues values = Values();
    values.status = "Not Approved";
    const auto slots = BurnInSlotTexts(spec, values);
    // The offset says where the decision word starts in the expanded text, not in the template:
    // "Shot sh010: " is 12 characters long, so the word starts at 12. A slot without the word has
    // -1, because 0 is a real place.
    EXPECT_EQ(slots[kBurnInBottomCenter].status_offset, 0);
    EXPECT_EQ(slots[kBurnInBottomCenter].status_kind, 2);
    EXPECT_EQ(slots[kBurnInBottomLeft].status_offset, 12);
    EXPECT_EQ(slots[kBurnInTopLeft].status_offset, -1);
    // Without a decision there is no place for an icon, and the blank that stood before the word
    // is trimmed from the end.
    values.status.clear();
    EXPECT_EQ(BurnInSlotTexts(spec, values)[kBurnInBottomLeft].status_offset, -1);
    EXPECT_EQ(BurnInSlotTexts(spec, values)[kBurnInBottomLeft].text, "Shot sh010:");
}

TEST(BurnInCanvas, BlendingAndClipping) {
    std::vector<float> pixels(4 * 4, 0.0f);
    BurnInCanvas canvas{2, 2, pixels.data()};
    // The starting alpha is not zero, so that the alpha sum is tested too: 0.2 + 0.5 * (1 - 0.2) =
    // 0.6. Red goes from 0 to 0.5 at the same half strength.
    pixels[3] = 0.2f;
    canvas.Blend(0, 0, 1.0f, {1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_FLOAT_EQ(pixels[0], 0.5f);
    EXPECT_FLOAT_EQ(pixels[3], 0.6f);
    // A coverage of 3 counts as 1; unclamped it would push green and alpha past 1. Pixel (1, 1) of
    // a canvas two wide starts at float (1 * 2 + 1) * 4 = 12.
    canvas.Blend(1, 1, 3.0f, {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(pixels[12 + 1], 1.0f);
    EXPECT_FLOAT_EQ(pixels[12 + 3], 1.0f);
    canvas.BlendRect(-5, -5, 50, 50, {0, 0, 0, 1});  // clipped to the 2 by 2 canvas
    // Column 2 is one past the right edge. Without the clip the write would land on float 8, the
    // first pixel of the next row, which is why the red of all four pixels is read below.
    canvas.Blend(2, 0, 1.0f, {1, 1, 1, 1});
    canvas.StampStatusIcon(-100, -100, 10, 1, {1, 1, 1, 1});
    for (float value : {pixels[0], pixels[4], pixels[8], pixels[12]}) EXPECT_FLOAT_EQ(value, 0.0f);
}

// Four floats a pixel, alpha at 0.5 as well. The cast comes first so that the whole product is
// computed as std::size_t and not as int.
std::vector<float> Grey(int width, int height) {
    return std::vector<float>(static_cast<std::size_t>(width) * height * 4, 0.5f);
}

// Counts the pixels in the half-open box x0..x1, y0..y1 whose red has left the 0.5 that Grey()
// fills in. `width` is the row length of the whole buffer, not of the box, and the box must lie
// inside the buffer, as nothing is clipped here. Changes up to 0.05, or in another channel alone,
// do not count.
int ChangedPixels(const std::vector<float>& pixels, int x0, int y0, int x1, int y1, int width) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (std::fabs(pixels[(static_cast<std::size_t>(y) * width + x) * 4] - 0.5f) > 0.05f) ++changed;
    return changed;
}

TEST(BurnInCanvas, BandsCarryTheSlotsAndTheStatusIcon) {
    BurnInFontStore fonts;
    BurnInSpec spec = BurnInSpec::Empty();
    spec.slots[kBurnInBottomCenter] = "{status}";
    BurnInValues values = Values();
    values.status = "Approved";
    std::vector<float> pixels = Grey(400, 300);
    BurnInCanvas canvas{400, 300, pixels.data()};
    ASSERT_TRUE(canvas.DrawBurnIns(spec, values, fonts));
    EXPECT_EQ(ChangedPixels(pixels, 0, 0, 400, 250, 400), 0) << "no top band without top slots";
    // Rows 281 to 299 hold 19 * 400 = 7600 pixels, so over 5000 changed ones mean a band across
    // the width and not just the letters.
    EXPECT_GT(ChangedPixels(pixels, 0, 281, 400, 300, 400), 5000) << "the bottom band";
    // The icon's check mark stands in front of the word, both centred: a white pixel left of the middle.
    int white = 0;
    for (int y = 281; y < 300; ++y)
        for (int x = 150; x < 200; ++x) white += pixels[(static_cast<std::size_t>(y) * 400 + x) * 4 + 1] > 0.9f;
    EXPECT_GT(white, 5);

    // A canvas of no size has nothing to draw and still reports success, as does a spec with no
    // slots. False is thus left for a real failure to draw.
    std::vector<float> empty_frame = Grey(1, 1);
    BurnInCanvas tiny{0, 0, empty_frame.data()};
    EXPECT_TRUE(tiny.DrawBurnIns(spec, values, fonts));
    EXPECT_TRUE(canvas.DrawBurnIns(BurnInSpec::Empty(), values, fonts));
}

// A Hebrew slot is read from the right: its words stand at the right end,
// the decision word with its icon at the left, the word drawn there as it is
// drawn alone.
TEST(BurnInCanvas, ARightToLeftSlotPutsTheDecisionAtItsLeft) {
    BurnInFontStore fonts;
    const std::shared_ptr<BurnInFont> font = fonts.Get(0, false, false);
    if (!font) SKIP_MISSING() << "needs a font found by fontconfig (fonts-dejavu-core)";
    const std::string before = "סטטוס ";
    // The offset counts bytes: five Hebrew letters of two UTF-8 bytes each and a blank make 11,
    // not 6. The last value is the decision's kind, 1 for "Approved", which brings the icon.
    const BurnInSlotText slot{before + "Approved", static_cast<int64_t>(before.size()), 1};
    const float size = 20.0f;
    std::vector<float> drawn = Grey(300, 30), alone = Grey(300, 30);
    BurnInCanvas{300, 30, drawn.data()}.DrawBurnInSlot(*font, slot, 10.0f, 5.0f, size, 0);
    // The same word with offset -1 has no icon and no Hebrew, and gives the picture to compare
    // with.
    BurnInCanvas{300, 30, alone.data()}.DrawBurnInSlot(*font, {"Approved", -1, 0}, 10.0f, 5.0f, size, 0);
    const int word_end = static_cast<int>(std::ceil(10.0f + font->MeasureText("Approved", size)));
    // Makes sure the word really was drawn; two blank pictures would pass the comparison below.
    ASSERT_GT(ChangedPixels(alone, 0, 0, word_end, 30, 300), 50);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < word_end; ++x) {
            // Every pixel from the left edge to the end of the word has to match, so neither the
            // icon nor a Hebrew letter may stand to the left of the decision or run into it.
            const std::size_t i = (static_cast<std::size_t>(y) * 300 + x) * 4;
            ASSERT_NEAR(drawn[i], alone[i], 1e-4f) << x << "," << y;
        }
    // The 30 pixels after the word are left out of the count, so that what stands right beside it
    // cannot pass for the Hebrew text.
    EXPECT_GT(ChangedPixels(drawn, word_end + 30, 0, 300, 30, 300), 50) << "the Hebrew words at the right";
}

TEST(BurnInCanvas, WithoutFontsOneLineIsDrawnAnotherWay) {
    // The store asks this function for candidate paths. The only one it gets does not exist, so
    // Get() returns null and each drawing call below has to cope without a face.
    BurnInFontStore none([](int, bool, bool) { return std::vector<std::string>{"/no/such/font.ttf"}; });
    EXPECT_EQ(none.Get(0, false, false), nullptr);
    std::vector<float> pixels = Grey(640, 360);
    BurnInCanvas canvas{640, 360, pixels.data()};
    EXPECT_FALSE(canvas.DrawBurnInBands(BurnInSpec{}, Values(), none));
    canvas.DrawBurnIns(BurnInSpec{}, Values(), none);  // OpenImageIO's renderer may lack its own font too
    ExportWatermarkLayer layer;
    ExportWatermark mark;
    // A text that cannot be drawn has to be reported, while an empty one asks for nothing and
    // succeeds even without a font.
    EXPECT_FALSE(RenderExportWatermarkLayer("CONFIDENTIAL", mark, 640, 360, none, layer));
    EXPECT_TRUE(RenderExportWatermarkLayer("", mark, 640, 360, none, layer)) << "an empty text is no failure";
}

TEST(WatermarkLayer, PlacesAndCompositing) {
    const auto corner = WatermarkAnchors(1920, 1080, 300.0f, 32.4f, 8);
    ASSERT_EQ(corner.size(), 1u);
    // The margin is 32 pixels and places are rounded to whole pixels: 1080 - 32.4 - 32 = 1015.6
    // gives 1016. In the centre (1080 - 32.4) / 2 = 523.8 gives 524.
    EXPECT_FLOAT_EQ(corner[0].y, 1016.0f);
    EXPECT_FLOAT_EQ(corner[0].x + corner[0].width, 1920.0f - 32.0f);
    EXPECT_FLOAT_EQ(WatermarkAnchors(1920, 1080, 300.0f, 32.4f, 4)[0].y, 524.0f);
    const auto tiles = WatermarkAnchors(1920, 1080, 300.0f, 32.4f, 9);
    // Collects one y for each row of tiles. Comparing with the last one alone is enough because
    // the tiles come row by row.
    std::vector<float> rows;
    for (const WatermarkBox& box : tiles)
        if (rows.empty() || rows.back() != box.y) rows.push_back(box.y);
    // The rows match 32.4, 129.6, 226.8 and 324.0 rounded, three text heights (97.2) apart. Adding
    // up steps already rounded to 97 would drift to 129 and 226.
    EXPECT_EQ(std::vector<float>(rows.begin(), rows.begin() + 4), (std::vector<float>{32, 130, 227, 324}));
    // A text without width gets no places at all.
    EXPECT_TRUE(WatermarkAnchors(1920, 1080, 0.0f, 32.4f, 8).empty());

    BurnInFontStore fonts;
    ExportWatermark mark;
    // The size is a percentage of the frame's height, so on this frame of 100 rows a percent is a
    // pixel.
    mark.size = 50.0f;  // drawn as 20 %
    ExportWatermarkLayer layer;
    ASSERT_TRUE(RenderExportWatermarkLayer("WM", mark, 400, 100, fonts, layer));
    EXPECT_FLOAT_EQ(layer.pixel_size, 20.0f);
    mark.size = 0.5f;
    ASSERT_TRUE(RenderExportWatermarkLayer("WM", mark, 400, 100, fonts, layer));
    EXPECT_FLOAT_EQ(layer.pixel_size, 6.0f) << "never below 6 pixels";
    // Back to a size within the limits; this is the layer that the compositing below uses.
    mark.size = 10.0f;
    ASSERT_TRUE(RenderExportWatermarkLayer("WM", mark, 400, 100, fonts, layer));
    ASSERT_FALSE(layer.stamps.empty());

    std::vector<float> faint = Grey(400, 100), full = Grey(400, 100), other = Grey(200, 100);
    // Opacity is held to 10 to 100. White at 10 % over 0.5 gives 0.5 + 0.1 * 0.5 = 0.55, the value
    // expected below; taken as 5 % it would be 0.525, outside the tolerance.
    CompositeWatermarkLayer(faint.data(), 400, 100, layer, 5);   // as 10 %
    CompositeWatermarkLayer(full.data(), 400, 100, layer, 150);  // as 100 %
    CompositeWatermarkLayer(other.data(), 200, 100, layer, 100);
    float brightest_faint = 0, brightest_full = 0;
    // Steps from red to red, four floats at a time. The brightest pixel is one the text covers
    // fully, so soft letter edges do not matter.
    for (std::size_t i = 0; i < full.size(); i += 4) {
        brightest_faint = std::max(brightest_faint, faint[i]);
        brightest_full = std::max(brightest_full, full[i]);
    }
    EXPECT_NEAR(brightest_faint, 0.55f, 0.02f);
    EXPECT_GT(brightest_full, 0.95f);
    EXPECT_EQ(ChangedPixels(other, 0, 0, 200, 100, 200), 0) << "a layer of another size composites nothing";
}

TEST(WatermarkRecord, JsonAndPositionNames) {
    ExportWatermark mark;
    EXPECT_TRUE(ExportWatermarkFromJson(true, mark).empty());
    EXPECT_TRUE(mark.enabled);
    // The previous read switched the mark on; starting afresh keeps its values out of this case.
    mark = {};
    // One bad key does not stop the others from being taken over. The messages follow the order of
    // the keys in the JSON object, which nlohmann::json sorts: aa, size, zz, although zz was
    // written first.
    EXPECT_EQ(ExportWatermarkFromJson(json{{"enabled", false},
                                           {"position", "TOP_CENTRE"},
                                           {"opacity", 55.5},
                                           {"size", "big"},
                                           {"zz", 1},
                                           {"aa", 2}},
                                      mark),
              (std::vector<std::string>{"watermark: unknown key 'aa'", "watermark.size: a percentage of the height",
                                        "watermark: unknown key 'zz'"}));
    EXPECT_FALSE(mark.enabled);
    EXPECT_EQ(mark.position, 1);
    // 55.5 is rounded to the nearest whole percent.
    EXPECT_EQ(mark.opacity, 56);
    EXPECT_EQ(ExportWatermarkFromJson(json{{"position", "middle"}}, mark).size(), 1u);
    // A refused name leaves the position as it was.
    EXPECT_EQ(mark.position, 1);
    EXPECT_EQ(ExportWatermarkFromJson(json::array(), mark),
              (std::vector<std::string>{"watermark: true/false or an object (text, position, opacity, size)"}));
    // No position has the number 12, and it is written as bottom_right. Reading is stricter: a
    // single blank after a name makes it unknown.
    mark.position = 12;
    EXPECT_EQ(ExportWatermarkToJson(mark)["position"], "bottom_right");
    EXPECT_EQ(WatermarkPositionFromName("tile"), 9);
    EXPECT_FALSE(WatermarkPositionFromName("top_centre ").has_value());
    // The token is found in any case, but only with its closing brace.
    EXPECT_TRUE(WatermarkUsesRecipient("for {Recipient}"));
    EXPECT_FALSE(WatermarkUsesRecipient("for {recipient"));
}

// The top of a face file's capital H in font units.
int CapitalUnits(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    int x0 = 0, y0 = 0, x1 = 0, top = 0;
    // The emptiness test has to come first, since stb_truetype reads the header without knowing
    // the buffer's length. A missing file also ends here, as no bytes, and gives 0.
    if (bytes.empty() || stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) == 0)
        return 0;
    // Font units run upwards from the baseline, so the box's upper y is the height of the capital.
    // `info` points into `bytes`, which must live until this call is done.
    stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &top);
    return top;
}

// The scale the face file `reference` draws at beside `font` (the face file
// `path`) at `pixels` when its capitals stand as tall as the face's.
float CapitalMatchedScale(const BurnInFont& font, const std::string& path, const std::string& reference, float pixels) {
    const int reference_capital = CapitalUnits(reference);
    // With capitals of 1400 units in the face and 700 in the reference, a face scale of 0.02
    // becomes 0.04, and both capitals stand 28 pixels tall. A reference without a measurable H
    // gives 0 instead of a division by zero.
    return reference_capital > 0 ? font.Scale(pixels) * CapitalUnits(path) / reference_capital : 0.0f;
}

}  // namespace

TEST(BurnInFonts, ACharacterTheFaceLacksIsDrawnFromTheFallbackFace) {
    const std::string liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(liberation) || !std::filesystem::exists(dejavu))
        SKIP_MISSING() << "needs Liberation Sans and DejaVu Sans (fonts-liberation, fonts-dejavu-core)";
    // Whatever is asked for, the store is offered Liberation Sans alone, so a check mark from
    // DejaVu Sans can only come through the font's own fallback.
    BurnInFontStore store([&](int, bool, bool) { return std::vector<std::string>{liberation}; });
    const std::shared_ptr<BurnInFont> font = store.Get(0, false, false);
    const std::shared_ptr<BurnInFont> reference = BurnInFont::Load(dejavu);
    ASSERT_TRUE(font && reference);
    const float pixels = 40.0f;
    // The check mark as DejaVu Sans draws it with its capitals as tall as the face's.
    const float matched = CapitalMatchedScale(*font, liberation, dejavu, pixels);
    // The caller passes the face's own scale; turning it into the fallback face's scale is the
    // font's work.
    const BurnInFont::Glyph check = font->Render(U'\u2713', font->Scale(pixels), 0.0f);
    const BurnInFont::Glyph expected = reference->Render(U'\u2713', matched, 0.0f);
    EXPECT_EQ(check.width, expected.width);
    EXPECT_EQ(check.height, expected.height);
    // The reference's height at which its scale is the matched one.
    const float matched_pixels = pixels * matched / reference->Scale(pixels);
    EXPECT_NEAR(font->MeasureText("\u2713", pixels), reference->MeasureText("\u2713", matched_pixels), 0.01f);
    // Latin letters stay the face's own.
    EXPECT_NE(font->MeasureText("Wm", pixels), reference->MeasureText("Wm", pixels));
}

// What a user types in another script comes from the face that has the
// script, not as boxes, its capitals as tall as the face's so that a line
// mixing scripts reads as one size (at the face's line height a CJK face's
// letters came out a size smaller).
TEST(BurnInFonts, OtherScriptsComeFromTheFaceThatHasThem) {
    const std::string liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    if (!std::filesystem::exists(liberation)) SKIP_MISSING() << "needs Liberation Sans (fonts-liberation)";
    struct Script {
        const char* name;
        std::string face;
        // Each code point is rendered by itself, so vowel signs are compared as single glyphs and
        // not as joined syllables.
        std::u32string letters;
    };
    const Script scripts[] = {
        {"Japanese and Chinese (fonts-noto-cjk)", CjkFallbackFacePath(),
         U"\u65E5\u672C\u8A9E\u4E2D\u6587"},                                  // 日本語中文
        {"Korean (fonts-noto-cjk)", CjkFallbackFacePath(), U"\uD55C\uAD6D"},  // 한국
        {"Thai (fonts-tlwg-loma-ttf)", "/usr/share/fonts/truetype/tlwg/Loma.ttf", U"\u0E44\u0E17\u0E22"},  // ไทย
        {"Devanagari (fonts-lohit-deva)", "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
         U"\u0939\u093F\u0928\u0926"},  // ह ि न द
    };
    BurnInFontStore store([&](int, bool, bool) { return std::vector<std::string>{liberation}; });
    const std::shared_ptr<BurnInFont> font = store.Get(0, false, false);
    ASSERT_TRUE(font);
    const float pixels = 40.0f;
    for (const Script& script : scripts) {
        const std::shared_ptr<BurnInFont> reference = BurnInFont::Load(script.face);
        if (!reference) SKIP_MISSING() << "needs a face for " << script.name;
        // Worked out anew for each script, because the capitals of each face have their own height
        // in font units.
        const float matched = CapitalMatchedScale(*font, liberation, script.face, pixels);
        for (const char32_t c : script.letters) {
            const BurnInFont::Glyph drawn = font->Render(c, font->Scale(pixels), 0.0f);
            const BurnInFont::Glyph expected = reference->Render(c, matched, 0.0f);
            EXPECT_EQ(drawn.width, expected.width) << script.name << " U+" << std::hex << static_cast<uint32_t>(c);
            // Comparing inside EXPECT_TRUE keeps the bitmaps out of the failure message, which
            // names the script and the code point instead.
            EXPECT_TRUE(drawn.coverage == expected.coverage)
                << script.name << " U+" << std::hex << static_cast<uint32_t>(c);
        }
    }
}
