// Cards beside the playhead without aligned start frames line up by frame
// number: a clip numbered from 990 is 11 frames ahead of one from 1001.
#include "app/contact_sheet/contact_sheet_card_picture.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"
#include "settings/preference_store.h"

TEST(ContactSheetFrameOffset, ClipsLineUpByTheirFirstFrameNumber) {
    PreferenceValues& preferences = Preferences();
    const bool aligned = preferences.align_start_frames;
    PlaylistItem row;
    row.frame_number_text = "0990";
    preferences.align_start_frames = false;
    // Nothing on screen numbers its frames: the clip on screen starts at the default 1001.
    EXPECT_EQ(ContactSheetFrameOffset(row), 11);
    row.start_frame = 2000;  // a start set on the row wins over its file names
    EXPECT_EQ(ContactSheetFrameOffset(row), 1001 - 2000);
    row.start_frame = -1;
    row.single_frame = true;  // a still's name number is not a frame number
    EXPECT_EQ(ContactSheetFrameOffset(row), 0);
    preferences.align_start_frames = true;
    EXPECT_EQ(ContactSheetFrameOffset(row), 0);
    preferences.align_start_frames = aligned;
}
