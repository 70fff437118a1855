// A row card scrubbed to a frame it has no picture of asks the strip maker
// for it once the maker takes the ask: a refused ask is made again, a taken
// one is not, and a cleared playlist's asks are forgotten.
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
    struct Step {
        const char* what;
        bool maker_takes;
        bool forget_first;
        int asks_after;
    };
    const Step steps[] = {
        {"refused: nothing is marked", false, false, 1},
        {"asked again, and taken", true, false, 2},
        {"taken already: not asked again", true, false, 2},
        {"the playlist cleared: asked afresh", true, true, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        takes = step.maker_takes;
        if (step.forget_first) ForgetRowFrameAsks();
        RequestRowFrameThumbnail(row, 0, 12, push);
        EXPECT_EQ(asks, step.asks_after);
    }
    ForgetRowFrameAsks();
}

}  // namespace
