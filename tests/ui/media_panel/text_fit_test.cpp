/*
 * Checks that text is returned whole when it fits and otherwise cut between characters and ended
 * with an ellipsis, using widths measured with the current ImGui font.
 */
#include "ui/media_panel/text_fit.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

// Size 13 matches the size passed to each fit, and the huge width limit keeps the measurement
// unbounded.
float Width(const std::string& text) { return ImGui::GetFont()->CalcTextSizeA(13.0f, 1.0e9f, 0.0f, text.c_str()).x; }

class TextFitTest : public ::testing::Test {
protected:
    // The current font is set by NewFrame, so both measuring and fitting need an open frame.
    void SetUp() override { ImGui::NewFrame(); }
    void TearDown() override { ImGui::EndFrame(); }
    testsupport::HeadlessFrames frames_;
};

TEST_F(TextFitTest, FittingAndEmptyTextsComeBackUncut) {
    for (const std::string& text : {std::string(), std::string("shot_010")}) {
        bool cut = true;
        EXPECT_EQ(FitTextToWidth(text, nullptr, 13.0f, 500.0f, &cut), text);
        EXPECT_FALSE(cut);
    }
}

TEST_F(TextFitTest, LongTextIsCutToFitWithEllipsis) {
    const std::string text = "a_very_long_shot_name_that_cannot_fit_v012.exr";
    // This room only has to be narrower than the full name; the exact cut is left open.
    const float room = Width("a_very_long_...");
    bool cut = false;
    const std::string fitted = FitTextToWidth(text, nullptr, 13.0f, room, &cut);
    EXPECT_TRUE(cut);
    EXPECT_LE(Width(fitted), room);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xE2\x80\xA6");  // the ellipsis
    EXPECT_EQ(text.rfind(fitted.substr(0, fitted.size() - 3), 0), 0u);
}

TEST_F(TextFitTest, NeverLeavesHalfACharacterBeforeTheEllipsis) {
    const std::string text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // é x 8
    for (float room = 0.0f; room < Width(text); room += 1.0f) {
        const std::string fitted = FitTextToWidth(text, nullptr, 13.0f, room);
        // Each é takes two bytes and the ellipsis three, so an odd remainder means a split
        // character.
        ASSERT_EQ((fitted.size() - 3) % 2, 0u) << room;
    }
}

TEST_F(TextFitTest, NothingFitsGivesEllipsisAlone) {
    EXPECT_EQ(FitTextToWidth("abcdef", nullptr, 13.0f, 0.0f), "\xE2\x80\xA6");
}

}  // namespace
