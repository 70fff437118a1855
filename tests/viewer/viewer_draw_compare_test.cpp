// A/B compare, orientation and the clipping marks of the viewer picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw.h"

namespace viewer_draw_compare_test {

using viewertest::Rgba;

// These serve as picture colours and as expected results, so each has an alpha of 1: the
// comparisons below check alpha too.
constexpr Rgba kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Rgba kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Rgba kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The tolerance is absolute, about half an 8-bit step, and alpha counts like a colour. A pixel
// with the right colour and an alpha of 0.5 is therefore not a match.
bool NearWithAlpha(const Rgba& a, const Rgba& b) {
    for (int c = 0; c < 4; ++c) {
        if (std::fabs(a[c] - b[c]) > 2e-3f) return false;
    }
    return true;
}

// One letter per pixel, rows top first: 'A' for A's colour, 'B' for B's, '?' otherwise.
std::string Letters(const std::vector<Rgba>& pixels, int width, const Rgba& a, const Rgba& b) {
    std::string out;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The slash goes before the first pixel of each row but the top one, so a 4x4 picture
        // reads "AABB/AABB/AABB/AABB" with none at the end.
        if (i > 0 && i % width == 0) out += '/';
        // A is tried first: where the two colours lie within the tolerance of each other, the
        // letter is 'A'.
        out += NearWithAlpha(pixels[i], a) ? 'A' : NearWithAlpha(pixels[i], b) ? 'B' : '?';
    }
    return out;
}

class ViewerCompare : public ::testing::Test {
protected:
    void SetUp() override {
        // This stays first, as what follows needs a GL context. After a skip googletest still runs
        // TearDown, which then finds no pictures to delete.
        SKIP_WITHOUT_GL();
        state_.program = viewertest::ViewerProgram();
        ASSERT_NE(state_.program, 0u);
        // Both tracks are read and shown in the same linear space, so an ungraded pixel comes out
        // with the numbers that were put in and can be compared directly.
        for (GradingParams* g : {&state_.grade_a, &state_.grade_b}) {
            g->input_space = kInputLinearAcescg;
            g->display_space = kDisplayLinearAcescg;
        }
    }
    void TearDown() override {
        for (uint32_t texture : pictures_) viewertest::DeletePicture(texture);
    }
    // The fixture owns the texture: the name stays valid until TearDown, so a test can draw it
    // repeatedly and must not delete it.
    uint32_t Picture(int width, int height, const std::vector<Rgba>& pixels) {
        pictures_.push_back(viewertest::MakeFloatPicture(width, height, pixels));
        return pictures_.back();
    }
    uint32_t Plain(const Rgba& colour, int width = 4, int height = 4) {
        return Picture(width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour));
    }
    // Draws with whatever state_ and switches_ hold at the time, so tests set those first. Width
    // and height are the size of the drawn result, and the tests pass the picture's own size to
    // get one pixel for each texel.
    std::vector<Rgba> Draw(uint32_t texture_a, int width = 4, int height = 4) {
        return viewertest::DrawViewer(state_, switches_, texture_a, width, height);
    }
    // A red and B blue over a 4x4 picture, compared.
    std::string WipeLetters(float position, float angle) {
        state_.ab_compare = 1;
        state_.texture_b = Plain(kBlue);
        state_.wipe_position = position;
        state_.wipe_angle_deg = angle;
        return Letters(Draw(Plain(kRed)), 4, kRed, kBlue);
    }

    // A 2x2x2 view LUT that moves every colour: red to 0.2..0.8, green to
    // 0.1..0.9, blue to 0.3..0.8.
    static uint32_t ViewLut() {
        std::vector<float> entries;
        // Red is the innermost loop because glTexImage3D takes x first, then y, then z. The third
        // entry, for example, is r 0, g 1, b 0 and holds 0.2, 0.9, 0.3.
        for (int b = 0; b < 2; ++b)
            for (int g = 0; g < 2; ++g)
                for (int r = 0; r < 2; ++r)
                    entries.insert(entries.end(), {0.2f + 0.6f * r, 0.1f + 0.8f * g, 0.3f + 0.5f * b});
        const GlFunctions& gl = Gl();
        uint32_t lut = 0;
        gl.glGenTextures(1, &lut);
        // The LUT is bound on its own texture unit, which leaves the 2D picture on unit 0 alone.
        gl.glActiveTexture(GL_TEXTURE0 + kTextureUnitViewLut);
        gl.glBindTexture(GL_TEXTURE_3D, lut);
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGB32F, 2, 2, 2, 0, GL_RGB, GL_FLOAT, entries.data());
        // GL's default minifying filter expects mipmaps. With the single level uploaded here the
        // texture would be incomplete without this line.
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Unit 0 is made active again, so that later binds which don't choose a unit don't land on
        // the LUT's.
        gl.glActiveTexture(GL_TEXTURE0);
        return lut;
    }

    ViewerDrawState state_;
    ViewerViewSwitches switches_;
    std::vector<uint32_t> pictures_;
};

TEST_F(ViewerCompare, WipeSplitsAAndBAtThePositionAndAngle) {
    struct Case {
        float position;
        float angle;
        const char* letters;
    };
    const Case cases[] = {
        {0.5f, 0.0f, "AABB/AABB/AABB/AABB"},  // B where the picture's x passes the position
        {0.25f, 0.0f, "ABBB/ABBB/ABBB/ABBB"},   {0.5f, 180.0f, "BBAA/BBAA/BBAA/BBAA"},  // the other way round
        {0.5f, 90.0f, "AAAA/AAAA/BBBB/BBBB"},    // A above, B beyond, in picture rows
        {0.5f, 45.0f, "AAAA/AAAB/AABB/ABBB"},    // across the diagonal (the diagonal itself is A)
        {2.0f, 30.0f, "AAAA/AAAA/AAAA/AAAA"},    // A alone, whatever the angle
        {-1.0f, 210.0f, "BBBB/BBBB/BBBB/BBBB"},  // B alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WipeLetters(c.position, c.angle), c.letters) << "position " << c.position << " angle " << c.angle;
    }
}

TEST_F(ViewerCompare, EachTrackIsGradedWithItsOwnNumbers) {
    state_.ab_compare = 1;
    // In a 2x1 picture the centres are at 0.25 and 0.75, so the first pixel shows A and the second
    // B.
    state_.wipe_position = 0.5f;
    state_.texture_b = Plain({0.25f, 0.0f, 0.0f, 1.0f}, 2, 1);
    // A goes from 0.25 to 0.5 and B from 0.25 to 1.0, so a grade used on the wrong track shows at
    // once.
    state_.grade_a.exposure = 1.0f;
    state_.grade_b.exposure = 2.0f;
    state_.grade_b.curves.channels[kCurveMaster].points[1] = {1.0f, 0.5f};  // halves B's ACEScct codes
    // The picture has no green or blue, so equal channels in the second pixel come from B's mask,
    // and zeros in the first show that A doesn't get it.
    state_.grade_b.mask = kMaskRed;
    const std::vector<Rgba> out = Draw(Plain({0.25f, 0.0f, 0.0f, 1.0f}, 2, 1), 2, 1);
    EXPECT_TRUE(NearWithAlpha(out[0], {0.5f, 0.0f, 0.0f, 1.0f}));  // A: one stop up, no curve
    // B: two stops up to 1.0 (ACEScct 0.554795), halved to 0.277397 = 0.0344345 linear, red as grey.
    EXPECT_TRUE(NearWithAlpha(out[1], {0.0344345f, 0.0344345f, 0.0344345f, 1.0f}));
}

TEST_F(ViewerCompare, WithoutCompareBIsNeverShown) {
    state_.texture_b = Plain(kBlue);
    // With the compare on, this position would show B over the whole picture. Any use of B would
    // thus turn the letters to 'B'.
    state_.wipe_position = -1.0f;
    EXPECT_EQ(Letters(Draw(Plain(kRed)), 4, kRed, kBlue), "AAAA/AAAA/AAAA/AAAA");
}

// Each picture is drawn by a lean variant of the program with the facts on
// screen fixed in its text (without a compare, no B at all): it must give the
// full program's pixels of graded pictures, for every pair of spaces, every
// optional stage of either track (levels and gamma that change nothing are
// left out where the full program raises to the power 1), the view LUT, the
// wipe and both differences tried.
TEST_F(ViewerCompare, EachLeanVariantDrawsWhatTheFullProgramDraws) {
    // kMarked sets wipe_difference alone, kTrue sets true_difference with it, and kWipe sets
    // neither.
    enum Compare { kNone, kWipe, kMarked, kTrue };
    // The cases are filled by position, so a new field belongs at the end, with a default, or the
    // short rows change meaning.
    struct Case {
        int input;
        int display;
        bool curves, hue_ranges, cdl;
        Compare compare;
        int b_input = kInputSrgb;
        int b_display = kDisplaySrgb;
        bool view_lut = false;
        bool hue_saturation = true;
        bool levels = false;
        bool gamma = true;
    };
    const Case cases[] = {
        {kInputSrgb, kDisplaySrgb, false, false, false, kNone},
        {kInputLinearAcescg, kDisplayRec709, false, false, false, kNone},
        {kInputArriLogC3, kDisplayAces1Sdr, false, false, false, kNone},
        {kInputAces2065, kDisplayAces2Sdr, false, false, false, kNone},
        {kInputArriLogC4, kDisplayRec2020, false, false, false, kNone},
        {kInputProPhotoRgb, kDisplayDciP3, false, false, false, kNone},
        {kInputSrgb, kDisplaySrgb, true, false, false, kNone},
        {kInputSrgb, kDisplaySrgb, false, true, false, kNone},
        {kInputSrgb, kDisplaySrgb, false, false, true, kNone},
        {kInputAdobeRgb, kDisplayP3, true, true, true, kNone},
        {kInputSrgb, kDisplaySrgb, false, false, false, kWipe, kInputArriLogC3, kDisplayRec709},
        {kInputAces2065, kDisplayAces1Sdr, false, false, false, kWipe, kInputProPhotoRgb, kDisplayRec2020},
        {kInputSrgb, kDisplaySrgb, true, false, false, kWipe},
        {kInputSrgb, kDisplaySrgb, false, true, false, kWipe},
        {kInputSrgb, kDisplaySrgb, false, false, true, kWipe},
        {kInputAdobeRgb, kDisplayP3, true, true, true, kMarked, kInputArriLogC4, kDisplayAces2Sdr},
        {kInputSrgb, kDisplaySrgb, false, false, false, kTrue, kInputLinearAcescg, kDisplayDciP3},
        {kInputSrgb, kDisplaySrgb, true, true, true, kTrue},
        {kInputSrgb, kDisplaySrgb, false, false, false, kNone, kInputSrgb, kDisplaySrgb, true, false},
        {kInputSrgb, kDisplayRec709, true, false, false, kWipe, kInputSrgb, kDisplaySrgb, true, false},
        {kInputSrgb, kDisplaySrgb, false, false, false, kNone, kInputSrgb, kDisplaySrgb, false, true, true, false},
        {kInputAces2065, kDisplayRec709, false, false, false, kWipe, kInputSrgb, kDisplaySrgb, false, true, true,
         false}};
    state_.texture_b = Picture(
        2, 2, {{0.6f, 0.3f, 0.1f, 1.0f}, {0.2f, 0.2f, 0.9f, 1.0f}, {0.4f, 0.8f, 0.4f, 1.0f}, {0.0f, 0.1f, 0.0f, 1.0f}});
    const uint32_t picture = Picture(
        2, 2,
        {{0.2f, 0.4f, 0.6f, 1.0f}, {0.9f, 0.1f, 0.3f, 1.0f}, {0.05f, 0.7f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    const uint32_t lut = ViewLut();
    // Contrast and exposure are set in each case, so no case is left ungraded. The two tracks get
    // different exposures, 0.5 and -0.25, which tells their grades apart even when the spaces
    // agree.
    auto graded = [](int input, int display, const Case& c, float exposure) {
        GradingParams g;
        g.exposure = exposure;
        if (c.hue_saturation) {
            g.saturation = 0.6f;
            g.hue = 20.0f;
        }
        g.contrast = 1.2f;
        g.gamma = c.gamma ? 1.1f : 1.0f;
        if (c.levels) {
            g.in_black = 0.05f;
            g.in_gamma = 1.3f;
            g.out_white = 0.9f;
        }
        g.input_space = input;
        g.display_space = display;
        if (c.curves) g.curves.channels[kCurveMaster].points[1] = {1.0f, 0.5f};
        if (c.hue_ranges) g.ranges.ranges[kHueRangeReds].hue = 90.0f;
        return g;
    };
    for (const Case& c : cases) {
        // state_ and switches_ live through the whole loop, so what varies is written afresh for
        // each case, the "off" values included. Otherwise a CDL or a LUT would carry over into the
        // next one.
        state_.grade_a = graded(c.input, c.display, c, 0.5f);
        state_.grade_b = graded(c.b_input, c.b_display, c, -0.25f);
        state_.cdl_a_on = c.cdl;
        state_.cdl_b_on = c.cdl;
        state_.cdl_a = CdlValues{};
        state_.cdl_a.slope = {2.0, 1.0, 1.0};
        state_.cdl_a.power = {1.0, 1.0, 2.0};
        state_.cdl_b = CdlValues{};
        // B's CDL shifts green where A's scales red and bends blue, so swapping the two would
        // change the pixels.
        state_.cdl_b.offset = {0.0, 0.1, 0.0};
        state_.view_lut_on = c.view_lut;
        state_.view_lut_texture = c.view_lut ? lut : 0;
        state_.ab_compare = c.compare == kNone ? 0 : 1;
        state_.wipe_position = 0.5f;
        switches_.wipe_difference = c.compare == kMarked || c.compare == kTrue;
        switches_.true_difference = c.compare == kTrue;
        switches_.difference_gain = 4;
        // The pointer difference is the case's index in the table, which finds the row when a
        // check fails.
        const std::string name = "case " + std::to_string(&c - cases) + " spaces " + std::to_string(c.input) + "/" +
                                 std::to_string(c.display) + (c.curves ? " curves" : "") +
                                 (c.hue_ranges ? " hue ranges" : "") + (c.cdl ? " cdl" : "") +
                                 (c.view_lut ? " view LUT" : "") + (c.levels ? " levels" : "") +
                                 (c.gamma ? " gamma" : "");
        // Order matters: LastViewerProgramUsed tells of the latest draw, so it is read before the
        // full program draws. If both draws used the full program, the comparison below would
        // prove nothing.
        const std::vector<Rgba> lean = Draw(picture, 2, 2);
        EXPECT_NE(LastViewerProgramUsed(), state_.program) << name << ": drawn by a lean variant";
        const std::vector<Rgba> full = viewertest::DrawViewerWith(state_.program, state_, switches_, picture, 2, 2);
        ASSERT_EQ(lean.size(), full.size());
        // The full program raises to the power 1 through the renderer's
        // exp2(log2(x)), a few parts in a million off x: the tolerance is relative.
        for (size_t i = 0; i < lean.size(); ++i) {
            // The tolerance is 1e-5 up to a value of 1 and grows beyond it: a channel of 5 may
            // differ by 5e-5.
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_NEAR(lean[i][ch], full[i][ch], 1e-5f * std::max(1.0f, std::fabs(full[i][ch])))
                    << name << " pixel " << i << " channel " << ch;
        }
        // Two programs that both ignored the grade would agree as well. The first pixel, on A's
        // side of the wipe, must therefore differ from its input.
        EXPECT_FALSE(NearWithAlpha(lean[0], {0.2f, 0.4f, 0.6f, 1.0f})) << name << ": the grade was applied";
    }
    // The LUT is not in pictures_, so TearDown won't delete it. The state drops the name before
    // the texture goes.
    state_.view_lut_texture = 0;
    Gl().glDeleteTextures(1, &lut);
}

TEST_F(ViewerCompare, CompareWithoutAPictureForBShowsBlackForB) {
    state_.ab_compare = 1;
    // B alone is on screen, so each pixel depends on what stands in for the texture that was not
    // set.
    state_.wipe_position = -1.0f;
    EXPECT_EQ(Letters(Draw(Plain(kRed)), 4, kRed, kBlack), "BBBB/BBBB/BBBB/BBBB");
}

TEST_F(ViewerCompare, TrueDifferenceShowsTheGainedAbsoluteDifference) {
    state_.ab_compare = 1;
    // The wipe is at the middle, yet the second pixel, on B's side, must be black and not B's 0.1
    // grey: the difference takes the wipe's place.
    state_.wipe_position = 0.5f;
    state_.texture_b = Picture(2, 1, {{0.5f, 0.2f, 0.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}});
    const uint32_t a = Picture(2, 1, {{0.4f, 0.3f, 0.0f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}});
    switches_.wipe_difference = true;
    switches_.true_difference = true;
    switches_.difference_gain = 4;
    std::vector<Rgba> out = Draw(a, 2, 1);
    // Red is |0.4 - 0.5| x 4 = 0.4 and green |0.3 - 0.2| x 4 = 0.4. Taking the absolute value
    // matters for red, where B is the larger.
    EXPECT_TRUE(NearWithAlpha(out[0], {0.4f, 0.4f, 0.0f, 1.0f})) << out[0][0] << " " << out[0][1];
    EXPECT_TRUE(NearWithAlpha(out[1], kBlack));

    switches_.difference_gain = 40;  // sent as 16: 0.1 x 16 is clamped to 1
    out = Draw(a, 2, 1);
    EXPECT_TRUE(NearWithAlpha(out[0], {1.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(ViewerCompare, MarkedDifferenceShowsTheColourOrAsLumaInGrey) {
    state_.ab_compare = 1;
    // This position would show A alone in a wipe, but the marks still compare the pictures.
    state_.wipe_position = 2.0f;
    state_.texture_b = Picture(2, 1, {{0.5f, 0.5f, 0.5f, 1.0f}, {0.2f, 0.6f, 0.4f, 1.0f}});
    const uint32_t a = Picture(2, 1, {{0.5f, 0.5f, 0.53f, 1.0f}, {0.2f, 0.6f, 0.4f, 1.0f}});
    switches_.wipe_difference = true;
    const std::vector<Rgba> out = Draw(a, 2, 1);
    EXPECT_TRUE(NearWithAlpha(out[0], {1.0f, 0.0f, 1.0f, 1.0f}));  // 0.03 apart: marked
    // 0.04252 + 0.42912 + 0.02888 = 0.50052, far enough from the pixel's own 0.2, 0.6 and 0.4 to
    // show that the colour was replaced.
    const float luma = 0.2126f * 0.2f + 0.7152f * 0.6f + 0.0722f * 0.4f;
    EXPECT_TRUE(NearWithAlpha(out[1], {luma, luma, luma, 1.0f}));  // the same: A's luma in grey
}

TEST_F(ViewerCompare, DifferenceNeedsARealPictureForB) {
    switches_.wipe_difference = true;
    switches_.true_difference = true;
    state_.ab_compare = 1;
    state_.wipe_position = 0.5f;
    state_.texture_b = BlackTexture();  // track B has nothing uploaded: the wipe is drawn
    EXPECT_EQ(Letters(Draw(Plain(kRed)), 4, kRed, kBlack), "AABB/AABB/AABB/AABB");
}

TEST_F(ViewerCompare, FlipsAndQuarterTurnsMoveThePixels) {
    // 2x2 picture, top row 1 2, bottom row 3 4 (told apart by their red).
    const uint32_t picture = Picture(2, 2, {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}});
    struct Case {
        bool flip_h;
        bool flip_v;
        int rotation;
        const char* shown;  // rows top first
    };
    // One turn is a quarter clockwise. The last case fixes the order: turning 12/34 gives 31/42,
    // and flipping that gives 13/24. Flipping first would give 42/31.
    const Case cases[] = {
        {false, false, 0, "12/34"}, {true, false, 0, "21/43"},  {false, true, 0, "34/12"},  {true, true, 0, "43/21"},
        {false, false, 1, "31/42"}, {false, false, 2, "43/21"}, {false, false, 3, "24/13"}, {true, false, 1, "13/24"},
    };
    for (const Case& c : cases) {
        state_.flip_horizontal = c.flip_h;
        state_.flip_vertical = c.flip_v;
        state_.rotation = c.rotation;
        const std::vector<Rgba> out = Draw(picture, 2, 2);
        std::string shown;
        for (size_t i = 0; i < out.size(); ++i) {
            if (i == 2) shown += '/';
            // Rounding turns 0.3 into '3' even if it comes back as 0.29999, which a plain cast
            // would make '2'.
            shown += static_cast<char>('0' + static_cast<int>(std::lround(out[i][0] * 10.0f)));
        }
        EXPECT_EQ(shown, c.shown) << "flip " << c.flip_h << c.flip_v << " rotation " << c.rotation;
    }
}

TEST_F(ViewerCompare, ClippingMarksOverAndUnder) {
    // With linear spaces at both ends, 1.2 and -0.1 reach the clipping check as they are. One
    // channel out of range is enough to mark a pixel, and a channel at exactly 1 is not over, so
    // the third pixel keeps its colour.
    switches_.show_clipping = true;
    const uint32_t picture =
        Picture(3, 1, {{1.2f, 0.5f, -0.1f, 1.0f}, {0.5f, -0.2f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}});
    const std::vector<Rgba> out = Draw(picture, 3, 1);
    EXPECT_TRUE(NearWithAlpha(out[0], kRed));  // above 1 wins over below 0
    EXPECT_TRUE(NearWithAlpha(out[1], kBlue));
    EXPECT_TRUE(NearWithAlpha(out[2], {0.5f, 0.5f, 1.0f, 1.0f}));
}

}  // namespace viewer_draw_compare_test
