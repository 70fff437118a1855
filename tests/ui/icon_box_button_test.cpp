#include "ui/toolkit/icon_box_button.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

// A press over the box counts only while the button is enabled; the glyph is
// drawn into the box inset by a quarter of its side either way.
TEST(IconBoxButton, APressCountsOnlyWhileEnabledAndTheGlyphSitsInsideTheBox) {
    for (const bool enabled : {true, false}) {
        testsupport::HeadlessFrames frames;
        bool pressed = false;
        ImVec2 glyph_min, glyph_max;
        const auto frame = [&](bool down) {
            frames.Step(ImVec2(30.0f, 30.0f), down, [&] {
                ImGui::SetCursorScreenPos(ImVec2(10.0f, 10.0f));
                pressed = IconBoxButton(
                    "##box",
                    [&](ImDrawList*, ImVec2 min, ImVec2 max, ImU32) {
                        glyph_min = min;
                        glyph_max = max;
                    },
                    ImVec2(50.0f, 50.0f), false, true, 1.0f, enabled);
            });
        };
        frame(false);
        frame(true);
        bool released_press = false;
        frame(false);
        released_press = pressed;
        EXPECT_EQ(released_press, enabled) << "enabled " << enabled;
        EXPECT_FLOAT_EQ(glyph_min.x, 22.0f);
        EXPECT_FLOAT_EQ(glyph_max.y, 48.0f);
    }
}

}  // namespace
