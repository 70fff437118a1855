// The search field's decoration and the drop strip: the decoration pops the
// field's style whole and reports the field; the strip's dashes stop at the
// inset limit; the strip's text is shortened to the strip.
#include "ui/media_panel/playlist_search_decoration.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"
#include "ui/media_panel/playlist_tab_styles.h"

namespace {

// Dashes start every 7 units times the scale. From 0 at scale 1 they start at 0, 7 and 14, so a
// limit of 18 leaves the third whole and a limit of 16 cuts it to 14..16. At scale 2 a dash is 8
// long and a gap 6, so after 10..18 the next start is 24, which is the limit itself, and no dash
// of zero length comes back. An empty range gives an empty list.
TEST(PlaylistSearchDecoration, DashesRunFourOnThreeOffAndTheLastIsCutAtTheLimit) {
    struct Case {
        float from, to, scale;
        std::vector<std::pair<float, float>> dashes;
    };
    const std::vector<Case> cases = {
        {0, 18, 1, {{0, 4}, {7, 11}, {14, 18}}},
        {0, 16, 1, {{0, 4}, {7, 11}, {14, 16}}},
        {10, 24, 2, {{10, 18}}},  // the next dash would start at the limit
        {5, 5, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<float, float>> got;
        for (const DashRun& d : DropStripDashes(c.from, c.to, c.scale)) got.emplace_back(d.from, d.to);
        EXPECT_EQ(got, c.dashes) << c.from << ".." << c.to;
    }
}

TEST(PlaylistSearchDecoration, TheDecorationPopsTheFieldsStyleAndReportsTheField) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [] {
        // Copied by value on purpose: GetStyle returns the live style, and a reference would
        // change along with the push and make the comparisons below meaningless.
        const ImGuiStyle before = ImGui::GetStyle();
        static char text[32] = "";
        PushSearchFieldStyle(1.0f);
        ImGui::SetNextItemWidth(200.0f);
        ImGui::InputText("##SearchPlaylist", text, sizeof text);
        // Read straight after InputText, because ImGui answers these for the last item submitted
        // and the decoration may submit others.
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        const SessionUiRect field = DrawSearchFieldDecoration(1.0f, true);
        EXPECT_TRUE(field.drawn);
        EXPECT_EQ(field.x0, min.x);
        EXPECT_EQ(field.x1, max.x);
        EXPECT_EQ(field.y1, max.y);
        EXPECT_EQ(ImGui::GetStyle().FramePadding.x, before.FramePadding.x);
        EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled].w, before.Colors[ImGuiCol_TextDisabled].w);
    });
}

TEST(PlaylistSearchDecoration, TheStripIs44HighAtTheCursorAndMovesTheCursorBelow) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1, -1), false, [] {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const SessionUiRect strip = DrawPlaylistDropZone(120.0f, 2.0f);
        EXPECT_EQ(strip.x0, at.x);
        EXPECT_EQ(strip.y0, at.y);
        EXPECT_EQ(strip.x1 - strip.x0, 120.0f);
        // The height follows the scale, 44 * 2 = 88, while the width of 120 is passed in final
        // pixels and comes back unscaled.
        EXPECT_EQ(strip.y1 - strip.y0, 88.0f);
        // Not an equality, since ImGui adds item spacing below what was laid out.
        EXPECT_GE(ImGui::GetCursorScreenPos().y, strip.y1);
    });
}

}  // namespace
