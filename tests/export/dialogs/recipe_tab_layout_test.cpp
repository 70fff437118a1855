// The Export tab's recipe editor at the widths a user docks it at (400 is
// its dock in a 640-pixel window): no piece
// of its top bar is drawn over another, and the source and start choices'
// labels stay inside their own segments and rows, whatever the width.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "export/dialogs/recipe_tab.h"
#include "tests/ui/headless_frame.h"
#include "ui/toolkit/caption_text.h"

namespace recipe_tab_layout_test {

bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.box[0] < b.box[2] && b.box[0] < a.box[2] && a.box[1] < b.box[3] && b.box[1] < a.box[3];
}

std::string Describe(const ControlRect& r) {
    return "[" + std::to_string(r.box[0]) + ", " + std::to_string(r.box[1]) + " .. " + std::to_string(r.box[2]) + ", " +
           std::to_string(r.box[3]) + "]";
}

struct Fixture {
    RecipeTabModel model;
    RecipeEditor editor;
};

// 24 clips; without outputs the blocker stands in the bar, with two the
// status of the last save does.
Fixture TwentyFourClips(int32_t outputs) {
    Fixture fixture;
    for (int i = 1; i <= 24; ++i)
        fixture.model.clip_names.push_back("sq010_sh" + std::to_string(i * 10) + "_comp_v001");
    fixture.model.clip_input_spaces.assign(24, "");
    fixture.model.current_clip = 0;
    for (int32_t i = 0; i < outputs; ++i) fixture.editor.recipe.outputs.push_back({});
    fixture.editor.status = "Recipe saved: Client dailies";
    return fixture;
}

TEST(RecipeTabLayout, NothingInTheBarIsDrawnOverAnythingElseAtEveryWidth) {
    // The test font is narrower than the player's: the larger letters stand for it.
    const struct {
        float width, height, letters;
    } sizes[] = {{400, 300, 1.25f}, {640, 360, 1.0f},  {640, 360, 1.25f}, {800, 450, 1.0f},
                 {800, 450, 1.25f}, {1280, 720, 1.0f}, {1920, 1080, 1.0f}};
    for (const auto& [width, height, letters] : sizes)
        for (const int32_t outputs : {0, 2}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(width)) + " px, letters x" + std::to_string(letters) + ", " +
                         std::to_string(outputs) + " outputs");
            testsupport::HeadlessFrames frames(ImVec2(width, height));
            frames.Io().FontGlobalScale = letters;
            Fixture fixture = TwentyFourClips(outputs);
            RecipeTabLayout layout;
            ImVec2 label[2];
            frames.Step(ImVec2(-100, -100), false, [&] {
                layout = DrawRecipeTab(fixture.model, fixture.editor, {});
                // As the segment wraps it, when its width holds no line of it.
                const char* texts[2] = {"Playlist", "Clip on screen"};
                const ControlRect* segments[2] = {&layout.playlist_segment, &layout.clip_segment};
                for (int i = 0; i < 2; ++i) {
                    const float room = segments[i]->box[2] - segments[i]->box[0];
                    label[i] = ImGui::CalcTextSize(texts[i]);
                    if (label[i].x > room) label[i] = ImGui::CalcTextSize(texts[i], nullptr, false, room - 12.0f);
                }
            });
            ASSERT_TRUE(layout.total.valid && layout.run.valid);
            std::vector<std::pair<const char*, ControlRect>> pieces = {{"recipe list", layout.recipe_list},
                                                                       {"Save Recipe", layout.save},
                                                                       {"Duplicate", layout.duplicate},
                                                                       {"total", layout.total},
                                                                       {"run", layout.run}};
            if (layout.message_box.valid) pieces.emplace_back("message", layout.message_box);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_GE(pieces[i].second.box[0], layout.area.box[0]) << pieces[i].first;
                EXPECT_LE(pieces[i].second.box[2], layout.area.box[2]) << pieces[i].first;
                EXPECT_LE(pieces[i].second.box[3], layout.bar.box[3]) << pieces[i].first << " below the bar";
                for (std::size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_FALSE(Overlap(pieces[i].second, pieces[j].second))
                        << pieces[i].first << " " << Describe(pieces[i].second) << " over " << pieces[j].first << " "
                        << Describe(pieces[j].second);
            }
            EXPECT_LE(layout.bar.box[3], layout.sources_column.box[1]);
            EXPECT_FALSE(Overlap(layout.sources_caption, layout.sources_count))
                << Describe(layout.sources_caption) << " " << Describe(layout.sources_count);
            // The source choice: each label inside its segment, the segments apart.
            const ControlRect segments[2] = {layout.playlist_segment, layout.clip_segment};
            for (int i = 0; i < 2; ++i) {
                EXPECT_LE(label[i].x, segments[i].box[2] - segments[i].box[0]) << Describe(segments[i]);
                EXPECT_LE(label[i].y, segments[i].box[3] - segments[i].box[1]) << Describe(segments[i]);
            }
            EXPECT_FALSE(Overlap(segments[0], segments[1]));
            // The start rows hold their labels.
            ASSERT_EQ(layout.start_labels.size(), layout.start_rows.size());
            for (std::size_t i = 0; i < layout.start_rows.size(); ++i) {
                const ControlRect& row = layout.start_rows[i];
                const ControlRect& label = layout.start_labels[i];
                EXPECT_GE(label.box[0], row.box[0]) << Describe(label) << " out of " << Describe(row);
                EXPECT_LE(label.box[2], row.box[2]) << Describe(label) << " out of " << Describe(row);
                EXPECT_LE(label.box[3], row.box[3]) << Describe(label) << " out of " << Describe(row);
            }
        }
}

// However short the panel, the clip list shows whole rows only, so the
// "+ N more" under it counts every row the user does not see (a row cut at
// the list's bottom was counted as hidden under its own visible name).
TEST(RecipeTabLayout, TheClipListShowsWholeRowsAndCountsTheRestAsMore) {
    for (const float height : {200.0f, 230.0f, 250.0f, 275.0f, 320.0f, 500.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(height)) + " px high");
        testsupport::HeadlessFrames frames(ImVec2(1024, height));
        Fixture fixture = TwentyFourClips(2);
        RecipeTabLayout layout;
        for (int i = 0; i < 2; ++i)
            frames.Step(ImVec2(-100, -100), false, [&] { layout = DrawRecipeTab(fixture.model, fixture.editor, {}); });
        ASSERT_TRUE(layout.sources_list.valid);
        const float bottom = layout.sources_list.box[3];
        int32_t seen = 0;
        for (const RecipeClipRow& row : layout.rows) {
            if (row.rect.box[1] >= bottom) continue;
            EXPECT_LE(row.rect.box[3], bottom) << row.name << " is cut by the list's edge " << Describe(row.rect);
            ++seen;
        }
        EXPECT_GE(seen, 1);
        EXPECT_EQ(layout.sources_line, RecipeSelectionLine(seen, 24, 24));
    }
}

// A bottom panel of a 1280x720 window: without outputs the tile that adds
// one is seen whole in its column, and the bar's hint is not cut.
TEST(RecipeTabLayout, AShortPanelShowsTheAddTileAndTheHintWhole) {
    for (const float height : {250.0f, 320.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(height)) + " px high");
        testsupport::HeadlessFrames frames(ImVec2(1024, height));
        Fixture fixture = TwentyFourClips(0);
        RecipeTabLayout layout;
        float full = 0, line = 0;
        for (int i = 0; i < 2; ++i)
            frames.Step(ImVec2(-100, -100), false, [&] {
                layout = DrawRecipeTab(fixture.model, fixture.editor, {});
                PushFontScaled(nullptr, 0.78f);  // the bar's message face
                full = ImGui::CalcTextSize(layout.blocker.c_str()).x;
                line = ImGui::GetFontSize();
                PopFontScaled();
            });
        ASSERT_TRUE(layout.add_card.valid && layout.message_box.valid);
        EXPECT_LE(layout.add_card.box[3], layout.outputs_column.box[3]) << Describe(layout.add_card);
        const bool wrapped = layout.message_box.box[3] - layout.message_box.box[1] > 1.5f * line;
        const bool whole_line = layout.message_box.box[2] - layout.message_box.box[0] >= full - 0.5f;
        EXPECT_TRUE(wrapped || whole_line) << Describe(layout.message_box) << " for " << full << " px of text";
    }
}

// Where the bar has room, it keeps one row: the total and the run button
// share the recipe's row.
TEST(RecipeTabLayout, AWideBarKeepsTheTotalAndTheRunButtonOnTheRecipesRow) {
    testsupport::HeadlessFrames frames(ImVec2(1920, 1080));
    Fixture fixture = TwentyFourClips(2);
    RecipeTabLayout layout;
    frames.Step(ImVec2(-100, -100), false, [&] { layout = DrawRecipeTab(fixture.model, fixture.editor, {}); });
    EXPECT_LT(layout.run.box[1], layout.duplicate.box[3]);
    EXPECT_LT(layout.total.box[1], layout.duplicate.box[3]);
    EXPECT_FLOAT_EQ(layout.playlist_segment.box[1], layout.clip_segment.box[1]);  // side by side
}

}  // namespace recipe_tab_layout_test
