#include "ui/toolkit/shared_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

TEST(TrimTextTest, TrimsBlanksAndSpeechTails) {
    EXPECT_EQ(TrimWhitespace(" \t\r\nabc d\n "), "abc d");
    EXPECT_EQ(TrimWhitespace(" \t\r\n"), "");
    EXPECT_EQ(TrimWhitespace("a,"), "a,");
    // Leading blanks and a mixed tail of punctuation and blanks go in one call.
    EXPECT_EQ(TrimSpeechText("  hello world.,; "), "hello world");
    EXPECT_EQ(TrimSpeechText("a - b:-"), "a - b");
    // No-break spaces count as blanks; the one inside stays as a plain space.
    EXPECT_EQ(TrimSpeechText("\xC2\xA0one\xE2\x80\xAFtwo\xC2\xA0"), "one two");
    EXPECT_EQ(TrimSpeechText(".,;"), "");
}

TEST(ScaleSizeTest, ScalesByThePixelAspectAndKeepsUselessResults) {
    struct Case {
        int32_t size;
        float factor;
        int32_t scaled;
    };
    const Case cases[] = {
        {100, 1.0f, 100},  {100, 1.33f, 133}, {1, 0.4f, 1} /* rounds to 0 */, {3, 0.5f, 2} /* 1.5 away from 0 */,
        {160, 2.0f, 320},  {10, -1.0f, 10},   {10, std::nanf(""), 10},        {2000000000, 2.0f, 2000000000},
        {-5, 1.0f, -5},    {0, 3.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleSize(c.size, c.factor), c.scaled) << c.size << " x " << c.factor;
}

TEST(VersionNumberTest, ReadsTheVersionOfAName) {
    const struct {
        const char* name;
        int32_t version;
    } cases[] = {
        {"shot_v012", 12}, {"V3_final", 3},     {"v_final", -1},       {"0042", 42},
        {"12345678901", 123456789},             {"", -1},              {"v", -1},
        {"a_v1234567890", 123456789},           {"take2", -1},         {"v_v7", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionNumberOf(c.name), c.version) << c.name;
}

TEST(VersionNumberTest, OrdersNamesByVersionStably) {
    EXPECT_EQ(VersionIndicesSorted({"b_v10", "notes", "a_v2", "c_v10"}), (std::vector<int32_t>{2, 0, 3}));
    EXPECT_EQ(VersionIndicesSorted({"", "7", "x_v3"}), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(VersionIndicesSorted({}).empty());
}

TEST(HexDecodeTest, DecodesPairsAndRefusesBadText) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(HexDecode("0aFF", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_TRUE(HexDecode("", out));
    EXPECT_TRUE(out.empty());
    for (const char* bad : {"abc", "0g", "aa0z", "  "}) {
        out = {1, 2, 3};
        EXPECT_FALSE(HexDecode(bad, out)) << bad;
        EXPECT_TRUE(out.empty()) << bad;
    }
}

TEST(SmallNumberTest, PercentAndSaturatingSum) {
    EXPECT_EQ(PercentOf(0, 5), 0.0f);
    EXPECT_FLOAT_EQ(PercentOf(3, 1), 33.333333f);
    EXPECT_FLOAT_EQ(PercentOf(UINT64_MAX, UINT64_MAX), 100.0f);
    const int32_t max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(SaturatingAddNonNeg(max, 1), max);
    EXPECT_EQ(SaturatingAddNonNeg(max, max), max);
    EXPECT_EQ(SaturatingAddNonNeg(-5, 3), 0);
    EXPECT_EQ(SaturatingAddNonNeg(-5, 5), 0);
    EXPECT_EQ(SaturatingAddNonNeg(40, 2), 42);
    EXPECT_EQ(NameOrOverride("own", "other", true), "other");
    EXPECT_EQ(NameOrOverride("own", "", true), "own");
    EXPECT_EQ(NameOrOverride("own", "other", false), "own");
}

TEST(TriangleEdgeDistanceTest, SignedDistanceWhateverTheWinding) {
    const EdgePoint a{0, 0}, b{6, 0}, c{0, 6};
    const EdgePoint centroid{2, 2};
    const float one_way = TriangleEdgeDistance(centroid, a, b, c);
    // The legs are 2 away, but the hypotenuse x + y = 6 is nearer: 2 / sqrt(2).
    EXPECT_NEAR(one_way, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(TriangleEdgeDistance(centroid, a, c, b), one_way, 1e-5f);
    EXPECT_LT(TriangleEdgeDistance({-1, 2}, a, b, c), 0.0f);  // outside, beyond a leg
    EXPECT_NEAR(TriangleEdgeDistance({-1, 2}, a, b, c), -1.0f, 1e-5f);
    EXPECT_EQ(TriangleEdgeDistance(centroid, a, b, {12, 0}), -1e9f);  // collinear
}

TEST(EmptySharedListTest, EveryCallSharesOneEmptyList) {
    const SharedPathList first = EmptySharedList();
    const SharedPathList second = EmptySharedList();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(first.get(), second.get());
}

class FullscreenShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_primary_ = PrimaryKeymap();
        saved_secondary_ = SecondaryKeymap();
    }
    void TearDown() override {
        PrimaryKeymap() = saved_primary_;
        SecondaryKeymap() = saved_secondary_;
    }
    Keymap saved_primary_;
    Keymap saved_secondary_;
};

TEST_F(FullscreenShortcutTest, EscapeCountsAsUnboundWhenAsked) {
    constexpr int kEscape = 526;
    constexpr int kF = 551;  // "F" in the key map's codes
    PrimaryKeymap()[5] = KeyBinding{kEscape};
    SecondaryKeymap().erase(5);
    EXPECT_EQ(ShortcutLabelSkippingEscape(true), "");
    EXPECT_NE(ShortcutLabelSkippingEscape(false), "");

    SecondaryKeymap()[5] = KeyBinding{kF};
    // Escape is left out of the pair; F alone is named.
    EXPECT_EQ(ShortcutLabelSkippingEscape(true),
              FormatShortcutPair(KeyBinding{}, KeyBinding{kF}, KeyboardLayoutTable(), ShortcutModifierNames()));
    EXPECT_EQ(ShortcutLabelSkippingEscape(false), FormatShortcutPair(KeyBinding{kEscape}, KeyBinding{kF},
                                                                     KeyboardLayoutTable(), ShortcutModifierNames()));
}

}  // namespace

#include "ui/toolkit/view_mode_control_activity.h"

namespace {

TEST(ViewModeControlActivityTest, HoldsTheKeyboardOneFrameLonger) {
    EXPECT_FALSE(ViewModeControlActiveRecently(0));
    NoteViewModeControlActive(50);
    EXPECT_TRUE(ViewModeControlActiveRecently(50));
    EXPECT_TRUE(ViewModeControlActiveRecently(51));
    EXPECT_FALSE(ViewModeControlActiveRecently(52));
    EXPECT_FALSE(ViewModeControlActiveRecently(49));
}

}  // namespace
