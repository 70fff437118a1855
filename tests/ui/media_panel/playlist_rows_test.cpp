/*
 * Draws playlist rows in headless ImGui frames and compares the returned layout record with what
 * the rows, the search and the filter should give. Hooks catch the drawn rows and thumbnail
 * requests, and one test connects them to the real row and pill interaction. Most tests draw a
 * vector of their own; the last two use the process playlist, whose shown rows are kept between
 * frames, so they clear it before and after. Each test uses its own folder names, so no path is
 * shared between tests.
 */
#include "ui/media_panel/playlist_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <utility>

#include "playlist/playlist_manager.h"
#include "playlist/playlist_row_geometry.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "tests/ui/headless_frame.h"

namespace {

// Rows 0 and 2 both contain "alpha" and are undecided, while row 1 has decision 1. A search or
// filter that drops row 1 leaves a gap, which shows whether a row's index is mixed up with its
// place in the shown list.
std::vector<PlaylistItem> ThreeRows(const std::string& folder) {
    std::vector<PlaylistItem> rows;
    const char* names[] = {"alpha", "beta", "alpha_two"};
    for (int i = 0; i < 3; ++i) {
        PlaylistItem row = PlaylistItemForPath(folder + "/" + names[i] + ".mov");
        row.display_name = names[i];
        row.duration = 90;
        row.is_video = true;
        row.status = i == 1 ? 1 : 0;
        rows.push_back(row);
    }
    return rows;
}

// Movie rows of 90 frames in `folder`, shown by `names`.
std::vector<PlaylistItem> MovieRowsNamed(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<PlaylistItem> rows;
    for (const std::string& name : names) {
        PlaylistItem row = PlaylistItemForPath(folder + "/" + name + ".mov");
        row.display_name = name;
        row.duration = 90;
        row.is_video = true;
        rows.push_back(row);
    }
    return rows;
}

// out and interactions describe the last frame drawn, while requests collects those of all frames
// of the run.
struct RowsRun {
    PlaylistRowsOutput out;
    std::vector<PlaylistRowDrawnArgs> interactions;
    std::vector<TimelineThumbnailRequest> requests;
};

RowsRun DrawFrames(const PlaylistRowsModel& model, int frames, ImVec2 mouse = ImVec2(-100.0f, -100.0f),
                   float panel_width = 600.0f) {
    // Each call gets a new ImGui host, so scroll, hover and popups don't carry over from one run
    // to the next.
    testsupport::HeadlessFrames host(ImVec2(panel_width, 700.0f));
    RowsRun run;
    PlaylistRowsHooks hooks;
    hooks.interact_row = [&](const PlaylistRowDrawnArgs& args) { run.interactions.push_back(args); };
    hooks.push_strip_thumbnail = [&](TimelineThumbnailRequest&& request) {
        run.requests.push_back(std::move(request));
        return true;
    };
    for (int i = 0; i < frames; ++i) {
        // Cleared for each frame, so the hook calls can be matched one to one with the rows of the
        // last frame. The requests are left to add up on purpose of counting repeats.
        run.interactions.clear();
        host.Step(mouse, false, [&] { run.out = DrawPlaylistRows(model, hooks); });
    }
    return run;
}

TEST(DrawPlaylistRowsTest, FilteredRowsAreLaidOutAtThePitchAndDrawn) {
    const std::vector<PlaylistItem> rows = ThreeRows("/rows_test/filtered");
    PlaylistRowsModel model;
    model.rows = &rows;
    model.search_lower = "alpha";
    // This is the index in the full list. Row 2 is second among the shown rows and must still be
    // marked as current.
    model.current_row = 2;
    const RowsRun run = DrawFrames(model, 2);
    ASSERT_EQ(run.out.shown_count, 2);
    EXPECT_EQ(run.out.drawn_rows, (std::vector<int32_t>{0, 2}));
    const PlaylistPanelRowLayout& first = run.out.rows[0];
    const PlaylistPanelRowLayout& second = run.out.rows[1];
    EXPECT_EQ(second.row_index, 2);
    EXPECT_TRUE(second.current);
    EXPECT_FALSE(first.current);
    EXPECT_TRUE(first.row_rect.drawn);
    EXPECT_TRUE(first.pill_rect.drawn);
    EXPECT_GT(second.row_rect.min_y, first.row_rect.max_y);  // the row gap lies between
    EXPECT_EQ(first.title_text, "alpha");
    EXPECT_EQ(first.second_text, "90 frames \xC2\xB7 MOV");
    // The hook sees each drawn row with the rect recorded for it.
    ASSERT_EQ(run.interactions.size(), 2u);
    EXPECT_EQ(run.interactions[1].row, 2);
    EXPECT_FLOAT_EQ(run.interactions[1].row_min.y, second.row_rect.min_y);
    EXPECT_FLOAT_EQ(run.interactions[1].row_max.x, second.row_rect.max_x);
}

// A day of plate dailies: 24 rows that differ only in shot, department and
// version, in the media panel's width at 1280 x 720 (about 232 pixels) and at
// 1920 x 1080. Every row still names its shot and version whole, and no two
// rows read alike.
TEST(DrawPlaylistRowsTest, TwentyFourShotsStayApartInANarrowPanel) {
    std::vector<std::string> names;
    const char* departments[] = {"comp", "roto", "paint"};
    // 4 shots, 3 departments and 2 versions make 24 names such as "sq010_sh010_comp_v001".
    for (int shot = 1; shot <= 4; ++shot)
        for (const char* department : departments)
            for (int version = 1; version <= 2; ++version)
                names.push_back("sq010_sh0" + std::to_string(shot) + "0_" + department + "_v00" +
                                std::to_string(version));
    const std::vector<PlaylistItem> rows = MovieRowsNamed("/rows_test/dailies", names);
    for (const float panel : {232.0f, 348.0f}) {
        SCOPED_TRACE(panel);
        PlaylistRowsModel model;
        model.rows = &rows;
        const RowsRun run = DrawFrames(model, 2, ImVec2(-100.0f, -100.0f), panel);
        std::vector<std::string> shown;
        for (const PlaylistPanelRowLayout& row : run.out.rows) {
            if (row.title_text.empty()) continue;  // below the panel's fold: not drawn
            const std::string& name = rows[static_cast<std::size_t>(row.row_index)].display_name;
            // title_text is the name in full and title_shown is what stands in the row after
            // shortening, so the checks read the latter.
            const std::string& drawn = row.title_shown;
            // In "sq010_sh010_comp_v001" the five characters from index 6 are "sh010" and the last
            // four are "v001". Both must survive the shortening.
            EXPECT_NE(drawn.find(name.substr(6, 5)), std::string::npos) << drawn;
            EXPECT_NE(drawn.find(name.substr(name.size() - 4)), std::string::npos) << drawn;
            shown.push_back(drawn);
        }
        // Without a lower limit the test would pass with no rows drawn at all.
        ASSERT_GE(shown.size(), 6u) << "rows in sight";
        // Compares every pair of drawn titles, as two different names could be shortened to the
        // same text.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) EXPECT_NE(shown[i], shown[j]);
    }
}

// Counts the "…" in `text` and the words cut to a stub of one or two
// characters before one ("b…", "pa…").
std::pair<int, int> MarksAndStubs(const std::string& text) {
    // The mark is three bytes long in UTF-8, so positions here are bytes while stubs are counted
    // in characters.
    const std::string mark = "\xE2\x80\xA6";
    int marks = 0, stubs = 0;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        ++marks;
        // begin walks back from the mark to the start of the word in front of it.
        std::size_t begin = at, chars = 0;
        while (begin > 0 && std::string("_./- \n").find(text[begin - 1]) == std::string::npos &&
               text.compare(begin - mark.size(), mark.size(), mark) != 0) {
            --begin;
            // Bytes of the form 10xxxxxx continue a character and aren't counted, so a two-byte
            // letter counts once.
            if ((static_cast<unsigned char>(text[begin]) & 0xC0) != 0x80) ++chars;
        }
        // In "sq010_b…" the walk stops at the underscore after one character, so it counts as one
        // mark and one stub. A mark directly after a separator has no characters before it and is
        // no stub.
        if (chars == 1 || chars == 2) ++stubs;
    }
    return {marks, stubs};
}

// Long names no other row shares, among a day's dailies, in the panel's
// width at 1280 x 720 and 1920 x 1080: each keeps its first word and its
// version whole, with at most one "…" a line and no word cut to a stub.
TEST(DrawPlaylistRowsTest, ALongUnsharedNameReadsAsWholeWordsInANarrowPanel) {
    const std::vector<std::string> names = {
        "background_night_plate_extended_third_pass_v003",
        "\xD7\xA6\xD7\x99\xD7\x9C\xD7\x95\xD7\x9D_\xD7\xA8\xD7\xA7\xD7\xA2_\xD7\x9C\xD7\x99\xD7\x9C\xD7\x94_"
        "\xD7\x90\xD7\xA8\xD7\x95\xD7\x9A_\xD7\x9E\xD7\x90\xD7\x95\xD7\x93_\xD7\x92\xD7\xA8\xD7\xA1\xD7\x94_"
        "\xD7\xA9\xD7\x9C\xD7\x99\xD7\xA9\xD7\x99\xD7\xAA_v003",
        "sq010_sh010_comp_v001", "sq010_sh020_lgt_v002"};  // rows it is shown among
    const std::vector<PlaylistItem> rows = MovieRowsNamed("/rows_test/long", names);
    for (const float panel : {232.0f, 348.0f}) {
        PlaylistRowsModel model;
        model.rows = &rows;
        const RowsRun run = DrawFrames(model, 2, ImVec2(-100.0f, -100.0f), panel);
        ASSERT_EQ(run.out.rows.size(), rows.size());
        // Only the first two names are long. The other two are there because the shortening
        // depends on the names around a row.
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string& drawn = run.out.rows[i].title_shown;
            SCOPED_TRACE(std::to_string(panel) + ": " + drawn);
            const std::string& name = names[i];
            // The part before the first underscore must stand at the very start of the drawn
            // title, so a position of 0 is required and not just a match.
            EXPECT_EQ(drawn.find(name.substr(0, name.find('_'))), 0u) << "first word whole";
            EXPECT_NE(drawn.find("v003"), std::string::npos);
            const auto [marks, stubs] = MarksAndStubs(drawn);
            // A title on two lines contains one line break, so up to two marks are allowed.
            EXPECT_LE(marks, 1 + static_cast<int>(std::count(drawn.begin(), drawn.end(), '\n')));
            EXPECT_EQ(stubs, 0);
        }
    }
}

// A click on a row's decision pill opens the decision choices; the row under
// it is neither loaded nor picked. A click beside the pill still loads.
TEST(DrawPlaylistRowsTest, ClickOnThePillOpensItsChoicesNotTheRow) {
    const std::vector<PlaylistItem> rows = ThreeRows("/rows_test/pill");
    PlaylistRowsModel model;
    model.rows = &rows;
    // The current row loads only on a double click. With row 2 current, a single click that got
    // through to row 0 or 1 would show up as a load.
    model.current_row = 2;
    for (const bool classic : {false, true}) {
        model.classic = classic;
        testsupport::HeadlessFrames host(ImVec2(600.0f, 700.0f));
        std::vector<int32_t> loaded, clicked;
        bool popup_open = false;
        PlaylistRowInteractionHooks row_hooks;
        row_hooks.load_row = [&](int32_t row) { loaded.push_back(row); };
        row_hooks.apply_row_click = [&](const PlaylistRowInteractionArgs& args, bool, bool) {
            clicked.push_back(args.row);
        };
        // New for each layout, so no press or open popup of the skinned run reaches the classic
        // one.
        PlaylistRowInteractionState state;
        PlaylistRowsHooks hooks;
        // Passes the drawn rectangle on to the real row interaction, which shares row_hooks and
        // state with the pill. That shared state is how the two can tell whose click it is.
        hooks.interact_row = [&](const PlaylistRowDrawnArgs& drawn) {
            PlaylistRowInteractionArgs args;
            args.row = drawn.row;
            args.rect = ItemRect{drawn.row_min.x, drawn.row_min.y, drawn.row_max.x, drawn.row_max.y, true};
            args.current_row = model.current_row;
            RunPlaylistRowInteraction(args, row_hooks, state);
        };
        hooks.interact_pill = [&](const PlaylistRowDrawnArgs& drawn) {
            PlaylistRowInteractionArgs args;
            args.row = drawn.row;
            args.decision = rows[static_cast<size_t>(drawn.row)].status;
            // The pill runs once for each row in a frame, so an open popup on row 0 must not be
            // overwritten by the closed ones of the rows after it.
            popup_open = RunRowStatusPill(args, row_hooks, state).popup_open || popup_open;
        };
        PlaylistRowsOutput out;
        const auto frame = [&](ImVec2 mouse, bool down) {
            // Reset at each frame, so the value read afterwards tells whether the popup is open in
            // the last frame and not whether it ever was.
            popup_open = false;
            host.Step(mouse, down, [&] {
                BeginPlaylistRowFrame(state);
                out = DrawPlaylistRows(model, hooks);
                EndPlaylistRowFrame(state);
            });
        };
        // A first frame with the pointer away provides the rectangles that the clicks are aimed
        // at.
        frame(ImVec2(-100.0f, -100.0f), false);
        ASSERT_FALSE(out.rows.empty());
        // The classic row keeps no pill record: its pill sits 48 pixels in, 34 by 24.
        const ItemRect first = out.rows[0].row_rect;
        const ItemRect pill = classic
                                  ? ItemRect{first.min_x + 48.0f, first.min_y, first.min_x + 82.0f, first.max_y, true}
                                  : out.rows[0].pill_rect;
        const ImVec2 on_pill((pill.min_x + pill.max_x) / 2.0f, (pill.min_y + pill.max_y) / 2.0f);
        // Hover, press, release, and one frame more for the popup to appear.
        for (const bool down : {false, true, false, false}) frame(on_pill, down);
        EXPECT_TRUE(popup_open) << (classic ? "classic" : "skinned");
        EXPECT_TRUE(loaded.empty()) << (classic ? "classic" : "skinned");
        EXPECT_TRUE(clicked.empty()) << (classic ? "classic" : "skinned");

        // Beside the pill the row takes the click, once a first click has closed the choices.
        const ItemRect row = out.rows[1].row_rect;
        const ImVec2 on_row((row.min_x + row.max_x) / 2.0f, (row.min_y + row.max_y) / 2.0f);
        // The click lands in the empty lower right corner. An open popup is closed by a click
        // outside it, so the click on the row needs to be a separate one.
        for (const bool down : {true, false}) frame(ImVec2(590.0f, 690.0f), down);
        for (const bool down : {false, true, false, false}) frame(on_row, down);
        // One load of row 1 only: the click that closed the choices loaded nothing, and neither
        // did the ones on the pill.
        EXPECT_EQ(loaded, (std::vector<int32_t>{1})) << (classic ? "classic" : "skinned");
    }
}

TEST(DrawPlaylistRowsTest, EachFrameThumbnailIsRequestedOnce) {
    const std::vector<PlaylistItem> rows = ThreeRows("/rows_test/requests");
    PlaylistRowsModel model;
    model.rows = &rows;
    // Three frames show each thumbnail slot three times, so a request made again each frame would
    // give nine instead of three.
    const RowsRun run = DrawFrames(model, 3);
    ASSERT_EQ(run.requests.size(), 3u);  // one per row over three frames
    EXPECT_EQ(run.requests[0].path, "/rows_test/requests/alpha.mov");
    EXPECT_EQ(run.requests[0].frame, 45);     // the middle, snapped to steps of 3
    EXPECT_EQ(run.requests[1].row_index, 1);  // the row itself, never a key folded with others
}

TEST(DrawPlaylistRowsTest, HoveringTheThumbnailScrubsAndTheFrameIsKept) {
    const std::vector<PlaylistItem> rows = ThreeRows("/rows_test/scrub");
    PlaylistRowsModel model;
    model.rows = &rows;
    // The first row's thumbnail starts at pad + number + gap and is 112 wide at scale 1.
    const float left = 8.0f + 8.0f + 22.0f + 12.0f;  // window padding + row content
    // The pointer is at x = 50 + 100.8 = 150.8, nine tenths of the way across the thumbnail.
    RowsRun run = DrawFrames(model, 2, ImVec2(left + 112.0f * 0.9f, 8.0f + 40.0f));
    EXPECT_TRUE(run.out.any_scrubbed);
    bool asked_late_frame = false;
    // Nine tenths of 90 frames is about 81. The limit of 78 leaves room for snapping to a step of
    // 3.
    for (const TimelineThumbnailRequest& request : run.requests) asked_late_frame |= request.frame >= 78;
    EXPECT_TRUE(asked_late_frame);
    // With the pointer away from the rows the scrub flag must drop, as it tells of the current
    // frame only.
    run = DrawFrames(model, 1);
    EXPECT_FALSE(run.out.any_scrubbed);
}

TEST(DrawPlaylistRowsTest, ClassicLayoutHasNoTextsInTheRecord) {
    const std::vector<PlaylistItem> rows = ThreeRows("/rows_test/classic");
    PlaylistRowsModel model;
    model.rows = &rows;
    model.classic = true;
    const RowsRun run = DrawFrames(model, 1);
    ASSERT_EQ(run.out.shown_count, 3);
    EXPECT_TRUE(run.out.rows[0].title_text.empty());
    EXPECT_FALSE(run.out.rows[0].pill_rect.drawn);
    const float height = run.out.rows[0].row_rect.max_y - run.out.rows[0].row_rect.min_y;
    // The row width is the 600 pixel panel less 8 pixels of window padding on each side. The
    // classic row must have the height that the shared layout function gives for that width.
    EXPECT_FLOAT_EQ(height, PlaylistRowLayoutFor(600.0f - 16.0f, 1.0f, 13.0f).row_height);
}

// The shown rows of the process playlist are kept between frames: each change
// of its rows, the search or the filter is in the next frame's list.
TEST(DrawPlaylistRowsTest, TheProcessPlaylistsShownRowsFollowItsRowsTheSearchAndTheFilter) {
    PlaylistManager& process = Playlist();
    process.clear();
    for (const PlaylistItem& row : ThreeRows("/rows_test/kept")) process.AppendRowAsIs(row);
    PlaylistRowsModel model;
    // Points at the live rows of the process playlist, not at a copy, so the changes below reach
    // the model without setting it again.
    model.rows = &process.rows();
    model.status_filter = 1;  // pending: rows 0 and 2
    EXPECT_EQ(DrawFrames(model, 1).out.shown_count, 2);

    process.at(2).status = 1;
    // Writing the status alone tells nobody, so the change is marked for the kept list to notice
    // it. Row 2 is no longer pending and only row 0 is left.
    PlaylistUnsavedChanges().MarkItem(2);
    EXPECT_EQ(DrawFrames(model, 1).out.shown_count, 1) << "a marked decision";

    process.AppendRowAsIs(ThreeRows("/rows_test/kept_more")[0]);
    EXPECT_EQ(DrawFrames(model, 1).out.shown_count, 2) << "a new row";

    // The new row is displayed as "alpha" and only its folder contains "kept_more", so the search
    // has to look at the path too.
    model.search_lower = "kept_more";
    EXPECT_EQ(DrawFrames(model, 1).out.shown_count, 1) << "the search";
    // The search still applies. The single row it leaves is pending and doesn't pass this filter.
    model.status_filter = 3;
    EXPECT_EQ(DrawFrames(model, 1).out.shown_count, 0) << "the filter";
    process.clear();
}

// Rows the list keeps from frame to frame must come out as a fresh layout
// of every row would, and move the record's revision exactly when that
// fresh layout moved.
TEST(DrawPlaylistRowsTest, RowsKeptFromTheLastFrameMatchAFreshLayoutAfterEachChange) {
    PlaylistManager& process = Playlist();
    process.clear();
    // 20 folders of three rows make 60, far more than fit in 700 pixels, so some rows are always
    // out of view.
    for (int i = 0; i < 20; ++i)
        for (const PlaylistItem& row : ThreeRows("/rows_test/many" + std::to_string(i))) process.AppendRowAsIs(row);
    PlaylistRowsModel model;
    model.rows = &process.rows();
    model.current_row = 0;
    // One host serves all frames here, unlike in DrawFrames, because rows can only be kept within
    // a run of frames.
    testsupport::HeadlessFrames host(ImVec2(600.0f, 700.0f));
    std::list<PlaylistPanelLayout> layouts;
    std::vector<PlaylistPanelRowLayout> fresh_before;
    float scroll = 0.0f;
    const PlaylistRowsHooks hooks;
    // Draws the list twice in one frame, once from the kept rows and once from nothing, and
    // requires equal records. Returns whether the kept rows were taken over whole, and whether the
    // revision moved exactly when the fresh layout did.
    const auto frame = [&](int32_t number) {
        std::vector<PlaylistPanelRowLayout> fresh;
        bool revision_moved = false;
        bool taken_over = false;
        host.Step(ImVec2(-100.0f, -100.0f), false, [&] {
            ImGui::SetScrollY(scroll);
            // The second drawing goes back to this point; from another start its rectangles would
            // differ for that reason alone.
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            PlaylistPanelLayout& record = PlaylistPanelLayoutIn(layouts, "w", number);
            const uint64_t revision_before = record.previous_revision;
            PlaylistRowsModel kept_model = model;
            // Only this copy of the model knows the previous rows. The plain model has none, so
            // the second drawing lays out every row anew.
            kept_model.previous_rows = &record.previous_rows;
            kept_model.previous_kept = &record.previous_rows_kept;
            // Both drawings use the same widgets in one window, so each gets an id of its own.
            ImGui::PushID("kept");
            PlaylistRowsOutput kept = DrawPlaylistRows(kept_model, hooks);
            ImGui::PopID();
            taken_over = kept.same_as_previous.has_value();
            SetPlaylistPanelRows(record, std::move(kept.rows), kept.same_as_previous);
            // Handed to the record so that the next frame can find it as the previous one; without
            // this no frame could take its rows over.
            record.rows_kept = std::move(kept.kept);
            revision_moved = record.rows_revision != revision_before;
            ImGui::SetCursorScreenPos(origin);
            ImGui::PushID("fresh");
            fresh = DrawPlaylistRows(model, hooks).rows;
            ImGui::PopID();
            EXPECT_EQ(record.rows, fresh);
        });
        const bool fresh_moved = fresh != fresh_before;
        fresh_before = fresh;
        // The first frame has nothing before it to compare with, so its revision always counts as
        // right.
        return std::pair{taken_over, number == 1 || revision_moved == fresh_moved};
    };
    int32_t number = 1;
    // The first frame only fills the record. The second is the first that can take rows over.
    frame(number++);
    EXPECT_EQ(frame(number++), std::pair(true, true)) << "nothing changed";
    // A name for the failure message and the step that makes the change. The changes add up: each
    // one stays in force while the later ones are tried.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the current row", [&] { model.current_row = 1; }},
        {"an unmarked decision of a row out of view", [&] { process.at(50).status = 2; }},
        {"a marked decision",
         [&] {
             process.at(40).status = 1;
             PlaylistUnsavedChanges().MarkItem(40);
         }},
        {"a scroll", [&] { scroll = 300.0f; }},
        {"a new row", [&] { process.AppendRowAsIs(ThreeRows("/rows_test/late")[0]); }},
        {"the search", [&] { model.search_lower = "beta"; }},
    };
    for (const Change& change : changes) {
        // After each change two frames must keep the revision right, and the third must take over
        // all rows again.
        change.make();
        // The toolkit applies a scroll a frame late.
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(frame(number++).second) << change.what;
        EXPECT_EQ(frame(number++), std::pair(true, true)) << "after " << change.what;
    }
    process.clear();
}

}  // namespace
