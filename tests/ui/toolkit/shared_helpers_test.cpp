/*
 * Runs tables of inputs through the size scaling and version reading helpers, then checks the
 * fullscreen shortcut label against the global key maps.
 */
#include "ui/toolkit/shared_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

TEST(ScaleSizeTest, ScalesByThePixelAspectAndKeepsUselessResults) {
    struct Case {
        int32_t size;
        float factor;
        int32_t scaled;
    };
    // A result that rounds to 0, is negative, is not a number or does not fit in 32 bits is
    // dropped and the size comes back unchanged: 2000000000 x 2 would be 4000000000, past the
    // int32_t limit.
    const Case cases[] = {
        {100, 1.0f, 100}, {100, 1.33f, 133}, {1, 0.4f, 1} /* rounds to 0 */, {3, 0.5f, 2} /* 1.5 away from 0 */,
        {160, 2.0f, 320}, {10, -1.0f, 10},   {10, std::nanf(""), 10},        {2000000000, 2.0f, 2000000000},
        {-5, 1.0f, -5},   {0, 3.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleSize(c.size, c.factor), c.scaled) << c.size << " x " << c.factor;
}

// Digits count at the start of the name or right after a "v" of either case, so "take2" has no
// version. A "v" without digits is passed over, as in "v_v7". Only nine digits are read, which
// keeps the number within int32_t.
TEST(VersionNumberTest, ReadsTheVersionOfAName) {
    const struct {
        const char* name;
        int32_t version;
    } cases[] = {
        {"shot_v012", 12},
        {"V3_final", 3},
        {"v_final", -1},
        {"0042", 42},
        {"12345678901", 123456789},
        {"", -1},
        {"v", -1},
        {"a_v1234567890", 123456789},
        {"take2", -1},
        {"v_v7", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionNumberOf(c.name), c.version) << c.name;
}

// The tests write to the process-wide key maps, so both are copied first and put back afterwards,
// even when a check fails.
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
    // Leaves Escape as the only binding of entry 5, so skipping it must give an empty label.
    SecondaryKeymap().erase(5);
    EXPECT_EQ(ShortcutLabelSkippingEscape(true), "");
    EXPECT_NE(ShortcutLabelSkippingEscape(false), "");

    SecondaryKeymap()[5] = KeyBinding{kF};
    // Escape is left out of the pair; F alone is named.
    EXPECT_EQ(ShortcutLabelSkippingEscape(true),
              FormatShortcutPair(KeyBinding{}, KeyBinding{kF}, KeyboardLayoutTable(), ShortcutModifierNames()));
    EXPECT_EQ(ShortcutLabelSkippingEscape(false),
              FormatShortcutPair(KeyBinding{kEscape}, KeyBinding{kF}, KeyboardLayoutTable(), ShortcutModifierNames()));
}

}  // namespace
