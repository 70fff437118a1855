// Devanagari on screen drawn as its face shapes it: the draw list's glyphs,
// painted from the font texture, laid beside the shaped word drawn from the
// face file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <stb_truetype.h>

#include "tests/support/ink_shape.h"
#include "tests/support/skip_kind.h"
#include "tests/ui/interface_fonts_context.h"
#include "ui/face_lookup.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/raster_face_chain.h"
#include "ui/shaped_line.h"
#include "ui/shaped_screen_text.h"

namespace {

using testsupport::InkShape;

// The font texture's quads of vertices [from, to) of `list`, painted
// nearest-texel into a picture of `width` x `height` and read as ink.
InkShape PaintedInk(const ImDrawList& list, int from, int to, int width, int height) {
    unsigned char* texels = nullptr;
    int tex_width = 0, tex_height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsAlpha8(&texels, &tex_width, &tex_height);
    std::vector<unsigned char> picture(static_cast<std::size_t>(width) * height, 0);
    for (int v = from; v + 3 < to; v += 4) {
        const ImDrawVert& a = list.VtxBuffer[v];
        const ImDrawVert& b = list.VtxBuffer[v + 2];
        for (int y = static_cast<int>(std::floor(a.pos.y)); y < static_cast<int>(std::ceil(b.pos.y)); ++y)
            for (int x = static_cast<int>(std::floor(a.pos.x)); x < static_cast<int>(std::ceil(b.pos.x)); ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const float u = a.uv.x + (x + 0.5f - a.pos.x) / (b.pos.x - a.pos.x) * (b.uv.x - a.uv.x);
                const float t = a.uv.y + (y + 0.5f - a.pos.y) / (b.pos.y - a.pos.y) * (b.uv.y - a.uv.y);
                const int tx = std::clamp(static_cast<int>(u * tex_width), 0, tex_width - 1);
                const int ty = std::clamp(static_cast<int>(t * tex_height), 0, tex_height - 1);
                unsigned char& at = picture[static_cast<std::size_t>(y) * width + x];
                at = std::max(at, texels[ty * tex_width + tx]);
            }
    }
    return testsupport::ShapeOf(0, 0, width, height,
                                [&](int x, int y) { return picture[static_cast<std::size_t>(y) * width + x] >= 128; });
}

class ShapedScreenTextTest : public testsupport::InterfaceFontsContext {
protected:
    void SetUp() override {
        InterfaceFontsContext::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800.0f, 200.0f);
        io.IniFilename = nullptr;
        LoadInterfaceFontsFrom(context_, 2.0f, DefaultInterfaceFontSources());
        ASSERT_TRUE(BuildInterfaceAtlas(io.Fonts));
    }

    // One frame drawing `word` as a label does; its ink.
    InkShape DrawnInk(const std::string& word) {
        InkShape ink;
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("words", nullptr, ImGuiWindowFlags_NoDecoration);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const int from = list.VtxBuffer.Size;
        ImGui::TextUnformatted(word.c_str());
        ink = PaintedInk(list, from, list.VtxBuffer.Size, 800, 200);
        ImGui::End();
        ImGui::Render();
        return ink;
    }

    // The word shaped in its face at the size the atlas gives that face beside UiFont.
    static InkShape ShapedInk(const CoveringFace& face, const std::string& word) {
        const std::unique_ptr<RasterFace> shaper = RasterFace::Load(face.path, face.index);
        if (!shaper) return {};
        const ImFontConfig& own = *UiFont()->ConfigData;
        stbtt_fontinfo base;
        const auto* data = static_cast<const unsigned char*>(own.FontData);
        stbtt_InitFont(&base, data, stbtt_GetFontOffsetForIndex(data, own.FontNo));
        const float scale = FillInScale(base, stbtt_ScaleForPixelHeight(&base, own.SizePixels), shaper->Info(), true);
        return testsupport::ShapedLineInk(ShapeLine({{shaper.get(), scale}}, word), 48);
    }

    static void ExpectSameInk(const InkShape& drawn, const InkShape& expected) {
        ASSERT_GT(expected.width, 0);
        EXPECT_NEAR(drawn.width, expected.width, 2);
        EXPECT_NEAR(drawn.height, expected.height, 2);
        EXPECT_LT(testsupport::StrayInk(expected, drawn), 0.1) << "strokes of the shaped word missing on screen";
        EXPECT_LT(testsupport::StrayInk(drawn, expected), 0.1) << "strokes on screen the shaped word has not";
    }
};

// The i sign stands before its consonant and न्द is one conjunct with no
// virama shown, from the frame after the word first appears; a theme's
// rebuild of the atlas keeps it so. Drawn one character after another the
// sign stood after its consonant and the virama showed.
TEST_F(ShapedScreenTextTest, DevanagariIsDrawnAsItsFaceShapesIt) {
    const std::optional<CoveringFace> face = FaceCovering(U'\u0939', FaceOutlines::kAny);
    if (!face) SKIP_MISSING() << "no installed face holds Devanagari (fonts-lohit-deva)";
    for (const char* word : {"\u0939\u093F\u0928\u094D\u0926\u0940",  // हिन्दी
                             "\u0915\u093F\u0924\u093E\u092C"}) {     // किताब
        SCOPED_TRACE(word);
        DrawnInk(word);
        EXPECT_TRUE(AddWantedGlyphs(ImGui::GetIO().Fonts)) << "the first frame asks for the word's glyphs";
        ExpectSameInk(DrawnInk(word), ShapedInk(*face, word));
    }

    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    LoadInterfaceFontsFrom(context_, 2.0f, DefaultInterfaceFontSources());
    ASSERT_TRUE(BuildInterfaceAtlas(&atlas));
    const std::string word = "\u0939\u093F\u0928\u094D\u0926\u0940";
    ExpectSameInk(DrawnInk(word), ShapedInk(*face, word));
}

// Letters of other scripts around a shaped word keep their own glyphs, and
// the line is measured at the width it is drawn.
TEST_F(ShapedScreenTextTest, AMixedLineKeepsItsOtherLettersAndIsMeasuredAsDrawn) {
    if (!FaceCovering(U'\u0939', FaceOutlines::kAny)) SKIP_MISSING() << "no installed face holds Devanagari";
    const std::string line = "sh010 \u0939\u093F\u0928\u094D\u0926\u0940 v2";
    EXPECT_TRUE(NeedsShaping(line));
    EXPECT_FALSE(NeedsShaping("sh010 \u05E9\u05DC\u05D5\u05DD \u65E5\u672C v2"))
        << "Hebrew and CJK are set per character";
    DrawnInk(line);
    AddWantedGlyphs(ImGui::GetIO().Fonts);
    const InkShape mixed = DrawnInk(line);
    const InkShape latin = DrawnInk("sh010");
    ASSERT_GT(latin.width, 0);
    EXPECT_EQ(testsupport::StrayInk(latin, testsupport::ShapeOf(0, 0, latin.width, mixed.height,
                                                                [&](int x, int y) { return mixed.At(x, y); })),
              0.0);
    EXPECT_NEAR(UiFont()->CalcTextSizeA(UiFont()->FontSize, FLT_MAX, 0.0f, line.c_str()).x,
                static_cast<float>(mixed.width), 6.0f)
        << "a line is measured at the width it is drawn (its ink short of it by the bearings at its ends)";
}

// Wrapped Devanagari breaks where its words, shaped, stop fitting, and is
// measured as broken so: set letter by letter a word is wider than drawn,
// and a wrap fitted to two shaped words put one on each line.
TEST_F(ShapedScreenTextTest, WrappedShapedTextBreaksByItsShapedWidth) {
    if (!FaceCovering(U'\u0939', FaceOutlines::kAny)) SKIP_MISSING() << "no installed face holds Devanagari";
    const std::string word = "\u0915\u094D\u0937\u093F\u0924\u093F";  // क्षिति
    const std::string two = word + " " + word, three = two + " " + word;
    ImFont& font = *UiFont();
    const float size = font.FontSize;
    DrawnInk(three);
    AddWantedGlyphs(ImGui::GetIO().Fonts);
    const char* rest = nullptr;
    const float letter_by_letter = font.CalcTextSizeA(size, FLT_MAX, 0.0f, two.c_str(), nullptr, &rest).x;
    const float wrap = ShapedTextSize(&font, size, two).x + 1.0f;
    ASSERT_GT(letter_by_letter, wrap) << "the word must be narrower shaped than letter by letter";

    const ImVec2 measured = font.CalcTextSizeA(size, FLT_MAX, wrap, three.c_str());
    EXPECT_FLOAT_EQ(measured.y, 2.0f * size);
    EXPECT_LE(measured.x, wrap);

    ImGui::NewFrame();
    ImGui::Begin("words", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const int from = list.VtxBuffer.Size;
    list.AddText(&font, size, ImVec2(0.0f, 0.0f), IM_COL32_WHITE, three.c_str(), nullptr, wrap);
    float lowest = 0.0f;
    for (int v = from; v < list.VtxBuffer.Size; ++v) lowest = std::max(lowest, list.VtxBuffer[v].pos.y);
    EXPECT_GT(lowest, size) << "the third word starts a second line";
    EXPECT_LT(lowest, 2.0f * size + size * 0.5f) << "no third line";
    ImGui::End();
    ImGui::Render();
}

// A measure is kept for the text it was taken of and given again only for
// that size and wrap: the same words at twice the size are twice as wide,
// and wrapped narrower they take two lines.
TEST_F(ShapedScreenTextTest, AKeptMeasureServesOnlyItsSizeAndWrap) {
    const std::string words = "नमस्ते दुनिया";
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ASSERT_GE(atlas.Fonts.Size, 1);
    const ImFont& font = *atlas.Fonts[0];
    const float size = font.FontSize;
    const ImVec2 once = ShapedTextSize(&font, size, words);
    ASSERT_GT(once.x, 0.0f);
    EXPECT_EQ(ShapedTextSize(&font, size, words).x, once.x) << "measured again alike";
    EXPECT_NEAR(ShapedTextSize(&font, 2.0f * size, words).x, 2.0f * once.x, 1.0f);
    EXPECT_FLOAT_EQ(ShapedTextSize(&font, size, words, once.x * 0.7f).y, 2.0f * size);
    EXPECT_FLOAT_EQ(ShapedTextSize(&font, size, words, once.x + 1.0f).y, size);
}

}  // namespace
