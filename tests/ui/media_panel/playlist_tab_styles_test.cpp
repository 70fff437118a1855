// The Playlist tab's style helpers: the search field's sizes follow the
// scale, and "Open & Play" keeps the plain look on the classic theme.
#include "ui/media_panel/playlist_tab_styles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/headless_frame.h"
#include "ui/theme.h"

namespace {

TEST(PlaylistTabStyles, SearchFieldIs32PixelsHighAtAnyScaleAndPopsWhole) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [] {
        const float font = ImGui::GetFontSize();
        PushSearchFieldStyle(2.0f);
        const ImGuiStyle& style = ImGui::GetStyle();
        EXPECT_EQ(style.FramePadding.x, 64.0f);
        // An ImGui input is as high as its font plus twice this padding, so half of what the font
        // leaves of 32 * 2 = 64 is needed above and below. Rounding keeps the text on whole pixels
        // and can shift the height by one: a 13-pixel font gives 25.5, rounded to 26.
        EXPECT_EQ(style.FramePadding.y, std::round((64.0f - font) / 2.0f));
        EXPECT_EQ(style.FrameRounding, 16.0f);
        EXPECT_EQ(style.FrameBorderSize, 2.0f);
        EXPECT_EQ(style.Colors[ImGuiCol_TextDisabled].w, 0.0f);
        // These counts must match what PushSearchFieldStyle pushed, or ImGui's style stacks are
        // left unbalanced.
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor(3);
    });
}

TEST(PlaylistTabStyles, OpenAndPlayIsAccentedExceptOnTheClassicTheme) {
    const int previous = ActiveThemeId();
    testsupport::HeadlessFrames frames;
    // Pairs of theme id and the number of colours pushed. The caller has to pop exactly the
    // returned count, which is 0 on theme 0.
    for (const auto& [theme, pushed] : {std::pair{0, 0}, std::pair{1, 5}}) {
        SetActiveThemeId(theme);
        // Copied by name because structured bindings cannot be captured by reference before C++20.
        frames.Step(ImVec2(-1, -1), false, [&, theme = theme, pushed = pushed] {
            const int count = PushOpenPlayButtonStyle();
            EXPECT_EQ(count, pushed) << theme;
            ImGui::PopStyleColor(count);
        });
    }
    // The active theme is shared by the whole process, so later tests would otherwise inherit
    // theme 1.
    SetActiveThemeId(previous);
}

TEST(PlaylistTabStyles, TheWordmarkIsMeasuredWithTheCurrentFontForMissingFaces) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [] {
        const BrandLockupLayout missing = MeasureBrandLockupWithFonts(ImVec2(0, 0), 28.0f, BrandLockupFonts{});
        const BrandLockupFonts current{ImGui::GetFont(), ImGui::GetFont()};
        const BrandLockupLayout given = MeasureBrandLockupWithFonts(ImVec2(0, 0), 28.0f, current);
        // Without this check the equality below would also pass if both measurements were zero.
        EXPECT_GT(missing.box_width, 0.0f);
        EXPECT_EQ(missing.box_width, given.box_width);
    });
}

}  // namespace
