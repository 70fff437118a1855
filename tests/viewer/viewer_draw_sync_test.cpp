/*
 * Checks how the viewer's live settings, gathered in a ViewerSyncFacts, are written into the
 * ViewerDrawState that a draw reads, and how B's picture is fitted into A's place. Textures are
 * plain numbers here, so no GL context is needed. The sync tests start from the same comparing
 * facts, change what they are about, run SyncDrawStateFromFacts and read the fields back.
 */
#include "viewer/viewer_draw_sync.h"

#include <gtest/gtest.h>

#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The numbers are made up: they need to differ from each other, from 0 and from the 99 used below.
constexpr uint32_t kBlack = 7;
constexpr uint32_t kPictureB = 42;

// The base is a working compare: B is shown, has a picture, and the wipe is inside the frame.
ViewerSyncFacts ComparingFacts() {
    ViewerSyncFacts facts;
    facts.ab_compare_on = true;
    facts.ab_view = 1;
    facts.wipe_position = 0.3f;
    facts.wipe_angle = 0.0f;
    facts.track_b_shown = true;
    facts.texture_b = kPictureB;
    return facts;
}

TEST(ViewerDrawSync, CompareFieldsFollowTheLiveSettings) {
    struct Case {
        const char* name;
        bool compare_on;
        int32_t view;
        bool b_shown;
        uint32_t b_texture;
        int32_t ab_mode;
        uint32_t texture_b;
        float wipe;
    };
    // The single views are made with the wipe: view 0 moves it to 2 and view 2 to -1, past either
    // side, while view 1 keeps the user's 0.3. B is filled in even with the compare off.
    const Case cases[] = {
        {"wipe shows B's picture", true, 1, true, kPictureB, 1, kPictureB, 0.3f},
        {"B hidden by its eye is black", true, 1, false, kPictureB, 1, kBlack, 0.3f},
        {"B without a picture yet is black", true, 1, true, 0, 1, kBlack, 0.3f},
        {"view a shows A alone", true, 0, true, kPictureB, 1, kPictureB, 2.0f},
        {"view b shows B alone", true, 2, true, kPictureB, 1, kPictureB, -1.0f},
        {"compare off still fills B and the wipe", false, 1, true, kPictureB, 0, kPictureB, 0.3f},
        {"compare off, view b", false, 2, true, kPictureB, 0, kPictureB, -1.0f},
    };
    for (const Case& c : cases) {
        ViewerSyncFacts facts = ComparingFacts();
        facts.ab_compare_on = c.compare_on;
        facts.ab_view = c.view;
        facts.track_b_shown = c.b_shown;
        facts.texture_b = c.b_texture;
        ViewerDrawState draw;
        // A leftover value that the sync has to replace in each case.
        draw.texture_b = 99;
        SyncDrawStateFromFacts(facts, kBlack, draw);
        EXPECT_EQ(draw.ab_compare, c.ab_mode) << c.name;
        EXPECT_EQ(draw.texture_b, c.texture_b) << c.name;
        EXPECT_FLOAT_EQ(draw.wipe_position, c.wipe) << c.name;
    }
}

TEST(ViewerDrawSync, WipeOrientationIsVerticalOnlyNearerTopBottom) {
    // What counts is the distance to 90 or 270 degrees. 100 is 10 away from 90 and gives 1, while
    // 150 is nearer 180 and gives 0. The ties at 45 and 135 give 0.
    const std::pair<float, int32_t> angles[] = {{0.0f, 0},   {90.0f, 1},  {45.0f, 0},  {135.0f, 0},
                                                {60.0f, 1},  {30.0f, 0},  {270.0f, 1}, {-80.0f, 1},
                                                {180.0f, 0}, {100.0f, 1}, {150.0f, 0}};
    for (const auto& [angle, vertical] : angles) {
        ViewerSyncFacts facts = ComparingFacts();
        facts.wipe_angle = angle;
        ViewerDrawState draw;
        SyncDrawStateFromFacts(facts, kBlack, draw);
        EXPECT_EQ(draw.wipe_vertical, vertical) << angle;
        // The angle itself goes through unrounded.
        EXPECT_FLOAT_EQ(draw.wipe_angle_deg, angle);
    }
}

// A copied grade (a clip's look, a pilot's, a kept B) brings its own mask;
// the channel choices win, and nothing else of the grade or view is touched.
TEST(ViewerDrawSync, ChannelChoicesOverrideACopiedGradesMask) {
    ViewerDrawState draw;
    // Starts at 3 so that the choice of 0 has to be written: 0 is a choice like the others, not a
    // sign to leave the mask alone.
    draw.grade_a.mask = 3;
    draw.grade_a.exposure = 1.5f;
    draw.grade_b.mask = 2;
    draw.flip_horizontal = true;
    draw.rotation = 3;  // 270 degrees clockwise
    ViewerSyncFacts facts = ComparingFacts();
    facts.channel_a = 0;  // RGBA
    facts.channel_b = 5;  // L
    SyncDrawStateFromFacts(facts, kBlack, draw);
    EXPECT_EQ(draw.grade_a.mask, 0);
    EXPECT_EQ(draw.grade_b.mask, 5);
    EXPECT_FLOAT_EQ(draw.grade_a.exposure, 1.5f);
    EXPECT_TRUE(draw.flip_horizontal);
    EXPECT_EQ(draw.rotation, 3);

    // StoreChannelMasks does the mask step alone, without a full set of facts, and must overrule a
    // newly copied mask too.
    draw.grade_b.mask = 1;
    StoreChannelMasks(ChannelChoices().channel_a, 5, draw);
    EXPECT_EQ(draw.grade_b.mask, 5);
}

// B keeps its own shape inside A's place: as large as fits, centred.
TEST(ViewerDrawSync, TrackBIsPlacedByItsOwnShape) {
    struct Case {
        int32_t wa, ha, wb, hb;
        TrackBPlacement place;
    };
    // About 0.7448, which leaves bars of (1 - 0.7448) / 2 = 0.1276 above and below, as fractions
    // of the place.
    const float scope = (16.0f / 9.0f) / (2048.0f / 858.0f);  // a scope picture's height in a 16:9 place
    for (const Case& c : {Case{1920, 1080, 2048, 858, {1.0f, scope, 0.0f, (1.0f - scope) / 2}},  // bars above and below
                          Case{2048, 858, 1920, 1080, {scope, 1.0f, (1.0f - scope) / 2, 0.0f}},  // bars at the sides
                          Case{1920, 1080, 960, 540, {1.0f, 1.0f, 0.0f, 0.0f}},  // the same shape at half size
                          Case{1920, 1080, 0, 0, {1.0f, 1.0f, 0.0f, 0.0f}}}) {   // no picture on B yet
        // Sizes of 0 have no shape to divide by, so the last case expects B to fill the place.
        const TrackBPlacement place = PlacementOfB(c.wa, c.ha, c.wb, c.hb);
        EXPECT_NEAR(place.scale_x, c.place.scale_x, 1e-5f) << c.wb << "x" << c.hb;
        EXPECT_NEAR(place.scale_y, c.place.scale_y, 1e-5f) << c.wb << "x" << c.hb;
        EXPECT_NEAR(place.offset_x, c.place.offset_x, 1e-5f) << c.wb << "x" << c.hb;
        EXPECT_NEAR(place.offset_y, c.place.offset_y, 1e-5f) << c.wb << "x" << c.hb;
    }
}

}  // namespace
