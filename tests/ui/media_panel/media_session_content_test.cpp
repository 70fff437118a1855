/*
 * Draws the media panel's content in headless ImGui frames and checks what it hands to its hooks
 * and leaves in the shared tab state. The fixture's rows hook stands where the list would be drawn
 * and keeps the facts, the window height and the layout record it was given, so a test draws first
 * and reads those members afterwards. Search text, status filter and theme live outside the
 * fixture: the constructor resets the first two and the destructor restores the theme.
 */
#include "ui/media_panel/media_session_content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "model/playlist_item.h"
#include "playback/panels/player_context.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/theme.h"

namespace {

// The panel drawn in a headless frame on a chosen theme, with a playlist of
// its own and the rows hook recording what the list was given.
class MediaSessionContentTest : public ::testing::Test {
protected:
    MediaSessionContentTest() : frames_(ImVec2(900.0f, 900.0f)), previous_theme_(ActiveThemeId()) {
        // PlaylistTab() outlives a fixture, so text or a filter left by an earlier test would
        // otherwise hide rows in this one.
        PlaylistTab().search[0] = '\0';
        PlaylistTab().status_filter = 0;
        hooks_.playlist = &playlist_;
        // The facts are copied but the layout is kept by address, so the record must still exist
        // when a test reads it after Draw returns.
        hooks_.draw_rows = [this](const MediaPanelRowsFacts& facts, PlaylistPanelLayout& layout) {
            rows_facts_ = facts;
            list_height_ = ImGui::GetWindowHeight();
            layout_ = &layout;
        };
    }
    ~MediaSessionContentTest() override { SetActiveThemeId(previous_theme_); }

    void AddRow(const std::string& path, const std::string& name, int32_t status) {
        PlaylistItem row = PlaylistItemForPath(path);
        row.display_name = name;
        row.status = status;
        playlist_.AppendRowAsIs(row);
    }

    // The default position lies outside the frame, so a plain Draw hovers nothing.
    void Draw(ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool down = false) {
        frames_.Step(mouse, down, [this] { DrawMediaSessionContent(context_, hooks_); });
    }

    // Presses and releases the left button at the centre of a recorded rect.
    void Click(const SessionUiRect& rect) {
        const ImVec2 centre((rect.x0 + rect.x1) * 0.5f, (rect.y0 + rect.y1) * 0.5f);
        // The first frame moves the pointer there with the button up, so the press that follows is
        // a fresh one on an item already under the pointer.
        Draw(centre, false);
        Draw(centre, true);
        Draw(centre, false);
    }

    testsupport::HeadlessFrames frames_;
    int32_t previous_theme_ = 0;
    PlaylistManager playlist_;
    PlayerContext context_;
    MediaPanelHooks hooks_;
    std::optional<MediaPanelRowsFacts> rows_facts_;
    float list_height_ = 0.0f;
    PlaylistPanelLayout* layout_ = nullptr;
};

TEST_F(MediaSessionContentTest, SearchAndFilterDecideTheShownRowsAndWhetherRowsMayBeDragged) {
    SetActiveThemeId(0);
    AddRow("/show/a/shot_010.mov", "Shot_010", 0);
    AddRow("/show/b/plate.exr", "Plate", 1);
    Draw();
    ASSERT_TRUE(rows_facts_.has_value());
    EXPECT_EQ(PlaylistTab().shown.load(), 2);
    EXPECT_EQ(PlaylistTab().total.load(), 2);
    EXPECT_TRUE(PlaylistTab().every_row_shown.load());

    std::strcpy(PlaylistTab().search, "SHOT");
    Draw();
    // The typed text reaches the rows in lower case. The first row matches it and the plate does
    // not, which leaves 1 of 2, and a list with rows missing no longer counts as showing every
    // row.
    EXPECT_EQ(rows_facts_->search_text, "shot");
    EXPECT_EQ(rows_facts_->shown, 1);
    EXPECT_FALSE(rows_facts_->every_row_shown);
    EXPECT_FALSE(PlaylistTab().every_row_shown.load());
}

TEST_F(MediaSessionContentTest, ClassicRadiosShowOnlyWithTwoStatusesAndAClickSetsTheFilter) {
    SetActiveThemeId(0);
    AddRow("/a.mov", "A", 0);
    AddRow("/b.mov", "B", 0);
    Draw();
    ASSERT_NE(layout_, nullptr);
    EXPECT_FALSE(layout_->skinned);
    EXPECT_FALSE(layout_->classic_filter_shown);

    // Statuses 0 and 2 now differ, which is what brings the radios up; two rows of status 0 did
    // not.
    playlist_.at(1).status = 2;
    Draw();
    ASSERT_TRUE(layout_->classic_filter_shown);
    const SessionUiRect not_approved = layout_->radio_rects[2];
    ASSERT_TRUE(not_approved.drawn);
    EXPECT_GT(not_approved.x0, layout_->radio_rects[0].x0);

    Click(not_approved);
    EXPECT_EQ(PlaylistTab().status_filter, 2);
    // One more frame makes the facts come from a draw that began with the new filter.
    Draw();
    EXPECT_EQ(rows_facts_->shown, 1);
    EXPECT_EQ(rows_facts_->status_filter, 2);
}

TEST_F(MediaSessionContentTest, MemoryNoticeTakesItsBannerOutOfTheListHeight) {
    SetActiveThemeId(0);
    Draw();
    const float without_notice = list_height_;
    hooks_.memory_notice = [] {
        MediaPanelMemoryNotice notice;
        notice.applies = true;
        notice.title = "Memory is short";
        notice.body = "Lower the tier.";
        return notice;
    };
    Draw();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    // Two text lines with one gap, plus window padding and frame padding twice each. With window
    // padding 8, font 13, spacing 4 and frame padding 3 that is 16 + 26 + 4 + 6 = 52, and the list
    // loses 56 because one more gap parts it from the banner.
    const float banner = 2.0f * style.WindowPadding.y + 2.0f * font + style.ItemSpacing.y + 2.0f * style.FramePadding.y;
    EXPECT_FLOAT_EQ(without_notice - list_height_, banner + style.ItemSpacing.y);
}

TEST_F(MediaSessionContentTest, SkinnedLayoutDrawsHeaderFooterAndDropStripAroundTheRows) {
    SetActiveThemeId(1);
    int drop_calls = 0;
    hooks_.draw_drop_zone = [&drop_calls](float width, float) {
        ++drop_calls;
        return DrawnUiRect(0.0f, 0.0f, width, 44.0f);
    };
    Draw();
    ASSERT_NE(layout_, nullptr);
    EXPECT_TRUE(layout_->skinned);
    EXPECT_TRUE(layout_->header.box.drawn);
    // Without rows the footer and the drop strip stay away; a single row brings both.
    EXPECT_FALSE(layout_->footer_present);
    EXPECT_EQ(drop_calls, 0);

    AddRow("/a.mov", "A", 1);
    Draw();
    EXPECT_TRUE(layout_->footer_present);
    EXPECT_TRUE(layout_->drop_rect.drawn);
    EXPECT_EQ(drop_calls, 1);
}

// The process playlist's rows are read once and kept until they change: a
// decision, a new row or a probed length shows on the very next frame.
TEST_F(MediaSessionContentTest, TheProcessPlaylistsCountsAndLengthFollowEachChangeOfItsRows) {
    SetActiveThemeId(1);
    PlaylistManager& process = Playlist();
    // This playlist is shared by the whole process, so rows from elsewhere are dropped first.
    process.clear();
    hooks_.playlist = &process;
    PlaylistTab().status_filter = 3;  // approved only
    PlaylistItem row = PlaylistItemForPath("/kept/a.mov");
    row.duration = 48;
    process.AppendRowAsIs(row);
    Draw();
    EXPECT_EQ(PlaylistTab().shown.load(), 0);
    // The summary counts the playlist and not the filtered rows: none is shown, yet it says 1
    // shot. A length of 48 reads as two seconds, so the timecode runs at 24 frames a second.
    EXPECT_EQ(layout_->summary, "1 shot \xC2\xB7 00:00:02:00");

    process.at(0).status = 1;  // as a decision is written: in place, then marked
    PlaylistUnsavedChanges().MarkItem(0);
    Draw();
    EXPECT_EQ(PlaylistTab().shown.load(), 1) << "a marked decision reaches the filter's count";

    row.path = "/kept/b.mov";
    // Appending needs no mark or bump after it. The row still carries its 48 frames, so 96 / 24
    // gives four seconds.
    process.AppendRowAsIs(row);
    Draw();
    EXPECT_EQ(PlaylistTab().total.load(), 2);
    EXPECT_EQ(layout_->summary, "2 shots \xC2\xB7 00:00:04:00");

    process.at(1).duration = 96;  // a probe's length comes with a new generation
    // The length was written in place, so the bump is what announces it; 48 + 96 = 144 frames then
    // read as six seconds.
    BumpPlaylistGeneration(process);
    Draw();
    EXPECT_EQ(layout_->summary, "2 shots \xC2\xB7 00:00:06:00");
    // The checks above are all EXPECTs, which do not leave the test, so a failed one still reaches
    // this clean-up.
    process.clear();
    PlaylistTab().status_filter = 0;
}

}  // namespace
