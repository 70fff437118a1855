/*
 * Checks which playlist rows a "download all" would fetch and how the question to the user is
 * worded. Rows built by TrackedRow go through SummariseMissingPreviews, and its result goes into
 * MissingPreviewsQuestion.
 */
#include <gtest/gtest.h>

#include "tracker/download_all.h"

namespace {

// A size of -1 stands for unknown; an empty media_ref makes a row with no preview.
PlaylistItem TrackedRow(const std::string& site, const std::string& media_ref, int64_t size,
                        const std::string& path = "") {
    PlaylistItem row;
    row.path = path;
    row.preview_size = size;
    row.x_tracking.Edit().tracker_kind = "kitsu";
    row.x_tracking.Edit().tracker_site = site;
    row.x_tracking.Edit().shot_id = "sh-" + media_ref;
    row.x_tracking.Edit().media_ref = media_ref;
    return row;
}

TEST(DownloadAll, OnlyTheSitesRowsWithoutMediaAreAskedFor) {
    std::vector<PlaylistItem> rows = {
        TrackedRow("k:1", "a", 60 << 20),
        TrackedRow("other", "b", 1),               // another site's row
        TrackedRow("k:1", "", -1),                 // no preview on the site
        TrackedRow("k:1", "c", int64_t{3} << 30),  // above the download limit
        TrackedRow("k:1", "d", -1),
        TrackedRow("k:1", "e", 70 << 20, "/here/e.mov"),  // here and measured
    };
    rows[5].duration = 24;
    MissingPreviews missing = SummariseMissingPreviews(rows, "kitsu", "k:1", {});
    // Rows 0 and 4 are left: 60 << 20 bytes are known from row 0, and the final 1 counts row 4,
    // whose size is unknown. That unknown is why the question says "at least".
    EXPECT_EQ(missing, (MissingPreviews{true, {0, 4}, 60 << 20, 1}));
    EXPECT_EQ(MissingPreviewsQuestion(missing), "2 shots are not on this machine (at least 60 MB).");

    // A row whose media is still being checked cannot be judged yet.
    rows[5].duration = 0;
    missing =
        SummariseMissingPreviews(rows, "kitsu", "k:1", [](const std::string& path) { return path == "/here/e.mov"; });
    EXPECT_FALSE(missing.complete);

    EXPECT_EQ(MissingPreviewsQuestion({true, {3}, 0, 1}), "1 shot is not on this machine (size unknown).");
    // 4096 bytes are shown as 1 MB, so a small known size never reads as 0 MB.
    EXPECT_EQ(MissingPreviewsQuestion({true, {3, 4}, 4096, 0}), "2 shots are not on this machine (1 MB).");
    EXPECT_EQ(MissingPreviewsQuestion({}), "");
    EXPECT_TRUE(SameTrackedMedia(rows[0].x_tracking, TrackedRow("k:1", "a", 0).x_tracking));
    EXPECT_FALSE(SameTrackedMedia(rows[0].x_tracking, TrackedRow("k:2", "a", 0).x_tracking));
}

}  // namespace
