/*
 * Checks how an export job finds its source and what it takes from the playlist.
 * ResolveExportJobSource uses the clip on screen or the path already in the job, then fills in
 * grade, CDL, drawings and burn-in words from the matching row. ExpandExportJobOverPlaylist makes
 * one job for each row whose file exists. The fixture's playlist has three rows, and the middle
 * one points at a file that is not there. The CDL also depends on the main viewer's draw state,
 * which is shared, so the test that changes it puts it back at the end.
 */
#include <gtest/gtest.h>

#include "colour/builtin_colour_spaces.h"
#include "export/export_source_resolution.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"
#include "viewer/viewer_draw_state.h"

namespace {

// A text stroke is used because its text tells the strokes apart later; hold is how many frames it
// is shown, its own included.
Stroke Drawn(const std::string& text, int32_t hold) {
    Stroke stroke;
    stroke.type = kStrokeText;
    stroke.text = text;
    stroke.hold = hold;
    return stroke;
}

class ExportSourceResolution : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteWholeFile(dir_ / "a_v002.mov", "movie");
        testsupport::WriteWholeFile(dir_ / "plate.0101.exr", "picture");
        PlaylistItem movie = PlaylistItemForPath((dir_ / "a_v002.mov").string());
        // The file holds only the word "movie", so the row is told that it is a video.
        movie.is_video = true;
        movie.grading.Edit().exposure = 1.0f;
        movie.version_label = "v002";
        // Frame 2 holds its drawing for three frames; frame 3 adds one.
        movie.annotations[2].strokes = {Drawn("held", 3)};
        movie.annotations[3].strokes = {Drawn("own", 1)};
        movie.cdl.Edit().present = true;
        movie.cdl.Edit().values.slope = {1.3, 1.0, 0.7};
        playlist_.AppendRowAsIs(movie);
        // This file is never written. The row still counts, which makes the plate row 2, not row
        // 1.
        playlist_.AppendRowAsIs(PlaylistItemForPath((dir_ / "gone.mov").string()));
        playlist_.AppendRowAsIs(PlaylistItemForPath((dir_ / "plate.0101.exr").string()));
    }

    testsupport::TempDir dir_;
    PlaylistManager playlist_;
};

TEST_F(ExportSourceResolution, AJobWithoutASourceTakesTheClipOnScreen) {
    ExportJob job;
    job.color = kColorClip;
    std::string error;
    // The 0 is the row on screen; -1 further down means that no clip is.
    ASSERT_TRUE(ResolveExportJobSource(job, &playlist_, 0, error));
    EXPECT_EQ(job.source, (dir_ / "a_v002.mov").string());
    EXPECT_FLOAT_EQ(job.cc.exposure, 1.0f);
    EXPECT_EQ(job.burn_in_values.version, "v002");

    ExportJob sequence;
    sequence.source = (dir_ / "plate.0101.exr").string();
    ASSERT_TRUE(ResolveExportJobSource(sequence, &playlist_, -1, error));
    // Taken from the number in the file's name, 0101, so the export keeps the plate's numbering.
    EXPECT_EQ(sequence.start_number, 101);

    ExportJob nothing;
    EXPECT_FALSE(ResolveExportJobSource(nothing, &playlist_, -1, error));
    EXPECT_EQ(error, "no clip on screen and no source given");
}

TEST_F(ExportSourceResolution, APlaylistExportMakesOneJobPerClipThatIsHere) {
    ExportJob job;
    job.output = (dir_ / "out" / "<clip>.####.exr").string();
    std::vector<ExportJob> jobs;
    std::string error;
    ASSERT_TRUE(ExpandExportJobOverPlaylist(job, &playlist_, jobs, error)) << error;
    // Three rows give two jobs, because the missing file is skipped; the plate therefore moves up
    // to index 1.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].source, (dir_ / "plate.0101.exr").string());

    const std::pair<std::string, std::string> refusals[] = {
        {"/out/dailies.mov", "a playlist movie export needs <clip> in the output name (dailies_<clip>.mov)"},
        {"/out/shot.####.exr", "a playlist sequence export needs <clip> in the pattern, or a folder as the output"},
    };
    for (const auto& [output, message] : refusals) {
        job.output = output;
        // Worked out again for each output, because movies and sequences are refused with
        // different messages.
        job.FormatFromOutput();
        EXPECT_FALSE(ExpandExportJobOverPlaylist(job, &playlist_, jobs, error));
        EXPECT_EQ(error, message);
    }
    PlaylistManager empty;
    // The job still has the pattern refused just before, so the empty playlist is noticed ahead of
    // the missing <clip>.
    EXPECT_FALSE(ExpandExportJobOverPlaylist(job, &empty, jobs, error));
    EXPECT_EQ(error, "the playlist is empty");
}

TEST_F(ExportSourceResolution, DrawingsComeWithTheClipOnEveryFrameTheyAreShown) {
    ExportJob job;
    // Has to be set before the source is resolved, as that is when the drawings are copied.
    job.annotations = true;
    std::string error;
    ASSERT_TRUE(ResolveExportJobSource(job, &playlist_, 0, error));
    const auto texts = [&](int32_t frame) {
        std::vector<std::string> found;
        for (const Stroke& stroke : job.drawings[frame]) found.push_back(stroke.text);
        return found;
    };
    // Drawings are keyed by frame. The stroke on frame 2 with a hold of 3 covers frames 2, 3 and
    // 4, and the one on frame 3 covers only its own, so three frames have entries. On frame 3 the
    // held stroke comes first.
    EXPECT_EQ(job.drawings.size(), 3u);
    EXPECT_EQ(texts(2), std::vector<std::string>{"held"});
    EXPECT_EQ(texts(3), (std::vector<std::string>{"held", "own"}));
    EXPECT_EQ(texts(4), std::vector<std::string>{"held"});

    // The drawings of a named source follow it too; without the flag none are taken.
    ExportJob named;
    named.source = (dir_ / "a_v002.mov").string();
    named.annotations = true;
    // With no clip on screen, the row is found by the path in the job.
    ASSERT_TRUE(ResolveExportJobSource(named, &playlist_, -1, error));
    EXPECT_EQ(named.drawings.size(), 3u);
    ExportJob plain;
    ASSERT_TRUE(ResolveExportJobSource(plain, &playlist_, 0, error));
    EXPECT_TRUE(plain.drawings.empty());
}

// A graded export carries the CDL the picture is seen with: the row's own,
// or for the view as shown the one track A draws; the source's pixels and
// a CDL that changes nothing carry none.
TEST_F(ExportSourceResolution, AGradedExportTakesTheCdlThePictureIsSeenWith) {
    ViewerDrawState& viewer = MainViewerDrawState();
    // A copy, not a reference, so it keeps the values from before the changes below.
    const ViewerDrawState kept = viewer;
    viewer.cdl_a_on = true;
    // The two CDLs can be told apart by their numbers: the row has a red slope of 1.3 and
    // saturation 1.0, the viewer a slope of 1.0 and saturation 0.5.
    viewer.cdl_a.saturation = 0.5;  // say a session's pilot gives track A another CDL
    const std::string movie = (dir_ / "a_v002.mov").string();
    struct Case {
        const char* what;
        int32_t color;
        bool named;
        int32_t current_row;
        bool cdl_on;
        double slope_red, saturation;
    };
    // The viewer's CDL counts only when the exported row is the one on screen. With row 2 on
    // screen, the named movie falls back to its own slope of 1.3, though the job asks for the view
    // as shown. The last two cases leave the job's CDL at its neutral values.
    const Case cases[] = {
        {"the row's saved grade", kColorClip, false, 0, true, 1.3, 1.0},
        {"the view as shown", kColorViewer, false, 0, true, 1.0, 0.5},
        {"the view as shown, named", kColorViewer, true, 0, true, 1.0, 0.5},
        {"a named row not on screen", kColorViewer, true, 2, true, 1.3, 1.0},
        {"the source as it is", kColorSource, false, 0, false, 1.0, 1.0},
        {"a custom grade", kColorCustom, false, 0, false, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        ExportJob job;
        job.color = c.color;
        if (c.named) job.source = movie;
        std::string error;
        ASSERT_TRUE(ResolveExportJobSource(job, &playlist_, c.current_row, error)) << c.what;
        EXPECT_EQ(job.cdl_on, c.cdl_on) << c.what;
        EXPECT_EQ(job.cdl.slope[0], c.slope_red) << c.what;
        EXPECT_EQ(job.cdl.saturation, c.saturation) << c.what;
    }

    // The identity or a switched-off CDL changes nothing, so none is applied.
    for (const bool identity : {true, false}) {
        PlaylistItem row = playlist_.CopyItemAt(0);
        // The first pass makes the values neutral; the second keeps the slope of 1.3 but switches
        // the CDL off.
        if (identity) row.cdl.Edit().values = CdlValues{};
        else
            row.cdl.Edit().on = false;
        PlaylistManager one;
        one.AppendRowAsIs(row);
        ExportJob job;
        job.color = kColorClip;
        std::string error;
        ASSERT_TRUE(ResolveExportJobSource(job, &one, 0, error));
        EXPECT_FALSE(job.cdl_on) << (identity ? "identity" : "off");
    }

    // A playlist export grades every row with its own CDL.
    ExportJob whole;
    // Although the view is asked for, the viewer's CDL is not used here: the first job has the
    // row's blue slope of 0.7, and the plate, which has no CDL, gets none.
    whole.color = kColorViewer;
    // The closing slash marks the output as a folder, which needs no <clip> in its name.
    whole.output = (dir_ / "out").string() + "/";
    std::vector<ExportJob> jobs;
    std::string error;
    ASSERT_TRUE(ExpandExportJobOverPlaylist(whole, &playlist_, jobs, error)) << error;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[0].cdl_on);
    EXPECT_EQ(jobs[0].cdl.slope[2], 0.7);
    EXPECT_FALSE(jobs[1].cdl_on);
    viewer = kept;
}

}  // namespace

// The burn-in's words of a row: its decision in every state, the first line
// of its note, who exports it and the spaces of its grade, however the job
// reaches the row; a source outside the playlist still has its user, spaces
// and frame numbers.
TEST_F(ExportSourceResolution, ARowsDecisionNoteUserAndSpacesReachTheBurnIn) {
    struct Case {
        int32_t status;
        const char* word;
    };
    // The last case is a number that is no known decision; it reads as pending.
    const Case cases[] = {{kStatusPending, "Pending"},
                          {kStatusApproved, "Approved"},
                          {kStatusNotApproved, "Not Approved"},
                          {7, "Pending"}};
    for (const Case& c : cases) {
        PlaylistItem row = playlist_.CopyItemAt(0);
        row.status = c.status;
        // Two lines, of which only the first may reach the burn-in.
        row.notes = "soften the edge\nand the grain";
        row.grading.Edit().input_space = 2;
        row.grading.Edit().display_space = 3;
        PlaylistManager one;
        one.AppendRowAsIs(row);
        // The row is reached once as the clip on screen and once by its path with nothing on
        // screen; both must give the same words.
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(c.word) + (named ? ", named" : ", on screen"));
            ExportJob job;
            job.color = kColorClip;
            if (named) job.source = row.path;
            std::string error;
            ASSERT_TRUE(ResolveExportJobSource(job, &one, named ? -1 : 0, error));
            const BurnInValues& values = job.burn_in_values;
            EXPECT_EQ(values.status, c.word);
            EXPECT_EQ(values.notes, "soften the edge");
            // The name depends on who runs the test, so it is only checked to be there.
            EXPECT_FALSE(values.user.empty());
            EXPECT_EQ(values.input_space, BuiltinInputSpaceNames()[2]);
            EXPECT_EQ(values.display_space, DisplaySpaceNames()[3]);
        }
    }

    // The file is never created, so the 42 can come only from its name.
    ExportJob loose;
    loose.source = (dir_ / "loose.0042.exr").string();
    TakeSourceBurnInFacts(loose);
    EXPECT_EQ(loose.frame_offset, 42);
    EXPECT_EQ(loose.start_number, 1001) << "the files written keep the job's own numbers";
    EXPECT_TRUE(loose.burn_in_values.status.empty()) << "no row, no decision";
    EXPECT_FALSE(loose.burn_in_values.user.empty());
    // Without a row, the display space is that of default grading settings.
    EXPECT_EQ(loose.burn_in_values.display_space, DisplaySpaceNames()[GradingParams{}.display_space]);
    ExportJob offset_given = loose;
    offset_given.frame_offset = 0;
    // A zero offset could also mean that none was set, so this flag marks it as chosen; without it
    // the name's 42 would be taken again.
    offset_given.frame_offset_given = true;
    TakeSourceBurnInFacts(offset_given);
    EXPECT_EQ(offset_given.frame_offset, 0);
}
