// The timeline's track header: which rows fit a height, what overflows into
// the "More" menu, what a click on a drawn control answers, and the order
// and marking of the version list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/headless_frame.h"
#include "ui/timeline/track_header.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

using Item = TrackHeaderItem;

// One call of LayoutTrackHeader at scale 1: height, expanded, chips and audio go in, and row2,
// row3 and overflow are what must come out. The overflow list is compared element by element, so
// its order counts as well as its content.
struct LayoutCase {
    float height;
    bool expanded;
    bool chips;
    bool audio;
    bool row2;
    bool row3;
    std::vector<Item> overflow;
};

TEST(TrackHeaderLayout, RowsShowWhenTheyFitAndTheRestOverflows) {
    // pad 4 + title 24 + gap 4 + controls 24 + pad 4 = 60; + gap 4 + chips 22 = 86.
    const std::vector<LayoutCase> cases = {
        {30.0f,
         true,
         true,
         true,
         false,
         false,
         {Item::Version, Item::Layers, Item::Hear, Item::Equalizer, Item::Pin, Item::Replace, Item::Clear}},
        {30.0f, true, false, false, false, false, {Item::Version, Item::Layers}},
        {59.5f, true, true, false, true, false, {Item::Pin, Item::Replace, Item::Clear}},
        {59.4f, true, false, false, false, false, {Item::Version, Item::Layers}},
        {85.5f, true, true, false, true, true, {}},
        {200.0f,
         false,
         true,
         false,
         false,
         false,
         {Item::Version, Item::Layers, Item::Pin, Item::Replace, Item::Clear}},
    };
    for (const LayoutCase& c : cases) {
        const TrackHeaderLayout layout = LayoutTrackHeader(c.height, 1.0f, c.expanded, c.chips, c.audio, {});
        EXPECT_EQ(layout.row2, c.row2) << c.height;
        EXPECT_EQ(layout.row3, c.row3) << c.height;
        EXPECT_EQ(layout.overflow, c.overflow) << c.height;
    }
    // The height the timeline sizes its rows by is the one the controls row needs, at any scale.
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        // The failing height is one whole unit lower, not a fraction, because the cases above let
        // a row show when it is half a unit short.
        const float least = TrackHeaderControlsHeight(scale);
        EXPECT_TRUE(LayoutTrackHeader(least, scale, true, false, true, {}).row2) << scale;
        EXPECT_FALSE(LayoutTrackHeader(least - 1.0f, scale, true, false, true, {}).row2) << scale;
    }
    // Left-over height is split evenly above and below the block. The block is 78 high without the
    // outer pads, which leaves 22, so the title starts at 11, the controls at 11 + 24 + 4 = 39 and
    // the chips at 39 + 24 + 4 = 67.
    const TrackHeaderLayout centred = LayoutTrackHeader(100.0f, 1.0f, true, true, false, {});
    EXPECT_FLOAT_EQ(centred.title_top, 11.0f);  // (100 - (24 + 24 + 4 + 22 + 4)) / 2
    EXPECT_FLOAT_EQ(centred.row2_top, 39.0f);
    EXPECT_FLOAT_EQ(centred.row3_top, 67.0f);
}

TEST(TrackHeaderVersions, NumberedNamesAscendAndAnOlderCurrentIsMarked) {
    // The second argument is a position in the names as given, while current is a row of the
    // sorted list and indices leads from a row back to the given position. Row 1, v002, was given
    // third, hence its index 2. v001 gets the middle dot, written as its two UTF-8 bytes, since
    // v003 is newer.
    const VersionComboList list = VersionComboItems({"v001", "v003", "v002"}, 0);
    EXPECT_EQ(list.labels, (std::vector<std::string>{"v001 \xC2\xB7", "v002", "v003"}));
    EXPECT_EQ(list.indices, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(list.current, 0);

    // Numbered names come first and the others keep the order they were given in, so "final" stays
    // ahead of "alt". The current v2 moves from position 1 to row 0 and has no mark, as no
    // numbered name is higher.
    const VersionComboList plain = VersionComboItems({"final", "v2", "alt"}, 1);
    EXPECT_EQ(plain.labels, (std::vector<std::string>{"v2", "final", "alt"}));
    EXPECT_EQ(plain.current, 0);
    // With no current version, -1 passes through and no row is selected.
    EXPECT_EQ(VersionComboItems({"a", "b"}, -1).current, -1);
}

// Draws the header in headless ImGui frames. One frames_ serves a whole test, so a press in one
// frame is still known to ImGui when the release comes in a later one.
class TrackHeaderDraw : public ::testing::Test {
protected:
    // The header starts at (10, 10) in every frame, so a rectangle reported by one frame can be
    // clicked in the next.
    TrackHeaderOut DrawAt(const TrackHeaderModel& model, ImVec2 mouse, bool down) {
        TrackHeaderOut out;
        frames_.Step(mouse, down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(10.0f, 10.0f));
            out = DrawTrackHeader(model, {});
        });
        return out;
    }

    // Presses and releases the pointer over the centre of a rectangle.
    TrackHeaderOut ClickOn(const TrackHeaderModel& model, const TrackHeaderRect& rect) {
        const ImVec2 at((rect.x0 + rect.x1) / 2.0f, (rect.y0 + rect.y1) / 2.0f);
        // ImGui needs separate frames to see hover, press and release. Only the answer of the
        // release frame is returned, which is the one the click checks read.
        DrawAt(model, at, false);
        DrawAt(model, at, true);
        return DrawAt(model, at, false);
    }

    testsupport::HeadlessFrames frames_;
};

TEST_F(TrackHeaderDraw, TrackBChipsAnswerTheirClicks) {
    TrackHeaderModel model;
    model.track = 1;
    model.title = "compare_v002.mov";
    model.width = 260.0f;
    model.height = 100.0f;
    model.title_band_height = 100.0f;
    model.show_track_b_chips = true;
    // The pointer is parked outside the window so that nothing is hovered while the rectangles are
    // collected. They are optional, and the ASSERT ends the test before an absent one would be
    // dereferenced.
    const TrackHeaderOut shown = DrawAt(model, ImVec2(-100.0f, -100.0f), false);
    ASSERT_TRUE(shown.row3 && shown.pin && shown.replace && shown.clear && shown.tag);
    EXPECT_FALSE(shown.more.has_value());
    EXPECT_LT(shown.pin->x1, shown.replace->x0);
    EXPECT_LT(shown.replace->x1, shown.clear->x0);

    EXPECT_TRUE(ClickOn(model, *shown.pin).pin_clicked);
    EXPECT_TRUE(ClickOn(model, *shown.clear).clear_clicked);
    const TrackHeaderOut tag = ClickOn(model, *shown.tag);
    EXPECT_TRUE(tag.tag_clicked);
    // The tag's click must not reach the chips as well.
    EXPECT_FALSE(tag.pin_clicked || tag.clear_clicked || tag.replace_clicked);
}

// An older version on screen is marked beside its name, not by a " ·" that
// reads as the separator of a cut text; its list entries name the versions alone.
TEST_F(TrackHeaderDraw, TheVersionComboShowsAnOlderVersionByItsNameAlone) {
    TrackHeaderModel model;
    model.title = "sq010_sh010_comp_v001";
    model.width = 260.0f;
    model.height = 100.0f;
    model.title_band_height = 100.0f;
    // With v002 newer, the label of row 0 carries the dot, and the checks below expect the drawn
    // name and the entries without it.
    const VersionComboList list = VersionComboItems({"v001", "v002"}, 0);
    model.versions = list.labels;
    model.version_index = list.current;
    const TrackHeaderOut shown = DrawAt(model, ImVec2(-100.0f, -100.0f), false);
    ASSERT_TRUE(shown.version.has_value());
    EXPECT_EQ(shown.version_shown, "v001");
    const TrackHeaderOut open = ClickOn(model, *shown.version);
    std::vector<std::string> entries;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that keeps the version entries and drops the other drawn items.
    for (const auto& [name, rect] : open.items)
        if (name.rfind("Version/", 0) == 0) entries.push_back(name);
    EXPECT_EQ(entries, (std::vector<std::string>{"Version/v001", "Version/v002"}));
}

// Two versions of one shot in narrow headers of one width, B with its chips
// folded into "More": both titles keep the shot and their version, cut
// alike; sound buttons that do not fit beside the choosers fold too.
TEST_F(TrackHeaderDraw, NarrowHeadersNameBothTracksAlikeWhenOneHasControlsFolded) {
    const std::vector<std::string> titles{"sq010_sh020_comp_v001", "sq010_sh020_comp_v002"};
    // The starts are worked out from both titles together, which lets each header cut its own
    // title and still match the other.
    const std::vector<std::size_t> starts = DistinctNameStarts(titles);
    std::string shown[2];
    for (const int32_t track : {0, 1}) {
        TrackHeaderModel model;
        model.track = track;
        model.title = titles[static_cast<size_t>(track)];
        model.title_distinct_start = starts[static_cast<size_t>(track)];
        model.width = 190.0f;
        // 60 is exactly the height for title and controls, so the chips row of track 1 has no room
        // and folds.
        model.height = 60.0f;
        model.title_band_height = 60.0f;
        model.show_track_b_chips = track == 1;
        model.has_audio = true;
        const TrackHeaderOut out = DrawAt(model, ImVec2(-100.0f, -100.0f), false);
        ASSERT_TRUE(out.row2 && out.more && out.version && out.layers);
        EXPECT_FALSE(out.hear.has_value());
        EXPECT_EQ(out.overflow.front(), Item::Hear);
        EXPECT_LE(out.layers->x1, out.more->x0) << "the choosers end before the More button";
        // 10 is the x at which DrawAt places the header, so this is its right edge.
        EXPECT_LE(out.more->x1, 10.0f + model.width);
        shown[track] = out.title_shown;
    }
    for (const std::string& title : shown) {
        EXPECT_NE(title.find("sh020"), std::string::npos) << title;
        EXPECT_NE(title.find("v00"), std::string::npos) << title;
    }
    // The full names differ only in their last character. With that removed, the shown texts must
    // be equal, including the place of the cut.
    EXPECT_EQ(shown[0].substr(0, shown[0].size() - 1), shown[1].substr(0, shown[1].size() - 1))
        << shown[0] << " | " << shown[1];
}

TEST_F(TrackHeaderDraw, AShortHeaderOffersItsControlsUnderMore) {
    TrackHeaderModel model;
    model.track = 1;
    model.title = "b.mp4";
    model.width = 260.0f;
    model.height = 30.0f;
    model.show_track_b_chips = true;
    // At a height of 30 only the title row is there, so the More button has to be drawn in it.
    const TrackHeaderOut shown = DrawAt(model, ImVec2(-100.0f, -100.0f), false);
    ASSERT_TRUE(shown.more.has_value());
    EXPECT_FALSE(shown.pin.has_value());
    EXPECT_TRUE(ClickOn(model, *shown.more).more_open);
}

}  // namespace
