// A row's review context: derived from its shot group or its own names,
// tracking data over them, and the texts a script stored laid over all.
#include "review/notes/review_context.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"

namespace {

// Works on the shared playlist and the shared group sources, so both are set up before each test
// and put back after it.
class ReviewContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        ShotGroupSources sources;
        sources.matrix_identity = [this] { return static_cast<const void*>(&filing); };
        sources.read_filing = [this] { return filing; };
        // The number rises with every call, so no two reads appear to fall within the same
        // interface frame.
        sources.interface_frame = [this] { return ++frame; };
        SetShotGroupSources(sources);
    }
    void TearDown() override {
        Playlist().clear();
        StoredReviewContexts().clear();
        // The sources capture this fixture, so they must be replaced before it is destroyed.
        SetShotGroupSources({});
    }
    void AddRow(const std::string& path, const std::string& name = "", const std::string& version = "") {
        PlaylistItem row;
        row.path = path;
        row.display_name = name;
        row.version_label = version;
        Playlist().AppendRowAsIs(row);
    }

    // The second entry carries "DefaultSeq" and "Base", the placeholder names that must not reach
    // a context.
    VersionFiling filing = {
        {"SQ010",
         "SH010",
         "comp",
         {{"v001", "/p/sh010_comp_v001.mov", "r1", true}, {"v002", "/p/sh010_comp_v002.mov", "r2", true}}},
        {"DefaultSeq", "sh030", "Base", {{"v004", "/p/sh030_v004.mov", "r3", true}}},
    };
    int32_t frame = 0;
};

TEST_F(ReviewContextTest, TheShotGroupOrTheRowsOwnNamesWithTrackingDataOverThem) {
    AddRow("/p/sh010_comp_v002.mov");
    AddRow("/p/sh030_v004.mov");
    AddRow("/p/sh020_anim_v003.mov", "sh020_anim_v003", "v003");
    const ReviewContext filed = ComputeRowContext(0);
    // The texts stand in the order project, sequence, shot, version, department, artist. The row's
    // path matches the filed v002, and its group supplies the rest.
    EXPECT_EQ(filed, (ReviewContext{"", "SQ010", "SH010", "v002", "comp", ""}));
    EXPECT_EQ(ComputeRowContext(1), (ReviewContext{"", "", "sh030", "v004", "", ""})) << "placeholder names stay empty";
    // This path is not filed, so the display name is used with its version label cut off:
    // "sh020_anim_v003" without "_v003" gives the shot "sh020_anim".
    EXPECT_EQ(ComputeRowContext(2), (ReviewContext{"", "", "sh020_anim", "v003", "", ""}));
    // Three rows exist, so 3 is one past the end. Both bad indexes give an empty context instead
    // of failing.
    EXPECT_EQ(ComputeRowContext(3), ReviewContext());
    EXPECT_EQ(ComputeRowContext(-1), ReviewContext());

    TrackingMetadata& tracked = Playlist().at(0).x_tracking.Edit();
    tracked.shot_name = "Atlas 010";
    tracked.task = "Lighting";
    tracked.artist = "Mia";
    // Tracking data replaces only the texts it has: the task becomes the department, while
    // sequence and version still come from the shot group.
    EXPECT_EQ(ComputeRowContext(0), (ReviewContext{"", "SQ010", "Atlas 010", "v002", "Lighting", "Mia"}));
}

TEST_F(ReviewContextTest, StoredTextsWinWhereTheyAreNotEmpty) {
    const ReviewContext preferred{"Show", "", " ", "", "", "Ana"};
    const ReviewContext fallback{"", "SQ1", "SH1", "v1", "comp", "Mia"};
    EXPECT_EQ(MergeRowContext(preferred, fallback), (ReviewContext{"Show", "SQ1", " ", "v1", "comp", "Ana"}))
        << "a text of blanks is not empty";

    AddRow("/p/sh010_comp_v001.mov");
    // Stored texts are looked up by the row's path, so they belong to the clip and not to a
    // position in the playlist.
    StoredReviewContexts()["/p/sh010_comp_v001.mov"] = ReviewContext{"Show", "", "", "", "", "Ana"};
    const nlohmann::json shown = ReviewContextJson(0);
    // "given" names just the stored texts that are not empty. The others are derived, and a
    // derived text is not listed there.
    EXPECT_EQ(shown, nlohmann::json::parse(R"({"project": "Show", "sequence": "SQ010", "shot": "SH010",
        "version": "v001", "department": "comp", "artist": "Ana", "index": 0, "given": ["project", "artist"]})"));
    EXPECT_EQ(ShotContextOfRow(5), ReviewContext());
}

}  // namespace
