#include <gtest/gtest.h>

#include "export/export_source_resolution.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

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
        movie.is_video = true;
        movie.grading.exposure = 1.0f;
        movie.version_label = "v002";
        // Frame 2 holds its drawing for three frames; frame 3 adds one.
        movie.annotations[2].strokes = {Drawn("held", 3)};
        movie.annotations[3].strokes = {Drawn("own", 1)};
        playlist_.AppendRowAsIs(movie);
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
    ASSERT_TRUE(ResolveExportJobSource(job, &playlist_, 0, error));
    EXPECT_EQ(job.source, (dir_ / "a_v002.mov").string());
    EXPECT_FLOAT_EQ(job.cc.exposure, 1.0f);
    EXPECT_EQ(job.burn_in_values.version, "v002");

    ExportJob sequence;
    sequence.source = (dir_ / "plate.0101.exr").string();
    ASSERT_TRUE(ResolveExportJobSource(sequence, &playlist_, -1, error));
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
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].source, (dir_ / "plate.0101.exr").string());

    const std::pair<std::string, std::string> refusals[] = {
        {"/out/dailies.mov", "a playlist movie export needs <clip> in the output name (dailies_<clip>.mov)"},
        {"/out/shot.####.exr", "a playlist sequence export needs <clip> in the pattern, or a folder as the output"},
    };
    for (const auto& [output, message] : refusals) {
        job.output = output;
        job.FormatFromOutput();
        EXPECT_FALSE(ExpandExportJobOverPlaylist(job, &playlist_, jobs, error));
        EXPECT_EQ(error, message);
    }
    PlaylistManager empty;
    EXPECT_FALSE(ExpandExportJobOverPlaylist(job, &empty, jobs, error));
    EXPECT_EQ(error, "the playlist is empty");
}

TEST_F(ExportSourceResolution, DrawingsComeWithTheClipOnEveryFrameTheyAreShown) {
    ExportJob job;
    job.annotations = true;
    std::string error;
    ASSERT_TRUE(ResolveExportJobSource(job, &playlist_, 0, error));
    const auto texts = [&](int32_t frame) {
        std::vector<std::string> found;
        for (const Stroke& stroke : job.drawings[frame]) found.push_back(stroke.text);
        return found;
    };
    EXPECT_EQ(job.drawings.size(), 3u);
    EXPECT_EQ(texts(2), std::vector<std::string>{"held"});
    EXPECT_EQ(texts(3), (std::vector<std::string>{"held", "own"}));
    EXPECT_EQ(texts(4), std::vector<std::string>{"held"});

    // The drawings of a named source follow it too; without the flag none are taken.
    ExportJob named;
    named.source = (dir_ / "a_v002.mov").string();
    named.annotations = true;
    ASSERT_TRUE(ResolveExportJobSource(named, &playlist_, -1, error));
    EXPECT_EQ(named.drawings.size(), 3u);
    ExportJob plain;
    ASSERT_TRUE(ResolveExportJobSource(plain, &playlist_, 0, error));
    EXPECT_TRUE(plain.drawings.empty());
}

}  // namespace
