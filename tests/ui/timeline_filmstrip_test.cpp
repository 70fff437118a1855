/*
 * Draws a timeline filmstrip in headless ImGui frames and checks which cells it paints and which
 * thumbnails it asks for. The fixture lays the strip over x 100 to 1100 and hands
 * DrawTimelineFilmstrip one store, kept through the draws of a test, so a second draw sees what
 * the first left behind. Requests arrive through the push hook and collect in a vector; counts and
 * widths come back in FilmstripDrawn. The plain tests at the end call the thumbnail pick and the
 * frame snapping directly, without drawing.
 */
#include "ui/timeline/timeline_filmstrip.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/readers/picture_attributes_aspect.h"
#include "playback/panels/player_context.h"
#include "tests/ui/headless_frame.h"

namespace {

// File index i gets the number 1000 + i, so index 49 is /seq/shot.1049.exr; a request that mixed
// up index and file number would show in its path. A count of 0 gives an empty list, not a null
// pointer.
SharedFileList FilesOf(int32_t count) {
    auto files = std::make_shared<std::vector<std::string>>();
    for (int32_t i = 0; i < count; ++i) files->push_back("/seq/shot." + std::to_string(1000 + i) + ".exr");
    return files;
}

class FilmstripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel aspect mode is shared beyond the fixture and one test changes it, so it is put
        // back before each test here.
        SetPixelAspectMode(0);
        hooks.pixel_aspect = EffectivePixelAspect;
        hooks.push = [this](TimelineThumbnailRequest&& request) { pushed.push_back(std::move(request)); };
        call.x = 100.0f;
        call.width = 1000.0f;
        call.top = 50.0f;
        call.height = 36.0f;
        // The visible span equals the whole strip (100 + 1000 = 1100), so no cell is left out for
        // being scrolled away.
        call.visible_left = 100.0f;
        call.visible_right = 1100.0f;
        facts.row = 0;
        facts.layer = 2;
    }

    // The result starts fresh on each call, while the store, facts and earlier requests carry
    // over. The mouse sits outside the window, so nothing is hovered.
    FilmstripDrawn Draw() {
        FilmstripDrawn drawn;
        frames.Step(ImVec2(-1.0f, -1.0f), false,
                    [&] { DrawTimelineFilmstrip(context, facts, call, store, hooks, &drawn); });
        return drawn;
    }

    // The length goes into both the movie's own count and the player's, so the movie covers the
    // whole strip.
    void Movie(int32_t frames_count) {
        facts.is_movie = true;
        facts.movie_path = "/shots/a.mov";
        facts.movie_frames = frames_count;
        context.frame_count = frames_count;
    }

    testsupport::HeadlessFrames frames;
    PlayerContext context;
    FilmstripTrackFacts facts;
    FilmstripCall call;
    FilmstripStore store;
    FilmstripHooks hooks;
    std::vector<TimelineThumbnailRequest> pushed;
};

TEST_F(FilmstripTest, AnUnknownLengthShowsPlaceholdersAndAsksNothing) {
    context.frame_count = 240;  // a sequence whose files are not listed yet
    const FilmstripDrawn drawn = Draw();
    EXPECT_GT(drawn.cells, 0);
    EXPECT_EQ(drawn.placeholders, drawn.cells);
    EXPECT_EQ(drawn.hatched, 0) << "with nothing known the whole width is painted";
    EXPECT_TRUE(pushed.empty());
    EXPECT_EQ(drawn.available, 0);
}

// 50 of 200 frames are listed, a quarter of the strip: 1000 * 50 / 200 = 250 pixels, so painting
// stops at x = 350 and hatching takes over.
TEST_F(FilmstripTest, ASequenceStillBeingListedIsPaintedToItsShareAndHatchedAfter) {
    context.frame_count = 200;
    call.files_a = FilesOf(50);
    const FilmstripDrawn drawn = Draw();
    EXPECT_EQ(drawn.available, 50);
    EXPECT_FLOAT_EQ(drawn.painted_right, 100.0f + 1000.0f * 50.0f / 200.0f);
    EXPECT_GT(drawn.hatched, 0);
    EXPECT_EQ(drawn.placeholders, 0);
    EXPECT_LE(drawn.cells, 7) << "cells past the listed files are not drawn: 250 of 1000 pixels in 64-pixel cells";
    // Each asked frame is one of the listed files, read by its own path.
    ASSERT_FALSE(pushed.empty());
    for (const TimelineThumbnailRequest& request : pushed) {
        EXPECT_LT(request.frame, 50);
        EXPECT_EQ(request.path, (*call.files_a)[static_cast<size_t>(request.frame)]);
        EXPECT_EQ(request.movie, 0);
        EXPECT_EQ(request.layer, 2);
        EXPECT_EQ(request.row_index, 0);
    }
}

// 1440 by 1080 is 4:3, so at a height of 36 the square-pixel cell is 48 wide; mode 0 stretches
// that by 1.33 to about 63.8.
TEST_F(FilmstripTest, CellsFollowThePixelAspectOfTheirPicture) {
    Movie(100);
    facts.movie_width = 1440.0f;
    facts.movie_height = 1080.0f;
    const float anamorphic = Draw().cell_width;
    SetPixelAspectMode(1);
    const float square = Draw().cell_width;
    EXPECT_NEAR(anamorphic / square, 1.33f, 1e-4f);
    EXPECT_NEAR(square, 36.0f * 1440.0f / 1080.0f, 1e-3f);
    // A thumbnail's measured shape wins over the reported size; B without one is 16:9.
    facts.measured_aspect = 2.0f;
    EXPECT_NEAR(Draw().cell_width, 72.0f, 1e-3f);
    facts.measured_aspect = 0.0f;
    // Track 1 is B. The facts still carry the 1440 by 1080 size, yet the cell comes out at 36 * 16
    // / 9 = 64, so that size is not used for B.
    facts.track = 1;
    EXPECT_NEAR(Draw().cell_width, 64.0f, 1e-3f);
}

// Snapping folds 1000 frames into 100 steps (0, 10, up to 990), and there are more cells than
// steps, so some cells want the same frame. The set's insert fails on a repeat, and its size of
// 100 shows that no step was skipped.
TEST_F(FilmstripTest, CellsSharingASnappedMovieFrameAskOnceAndNeverAgain) {
    Movie(1000);
    call.height = 4.0f;  // narrow cells: several fall on each step of 10 frames
    const FilmstripDrawn first = Draw();
    std::set<int32_t> asked;
    for (const TimelineThumbnailRequest& request : pushed) {
        EXPECT_EQ(request.frame % 10, 0) << request.frame;
        EXPECT_TRUE(asked.insert(request.frame).second) << "frame " << request.frame << " asked twice";
        EXPECT_EQ(request.path, "/shots/a.mov");
    }
    EXPECT_EQ(asked.size(), 100u);
    EXPECT_GT(first.cells, 100);
    // This empties the test's own list and leaves the store alone: the second draw must stay
    // silent although no thumbnail has arrived.
    pushed.clear();
    Draw();
    EXPECT_TRUE(pushed.empty()) << "asked frames are not asked again";
}

TEST_F(FilmstripTest, ANearbyThumbnailCountsAsGoodAndAFarOneIsShownWhileAsking) {
    context.frame_count = 24000;
    call.files_a = FilesOf(24000);
    store.textures[100] = 77;
    const FilmstripDrawn drawn = Draw();
    EXPECT_EQ(drawn.pictures, drawn.cells) << "every cell shows frame 100's picture meanwhile";
    EXPECT_EQ(drawn.distinct, 1);
    int32_t good = 0;
    for (int32_t i = 0; i < drawn.cells; ++i) {
        // The expected count uses the same cell-to-frame function as a reference, so it does not
        // depend on the cell width. The tolerance of 120 frames is 24000 / 200.
        const int32_t frame = FilmstripCellFrame(i, drawn.cell_width, call.width, 24000);
        if (std::abs(frame - 100) <= 120) ++good;
    }
    EXPECT_EQ(drawn.good, good);
    // A picture outside the tolerance fills its cell but does not settle it: that cell still asks
    // for its own frame.
    EXPECT_EQ(static_cast<int32_t>(pushed.size()), drawn.cells - good);
    for (const TimelineThumbnailRequest& request : pushed) EXPECT_GT(std::abs(request.frame - 100), 120);
}

// A frame the reader refused is crossed out in its cells: the picture of the
// frame beside it would pass for the frame itself.
TEST_F(FilmstripTest, AnUnreadableFrameIsCrossedOutNotShownWithItsNeighboursPicture) {
    context.frame_count = 8;
    call.files_a = FilesOf(8);
    // Both neighbours of frame 4 have pictures, so a plain nearest pick would find one; the
    // refusal has to win over it.
    for (int32_t frame = 0; frame < 8; ++frame)
        if (frame != 4) store.textures[frame] = static_cast<uint32_t>(50 + frame);
    hooks.unreadable = [](int32_t frame) { return frame == 4; };
    const FilmstripDrawn drawn = Draw();
    int32_t of_frame_4 = 0;
    for (int32_t i = 0; i < drawn.cells; ++i)
        if (FilmstripCellFrame(i, drawn.cell_width, call.width, 8) == 4) ++of_frame_4;
    ASSERT_GT(of_frame_4, 0);
    EXPECT_EQ(drawn.unreadable, of_frame_4);
    EXPECT_EQ(drawn.pictures, drawn.cells - of_frame_4) << "frame 3's or 5's picture stood for frame 4";
    // Crossed-out cells count as good too, which goes with their asking for nothing.
    EXPECT_EQ(drawn.good, drawn.cells);
    for (const TimelineThumbnailRequest& request : pushed)
        EXPECT_NE(request.frame, 4) << "a refused frame is asked again";
}

TEST_F(FilmstripTest, NothingIsAskedWithoutARowOrWhileADropIsPending) {
    Movie(300);
    facts.row = -1;
    Draw();
    EXPECT_TRUE(pushed.empty());
    facts.row = 0;
    facts.drop_pending = true;
    Draw();
    EXPECT_TRUE(pushed.empty());
    facts.drop_pending = false;
    // Now the same frames must be asked for, which also shows that the two silent draws did not
    // mark them as already asked.
    Draw();
    EXPECT_FALSE(pushed.empty());
}

// Frame 15 lies midway between keys 10 and 20 and takes the lower. Within 100 frames a distance of
// 2 is good and 3 is not; within 2000 frames 10 is good (30 against key 20) and 11 is not.
TEST(FilmstripPick, NearestKeyTiesGoLowAndTheToleranceFollowsTheLength) {
    const FrameValueMap textures{{10, 1}, {20, 2}};
    struct Case {
        int32_t frame;
        int64_t frames;
        uint32_t texture;
        bool good;
    };
    const Case cases[] = {
        {10, 100, 1, true}, {12, 100, 1, true},  {13, 100, 1, false}, {15, 100, 1, false},  {16, 100, 2, false},
        {0, 100, 1, false}, {99, 100, 2, false}, {15, 2000, 1, true}, {31, 2000, 2, false}, {30, 2000, 2, true},
    };
    for (const Case& c : cases) {
        const FilmstripPick pick = PickFilmstripThumbnail(textures, c.frame, c.frames);
        EXPECT_EQ(pick.texture, c.texture) << c.frame << " of " << c.frames;
        EXPECT_EQ(pick.good, c.good) << c.frame << " of " << c.frames;
    }
    // Texture 0 is the answer for no picture at all.
    EXPECT_EQ(PickFilmstripThumbnail(FrameValueMap{}, 5, 100).texture, 0u);
}

// A movie frame rounds down to its step: 57 becomes 50 with steps of 10, and 8 becomes 6 with
// steps of 3. A sequence frame is kept as it is, unless it lies past the known files: with 40
// known, 57 becomes 39, the last index.
TEST(FilmstripSnap, MovieFramesStepAndStayInsideTheKnownFrames) {
    EXPECT_EQ(SnapFilmstripFrame(57, true, 1000, 1000), 50);
    EXPECT_EQ(SnapFilmstripFrame(8, true, 100, 100), 6) << "short movies step by 3";
    EXPECT_EQ(SnapFilmstripFrame(57, false, 1000, 1000), 57);
    EXPECT_EQ(SnapFilmstripFrame(57, false, 1000, 40), 39);
}

}  // namespace
