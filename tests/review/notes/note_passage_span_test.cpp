// Where the note passage lies on a strip: whole frames, the last one cut to
// the clip, never thinner than two pixels, and nothing for what is no passage.
#include <gtest/gtest.h>

#include "review/notes/note_passage_band.h"

namespace {

TEST(NotePassageSpan, CoversWholeFramesAndKeepsAVisibleWidth) {
    struct Case {
        NotePassage passage;
        int64_t count;
        float scale;
        bool shown;
        float left, right;
    };
    // A strip of 100 pixels from x = 10.
    const Case cases[] = {
        {{0, 9}, 10, 1.0f, true, 10.0f, 110.0f},    // the whole clip
        {{2, 4}, 10, 1.0f, true, 30.0f, 60.0f},     // frames 2..4 inclusive
        {{8, 40}, 10, 1.0f, true, 90.0f, 110.0f},   // the end is cut to the clip
        {{5, 5}, 1000, 1.0f, true, 9.55f, 11.55f},  // a 0.1 px frame widened to 2 px about its middle
        {{5, 5}, 1000, 2.0f, true, 8.55f, 12.55f},  // 2 s at scale 2
        {{10, 12}, 10, 1.0f, false, 0, 0},          // starts past the last frame
        {{-1, -1}, 10, 1.0f, false, 0, 0},          // no passage
        {{6, 3}, 10, 1.0f, false, 0, 0},            // out before in
        {{0, 3}, 0, 1.0f, false, 0, 0},             // length unknown
    };
    for (const Case& c : cases) {
        const NotePassageBand band = NotePassageSpan(c.passage, c.count, 10.0f, 100.0f, c.scale);
        EXPECT_EQ(band.has_passage, c.shown) << c.passage.first << ".." << c.passage.last;
        if (!c.shown) continue;
        EXPECT_NEAR(band.left_x, c.left, 1e-3) << c.passage.first << ".." << c.passage.last;
        EXPECT_NEAR(band.right_x, c.right, 1e-3) << c.passage.first << ".." << c.passage.last;
    }
}

}  // namespace
