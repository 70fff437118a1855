/*
 * Checks how a dark icon is made to read on a light theme, from pixels to drawing. The first tests
 * work on plain RGBA byte vectors: filling clear texels, inverting colour, and splitting an icon
 * into a white silhouette and a white detail layer. The fixture tests swap the texture read and
 * upload for counting functions, so caching can be checked with no GL context, and the drawing
 * test inspects the vertices and commands left in an ImGui draw list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <imgui.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/icon_layers.h"
#include "ui/toolkit/texture_texels.h"

namespace {

// A w x h picture with every pixel grey `g` at alpha `a`.
std::vector<uint8_t> Grey(int count, uint8_t g, uint8_t a = 255) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < count; ++i) rgba.insert(rgba.end(), {g, g, g, a});
    return rgba;
}

void SetPixel(std::vector<uint8_t>& rgba, int index, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rgba[static_cast<std::size_t>(index) * 4 + 0] = r;
    rgba[static_cast<std::size_t>(index) * 4 + 1] = g;
    rgba[static_cast<std::size_t>(index) * 4 + 2] = b;
    rgba[static_cast<std::size_t>(index) * 4 + 3] = a;
}

uint8_t AlphaAt(const std::vector<uint8_t>& rgba, int index) { return rgba[static_cast<std::size_t>(index) * 4 + 3]; }

}  // namespace

TEST(FillTransparentTexels, TransparentPixelsTakeTheirOpaqueNeighboursMeanOrGrey) {
    // 4 x 1: two pixels that count, then two transparent ones.
    std::vector<uint8_t> row = {10, 20, 30, 255, 21, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    // Alpha 1 is enough for a pixel to count, so the third pixel takes 21, 0, 0 from the second.
    // The fourth has just the third beside it, which is still clear although it now has a colour,
    // so it gets the fallback 59: filled colour does not spread from one clear pixel to the next.
    FillTransparentTexels(row, 4, 1, 59);
    EXPECT_EQ(row, (std::vector<uint8_t>{10, 20, 30, 255, 21, 0, 0, 1, 21, 0, 0, 0, 59, 59, 59, 0}));

    // Diagonals are neighbours too: the one opaque centre colours the corners as well as the
    // sides.
    std::vector<uint8_t> square = Grey(9, 0, 0);
    SetPixel(square, 4, 90, 60, 30, 255);
    SetPixel(square, 0, 0, 0, 0, 0);
    FillTransparentTexels(square, 3, 3, 59);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_EQ(square[static_cast<std::size_t>(i) * 4], 90) << i;
        EXPECT_EQ(AlphaAt(square, i), 0) << i;
    }

    std::vector<uint8_t> empty = Grey(4, 200, 0);
    FillTransparentTexels(empty, 2, 2, 59);
    EXPECT_EQ(empty, Grey(4, 59, 0));

    // Three pixels are 12 bytes where 2 x 2 needs 16; such a buffer is left as it was.
    std::vector<uint8_t> short_buffer = Grey(3, 200, 0);
    FillTransparentTexels(short_buffer, 2, 2, 59);
    EXPECT_EQ(short_buffer, Grey(3, 200, 0));
}

TEST(InvertRgb, KeepsAlpha) {
    std::vector<uint8_t> rgba = {0, 100, 255, 7};
    InvertRgb(rgba);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 155, 0, 7}));
}

TEST(DeriveIconLayers, RefusesIconsThatAreNotMostlyDarkWithMarkings) {
    struct Case {
        const char* why;
        std::vector<uint8_t> rgba;
        int width, height;
    };
    // Alpha 199 does not count as opaque, which leaves 49 opaque pixels of 100, one short of half.
    std::vector<uint8_t> half_clear = Grey(100, 20);
    for (int i = 0; i < 51; ++i) SetPixel(half_clear, i, 255, 255, 255, 199);
    // The ten black pixels are 100 luma steps from the grey and make up 10 %, so the markings
    // would do; the refusal has to come from the dominant luma.
    std::vector<uint8_t> light = Grey(100, 100);
    for (int i = 0; i < 10; ++i) SetPixel(light, i, 0, 0, 0, 255);
    std::vector<uint8_t> one_percent = Grey(100, 20);
    SetPixel(one_percent, 0, 255, 255, 255, 255);
    std::vector<uint8_t> near_only = Grey(100, 20);
    for (int i = 0; i < 30; ++i) SetPixel(near_only, i, 84, 84, 84, 255);  // 64 away is not far
    const Case cases[] = {
        {"no pixels", {}, 0, 0},
        {"no width", Grey(4, 20), 0, 4},
        {"buffer shorter than the size", Grey(3, 20), 2, 2},
        {"fewer than half opaque", half_clear, 10, 10},
        {"dominant luma not dark", light, 10, 10},
        {"one colour", Grey(100, 20), 10, 10},
        {"under 2 % markings", one_percent, 10, 10},
        {"markings too close to the dominant", near_only, 10, 10},
    };
    for (const Case& c : cases) EXPECT_FALSE(DeriveIconLayers(c.rgba, c.width, c.height).accepted) << c.why;
}

// Grey 20 fills most of the picture and is the dominant luma. A pixel's detail alpha is its
// distance from that luma, scaled by the room on its side: 255 - 20 = 235 for lighter pixels, 20
// for darker ones. Half the divisor is added before the whole-number division, to round to
// nearest.
TEST(DeriveIconLayers, SilhouetteAndDetailOfADarkIcon) {
    std::vector<uint8_t> icon = Grey(100, 20);
    SetPixel(icon, 0, 255, 255, 255, 255);
    SetPixel(icon, 1, 10, 10, 10, 255);
    SetPixel(icon, 2, 20, 20, 20, 100);                             // translucent: not counted, kept in the silhouette
    SetPixel(icon, 3, 0, 255, 0, 255);                              // luma 150
    // The markings are pixels 0 and 3, at distances 235 and 130, and 2 / 99 is just over the 2 %
    // needed. Pixel 1 is 10 away, too near to help acceptance, yet it still gets a detail alpha.
    const IconLayerPixels layers = DeriveIconLayers(icon, 10, 10);  // 2 of 99 opaque pixels far
    ASSERT_TRUE(layers.accepted);
    ASSERT_EQ(layers.silhouette.size(), 400u);
    ASSERT_EQ(layers.detail.size(), 400u);
    for (int i = 0; i < 100; ++i) {
        // Both layers are white whatever the icon's colours, so the colour given when drawing is
        // the colour seen.
        EXPECT_EQ(layers.silhouette[static_cast<std::size_t>(i) * 4], 255);
        EXPECT_EQ(layers.detail[static_cast<std::size_t>(i) * 4 + 1], 255);
    }
    EXPECT_EQ(AlphaAt(layers.silhouette, 2), 100);
    EXPECT_EQ(AlphaAt(layers.detail, 0), 255);  // (235 x 255 + 117) / 235 capped
    EXPECT_EQ(AlphaAt(layers.detail, 1), 128);  // (10 x 255 + 10) / 20
    EXPECT_EQ(AlphaAt(layers.detail, 2), 0);
    EXPECT_EQ(AlphaAt(layers.detail, 3), 141);  // (130 x 255 + 117) / 235
    EXPECT_EQ(AlphaAt(layers.detail, 50), 0);
}

// Of 200 pixels, 100 are opaque, split evenly between luma 10 and 90. Pixel 60 is measured from
// 10, with the room 255 - 10 = 245; had 90 won the tie, its alpha would be 0.
TEST(DeriveIconLayers, ATieGoesToTheLowerLumaAndHalfOpaqueIsEnough) {
    std::vector<uint8_t> icon = Grey(200, 0, 0);
    for (int i = 0; i < 50; ++i) SetPixel(icon, i, 10, 10, 10, 255);
    for (int i = 50; i < 100; ++i) SetPixel(icon, i, 90, 90, 90, 255);
    const IconLayerPixels layers = DeriveIconLayers(icon, 20, 10);
    ASSERT_TRUE(layers.accepted);
    EXPECT_EQ(AlphaAt(layers.detail, 10), 0);
    EXPECT_EQ(AlphaAt(layers.detail, 60), 83);  // (80 x 255 + 122) / 245 against a dominant luma of 10
}

// Scripts the texture read and the upload behind ThemedIconLayers. Both functions capture `this`,
// so TearDown replaces them before the counters they use are destroyed.
class ThemedIconLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::SetIconLayerGlForTest(
            [this](uint32_t texture, int& width, int& height, std::vector<uint8_t>& rgba) {
                ++reads_;
                if (texture == kUnreadable) return false;
                width = 10;
                height = 10;
                rgba = Grey(100, 20);
                // Two white pixels of 100 are enough markings to be accepted; without them kPlain
                // stays one colour and is refused.
                if (texture != kPlain) {
                    SetPixel(rgba, 0, 255, 255, 255, 255);
                    SetPixel(rgba, 1, 255, 255, 255, 255);
                }
                return true;
            },
            [this](const std::vector<uint8_t>&, int, int) { return ++uploads_ + 500u; });
    }
    void TearDown() override {
        detail::SetIconLayerGlForTest({}, {});
        detail::ResetThemeForTest();
    }
    static constexpr uint32_t kUnreadable = 7;
    static constexpr uint32_t kPlain = 8;
    int reads_ = 0;
    // Uploads are named from 501 up in call order, so the silhouette and the detail can be told
    // apart.
    uint32_t uploads_ = 0;
};

// Texture 0 is answered without a read. The other three names are asked for twice but read once
// each, so a refusal or a failed read is remembered just as a success is. The two uploads are the
// two layers of texture 3.
TEST_F(ThemedIconLayersTest, DerivesOnceAndKeepsRefusalsToo) {
    EXPECT_EQ(ThemedIconLayers(0), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(reads_, 0);
    EXPECT_EQ(ThemedIconLayers(3), (std::pair<uint32_t, uint32_t>{501, 502}));
    EXPECT_EQ(ThemedIconLayers(3), (std::pair<uint32_t, uint32_t>{501, 502}));
    EXPECT_EQ(ThemedIconLayers(kPlain), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(ThemedIconLayers(kPlain), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(ThemedIconLayers(kUnreadable), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(ThemedIconLayers(kUnreadable), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(reads_, 3);
    EXPECT_EQ(uploads_, 2u);
}

TEST_F(ThemedIconLayersTest, TheLightThemeDrawsSilhouettesThenTheDetail) {
    struct Drawn {
        std::vector<ImTextureID> textures;
        std::vector<uint32_t> colours;  // of the first vertex of each picture
    };
    const auto draw = [](const std::function<void(ImDrawList*)>& body) {
        Drawn drawn;
        testsupport::HeadlessFrames frames;
        frames.Step(ImVec2(0.0f, 0.0f), false, [&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int first_vertex = list->VtxBuffer.Size;
            body(list);
            for (int i = first_vertex; i < list->VtxBuffer.Size; i += 4)
                drawn.colours.push_back(list->VtxBuffer[i].col);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // Empty commands and those using the font atlas are not pictures. ImGui joins
                // neighbouring draws of the same texture into one command, so `textures` can be
                // shorter than `colours`.
                if (cmd.ElemCount > 0 && cmd.TextureId != ImGui::GetIO().Fonts->TexID)
                    drawn.textures.push_back(cmd.TextureId);
            }
        });
        return drawn;
    };
    const auto id = [](uintptr_t texture) { return reinterpret_cast<ImTextureID>(texture); };
    const TextureInfo icon{3, 10, 10};
    const ImVec2 a(10.0f, 10.0f), b(30.0f, 30.0f);

    SetActiveThemeId(kThemeDark);
    ASSERT_TRUE(IsLightGlyphColour(CurrentThemePalette().packed[17]));
    Drawn dark =
        draw([&](ImDrawList* list) { AddThemedImage(list, icon, a, b, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u); });
    EXPECT_EQ(dark.textures, std::vector<ImTextureID>{id(3)});
    EXPECT_EQ(dark.colours, std::vector<uint32_t>{0xFF0000FFu});
    EXPECT_EQ(reads_, 0);  // no layers are derived for the dark theme

    SetActiveThemeId(kThemeLight);
    ASSERT_FALSE(IsLightGlyphColour(CurrentThemePalette().packed[17]));
    Drawn light =
        draw([&](ImDrawList* list) { AddThemedImage(list, icon, a, b, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u); });
    // Two textures but three colours: the silhouette is drawn twice in a row, in the sixth
    // argument and then the seventh, and shares one command. The detail comes last, on top, in the
    // fifth.
    EXPECT_EQ(light.textures, (std::vector<ImTextureID>{id(501), id(502)}));
    EXPECT_EQ(light.colours, (std::vector<uint32_t>{0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu}));

    // Opaque colours: the draw list drops pictures tinted fully transparent.
    const uint32_t tint = 0xFF000001u, surface = 0xFF000002u, wash = 0xFF000003u;
    Drawn no_second = draw([&](ImDrawList* list) { AddThemedImage(list, icon, a, b, tint, surface, 0u); });
    EXPECT_EQ(no_second.colours, (std::vector<uint32_t>{surface, tint}));

    const TextureInfo plain{kPlain, 10, 10};
    // kPlain has no layers, so the icon itself is drawn once in the tint, and the other two
    // colours go unused even in the light theme.
    Drawn unlayered = draw([&](ImDrawList* list) { AddThemedImage(list, plain, a, b, tint, surface, wash); });
    EXPECT_EQ(unlayered.textures, std::vector<ImTextureID>{id(kPlain)});
    EXPECT_EQ(unlayered.colours, std::vector<uint32_t>{tint});

    const ThemePalette& palette = CurrentThemePalette();
    // The flag picks the palette colours: true adds a second silhouette in entry 15 and draws the
    // detail in the accent, while false has no second silhouette and draws the detail in entry 17.
    Drawn accented = draw([&](ImDrawList* list) { AddThemedImageTinted(list, icon, a, b, true); });
    EXPECT_EQ(accented.colours,
              (std::vector<uint32_t>{palette.packed[90], palette.packed[15], palette.packed[kThemeAccent]}));
    Drawn quiet = draw([&](ImDrawList* list) { AddThemedImageTinted(list, icon, a, b, false); });
    EXPECT_EQ(quiet.colours, (std::vector<uint32_t>{palette.packed[90], palette.packed[17]}));
}

// The channel weights add up to 1000, so grey 128 scores 128000 and counts as light. One step less
// red loses its weight of 299, and 127701 is already not light.
TEST(IsLightGlyphColour, ThresholdOnWeightedChannels) {
    EXPECT_TRUE(IsLightGlyphColour(IM_COL32(128, 128, 128, 255)));   // 128000
    EXPECT_FALSE(IsLightGlyphColour(IM_COL32(127, 128, 128, 255)));  // 127701
    EXPECT_FALSE(IsLightGlyphColour(IM_COL32(0x23, 0x27, 0x2C, 255)));
}
