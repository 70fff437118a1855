// Whether any row has a CDL, read every frame for the Color menu and kept
// between frames: it must follow every way a row gains or loses one.
#include <gtest/gtest.h>

#include "app/picture_colour/cdl_rows.h"
#include "playlist/playlist_manager.h"

namespace {

ShotCdl PresentCdl() {
    ShotCdl cdl;
    cdl.present = true;
    cdl.on = true;
    cdl.values.slope = {1.2, 1.0, 0.8};
    return cdl;
}

// Starts each test with three rows that have no CDL. The playlist is shared by the whole process,
// so it is cleared both before and after.
class AnyRowCdl : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        for (const char* path : {"/shots/a_v001.mov", "/shots/b_v001.mov", "/shots/c_v001.mov"})
            Playlist().AppendRowAsIs(PlaylistItemForPath(path));
    }
    void TearDown() override { Playlist().clear(); }
};

TEST_F(AnyRowCdl, FollowsEachRowThatGainsOrLosesOne) {
    EXPECT_FALSE(AnyRowHasCdl());
    // The repeated question must give the same answer when nothing changed in between.
    EXPECT_FALSE(AnyRowHasCdl()) << "asked again with nothing changed";
    // Setting the last of three rows shows that the search does not stop at the first row.
    SetRowGrade(2, PresentCdl());
    EXPECT_TRUE(AnyRowHasCdl()) << "a CDL set on the last row";
    SetRowGrade(2, ShotCdl{});
    EXPECT_FALSE(AnyRowHasCdl()) << "the CDL removed";
    SetRowGrade(1, PresentCdl());
    ASSERT_TRUE(AnyRowHasCdl());
    // Removing a row changes no grade, so the kept answer must also follow changes to the list
    // itself.
    Playlist().erase(1);
    EXPECT_FALSE(AnyRowHasCdl()) << "the row with the CDL removed";
}

TEST_F(AnyRowCdl, FollowsRowsThatArriveWithOne) {
    // Asking first leaves a "no" behind that the insert below has to overturn.
    ASSERT_FALSE(AnyRowHasCdl());
    PlaylistItem graded = PlaylistItemForPath("/shots/d_v001.mov");
    // The CDL is already on the item when it enters the list, so SetRowGrade is never called for
    // it.
    graded.cdl = PresentCdl();
    Playlist().InsertAt(0, graded);
    EXPECT_TRUE(AnyRowHasCdl()) << "a row inserted with its CDL";
    Playlist().clear();
    EXPECT_FALSE(AnyRowHasCdl()) << "every row gone";
    Playlist().AppendRowAsIs(graded);
    EXPECT_TRUE(AnyRowHasCdl()) << "a row appended with its CDL";
}

}  // namespace
