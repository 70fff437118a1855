// A row card scrubbed to a frame it has no picture of asks the strip maker
// for it once the maker takes the ask: a refused ask is made again, a taken
// one is not unless the maker dropped it unread, and a cleared playlist's
// asks are forgotten.
#include <gtest/gtest.h>

#include <string>

#include "model/playlist_item.h"
#include "ui/media_panel/playlist_rows.h"

namespace {

TEST(RowFrameAsks, AnAskIsMarkedOnlyOnceTakenAndForgottenWithThePlaylist) {
    ForgetRowFrameAsks();
    PlaylistItem row;
    row.path = "/shots/sh010.mov";
    row.is_video = true;
    row.duration = 48;
    int asks = 0;
    bool takes = false;
    const auto push = [&](TimelineThumbnailRequest&& request) {
        ++asks;
        EXPECT_EQ(request.frame, 12);
        return takes;
    };
    const auto scrub = [&](bool maker_takes) {
        takes = maker_takes;
        RequestRowFrameThumbnail(row, 0, 12, push);
        return asks;
    };
    EXPECT_EQ(scrub(false), 1) << "refused: nothing is marked";
    EXPECT_EQ(scrub(true), 2) << "asked again, and taken";
    EXPECT_EQ(scrub(true), 2) << "taken already: not asked again";
    ForgetRowFrameAsk(row.path, 12);
    EXPECT_EQ(scrub(true), 3) << "the maker dropped it unread: asked again";
    EXPECT_EQ(scrub(true), 3);
    ForgetRowFrameAsks();
    EXPECT_EQ(scrub(true), 4) << "the playlist cleared: asked afresh";
    ForgetRowFrameAsks();
}

}  // namespace
