// Auto-Match Color over playlist rows: measured rows are matched to the
// master's look, rows without a usable thumbnail (none, or only NaN pixels)
// get the master's grade, and nothing that is not finite reaches a grade.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/contact_sheet/contact_sheet_auto_match.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// Four equal opaque RGBA pixels, so the brightness measured from the thumbnail is `grey` itself,
// however the pixels are averaged.
PlaylistItem GreyRow(const char* name, float grey) {
    PlaylistItem row;
    row.path = std::string("/shots/") + name + ".mov";
    row.display_name = name;
    row.thumb_width = row.thumb_height = 2;
    for (int i = 0; i < 4; ++i) row.thumb_pixels.insert(row.thumb_pixels.end(), {grey, grey, grey, 1.0f});
    return row;
}

// Fills the shared playlist with four rows the cases address by index: 0 the master, 1 twice as
// bright, 2 the same with damaged samples, 3 without pixels. It is cleared before and after each
// case because it outlives them.
class ContactSheetAutoMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        PlaylistItem master = GreyRow("master", 0.2f);
        master.grading.Edit().exposure = 0.5f;
        master.grading.Edit().gamma = 1.2f;
        Playlist().AppendRowAsIs(master);
        Playlist().AppendRowAsIs(GreyRow("bright", 0.4f));
        PlaylistItem broken = GreyRow("broken", 0.4f);  // one damaged pixel among good ones
        broken.thumb_pixels[0] = std::numeric_limits<float>::quiet_NaN();
        // With four floats to a pixel, index 0 is the first pixel's red and 6 the second's blue,
        // which leaves two pixels whole.
        broken.thumb_pixels[6] = std::numeric_limits<float>::infinity();
        Playlist().AppendRowAsIs(broken);
        PlaylistItem bare = GreyRow("bare", 0.0f);
        // The width and height stay 2, so only the empty pixel list tells that there is no
        // thumbnail.
        bare.thumb_pixels.clear();
        Playlist().AppendRowAsIs(bare);
    }
    void TearDown() override { Playlist().clear(); }

    testsupport::TempDir profile_;
    // Built from profile_'s path, so it must be declared after it; being destroyed first, it also
    // goes while the directory still exists.
    testsupport::ScopedEnv env_{"APPDATA", profile_.Path().string()};
};

bool AllFinite(const GradingParams& g) {
    return std::isfinite(g.exposure) && std::isfinite(g.contrast) && std::isfinite(g.saturation) &&
           std::isfinite(g.rgb[0]) && std::isfinite(g.rgb[1]) && std::isfinite(g.rgb[2]);
}

TEST_F(ContactSheetAutoMatchTest, MeasuredRowsMatchOthersTakeTheMastersGrade) {
    // Of the six indices, -1 and 9 lie outside the four rows and 0 is the master itself; that
    // leaves 1 and 2 to match and 3 to be given the grade.
    const AutoMatchCounts counts = AutoMatchColor(0, {-1, 3, 0, 1, 2, 9}, false, 0);
    EXPECT_EQ(counts.matched, 2);
    EXPECT_EQ(counts.given, 1);
    for (uint64_t i : {1u, 2u}) {
        const GradingParams& g = Playlist().at(i).grading;
        EXPECT_TRUE(AllFinite(g)) << i;
        // The master's 0.5 plus log2(0.2 / 0.4) = -1 gives -0.5; the damaged row must reach the
        // same value from its good pixels.
        EXPECT_NEAR(g.exposure, -0.5f, 1e-5) << i;  // twice as bright: one stop under the master's
        EXPECT_EQ(g.gamma, 1.2f) << i;
    }
    const GradingParams& bare = Playlist().at(3).grading;
    EXPECT_EQ(bare.exposure, 0.5f);
    for (uint64_t i : {1u, 2u, 3u}) EXPECT_TRUE(Playlist().at(i).has_saved_settings) << i;
    EXPECT_FALSE(Playlist().at(0).has_saved_settings);  // the master is left alone
}

TEST_F(ContactSheetAutoMatchTest, CopyModeAndBadMasters) {
    // With copying asked for, rows that could be measured count as given too, and take exposure
    // 0.5 rather than the matched -0.5.
    EXPECT_EQ(AutoMatchColor(0, {1, 2}, true, 0).given, 2);
    EXPECT_EQ(Playlist().at(1).grading->exposure, 0.5f);
    const AutoMatchCounts none = AutoMatchColor(7, {1}, false, 0);
    EXPECT_EQ(none.matched + none.given, 0);
    const AutoMatchCounts empty = AutoMatchColor(0, {}, false, 0);
    EXPECT_EQ(empty.matched + empty.given, 0);
}

}  // namespace
