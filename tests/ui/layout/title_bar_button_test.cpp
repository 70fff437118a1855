/*
 * Draws a title-bar icon button in a headless ImGui window and reads the window's draw list to
 * learn which picture, tint and background fill came out. The fixture's Draw moves the pointer,
 * runs the frames and returns what the last one recorded; the tests compare that with a table of
 * states. Reading happens inside the frame's body, right after the button is submitted. Expected
 * colours come from the current theme, so the dark theme is set before a test starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/layout/title_bar_button.h"
#include "ui/theme.h"
#include "ui/theme_palette.h"

namespace {

// Arbitrary texture ids that are compared but never sampled. They must differ from each other and
// from the font atlas's id, which PictureDrawn skips.
constexpr uint32_t kNormal = 11, kHover = 12;

// The one picture drawn in the window (the font's aside): its texture, its
// tint and where it lies.
struct DrawnPicture {
    uintptr_t texture = 0;
    uint32_t tint = 0;
    ImRect rect;
};

std::optional<DrawnPicture> PictureDrawn(const ImDrawList& list) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        // ImGui draws text and plain fills with the font atlas bound, so a command with another
        // texture is the picture.
        if (cmd.ElemCount == 0 || cmd.TextureId == ImGui::GetIO().Fonts->TexID) continue;
        // The rectangle starts inside out, so the first Add sets both corners.
        DrawnPicture drawn{reinterpret_cast<uintptr_t>(cmd.TextureId), 0, ImRect(1e9f, 1e9f, -1e9f, -1e9f)};
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const ImDrawIdx index = list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
            // Indices count from the command's own VtxOffset; without it, a command with a nonzero
            // offset would read another command's vertices.
            const ImDrawVert& vertex = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + index)];
            drawn.tint = vertex.col;
            drawn.rect.Add(vertex.pos);
        }
        return drawn;
    }
    return std::nullopt;
}

// Looks for one vertex of exactly this packed colour. Contains leaves out the right and bottom
// edges, so a square-cornered fill as large as the box is found by its top-left corner.
bool FilledIn(const ImDrawList& list, uint32_t colour, const ImRect& box) {
    for (const ImDrawVert& vertex : list.VtxBuffer)
        if (vertex.col == colour && box.Contains(vertex.pos)) return true;
    return false;
}

class TitleBarIconButtonTest : public ::testing::Test {
protected:
    void SetUp() override { SetActiveThemeId(kThemeDark); }
    // The active theme is global, so the reset keeps this choice from reaching later tests.
    void TearDown() override { detail::ResetThemeForTest(); }

    struct Frame {
        ImRect box;
        std::optional<DrawnPicture> picture;
        bool header_fill = false, active_fill = false;
    };

    // Two frames of a titled window holding the button in slot 1, the
    // pointer over the button or away from it; the second one is read.
    Frame Draw(const IconTextures& icon, bool active, bool pointer_over) {
        Frame frame;
        const auto begin = [] { return ImGui::Begin("Titled", nullptr, ImGuiWindowFlags_NoSavedSettings); };
        // Runs in each step and overwrites the same Frame, so the values returned are those of the
        // last step.
        const auto body = [&] {
            ImGuiWindow* window = ImGui::GetCurrentWindow();
            TitleBarIconButton("##Button", icon, 1, active, "tip", &frame.box);
            frame.picture = PictureDrawn(*window->DrawList);
            frame.header_fill = FilledIn(*window->DrawList, ImGui::GetColorU32(ImGuiCol_Header), frame.box);
            frame.active_fill = FilledIn(*window->DrawList, ImGui::GetColorU32(ImGuiCol_ButtonActive), frame.box);
        };
        // This step, with the pointer away, fills in the box whose centre the next line needs.
        frames_.Step(ImVec2(1.0f, 300.0f), false, body, begin);
        const ImVec2 over = pointer_over ? frame.box.GetCenter() : ImVec2(1.0f, 300.0f);
        frames_.Step(over, false, body, begin);
        // ImGui picks the hovered window from the previous frame's layout, so the pointer stays
        // put for another step before the result is used.
        frames_.Step(over, false, body, begin);
        return frame;
    }

    testsupport::HeadlessFrames frames_;
};

}  // namespace

TEST_F(TitleBarIconButtonTest, DrawsTheStatesPictureInTheThemesColours) {
    const ThemePalette& palette = CurrentThemePalette();
    const uint32_t glyph = palette.packed[17], accent = palette.packed[kThemeAccent];
    const IconTextures both{{kNormal, 64, 64}, {kHover, 64, 64}};
    // The hover entry is left zeroed, which makes the hovered and active cases fall back to
    // kNormal.
    const IconTextures normal_only{{kNormal, 64, 64}, {}};
    struct Case {
        const char* name;
        IconTextures icon;
        bool active, over;
        uintptr_t texture;
        uint32_t tint;
        bool header_fill, active_fill;
    };
    // Active borrows the hover picture even with the pointer away: "active" expects kHover, the
    // accent tint and the header fill. Hover alone changes the picture and the fill but keeps the
    // glyph tint.
    const Case cases[] = {
        {"idle", both, false, false, kNormal, glyph, false, false},
        {"hovered", both, false, true, kHover, glyph, false, true},
        {"hovered without a hover picture", normal_only, false, true, kNormal, glyph, false, true},
        {"active", both, true, false, kHover, accent, true, false},
        {"active without a hover picture", normal_only, true, false, kNormal, accent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = Draw(c.icon, c.active, c.over);
        ASSERT_TRUE(frame.picture.has_value());
        EXPECT_EQ(frame.picture->texture, c.texture);
        EXPECT_EQ(frame.picture->tint, c.tint);
        EXPECT_EQ(frame.header_fill, c.header_fill);
        EXPECT_EQ(frame.active_fill, c.active_fill);
        // In a title bar the picture keeps 6 pixels from each side of its square.
        EXPECT_FLOAT_EQ(frame.picture->rect.Min.x, frame.box.Min.x + 6.0f);
        EXPECT_FLOAT_EQ(frame.picture->rect.Max.y, frame.box.Max.y - 6.0f);
    }
}

// With neither picture present the button still reports its box and paints its hover fill, so a
// caller can draw its own content there.
TEST_F(TitleBarIconButtonTest, AnIconWithoutPicturesLeavesTheSquareToTheCaller) {
    const Frame frame = Draw(IconTextures{}, false, true);
    EXPECT_FALSE(frame.picture.has_value());
    EXPECT_TRUE(frame.active_fill);
    EXPECT_GT(frame.box.GetWidth(), 0.0f);
}
