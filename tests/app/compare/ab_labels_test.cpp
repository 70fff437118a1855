/*
 * Checks the A and B labels of a compare from their words to their place on the picture. The text
 * tests cover letters, versions and names cut to a limit; the menu tests build a playlist row and
 * a filing of versions, then read which action each version offers on A and on B. The last tests
 * cover how the labels fade and which corner each one takes, so that a label lies on the side of
 * the wipe that shows its own track.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/compare/ab_label_placement.h"
#include "app/compare/ab_labels.h"
#include "review/annotations/wipe_divider.h"
#include "foundation/text.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/shot_groups.h"

namespace {

// The limit counts the name alone, not the letter and two spaces before it, and the dots count
// towards it: ten letters with a limit of 8 keep five and gain "...". A version follows the letter
// after one space and stays when the name is hidden or empty.
TEST(AbLabels, LettersNamesAndVersions) {
    EXPECT_EQ(AbLabelText(0, "shot_010", true, 40), "A  shot_010");
    EXPECT_EQ(AbLabelText(1, "shot_010", false, 40), "B");
    EXPECT_EQ(AbLabelText(1, "", true, 40), "B");
    EXPECT_EQ(AbLabelText(0, "abcdefghij", true, 8), "A  abcde...");
    EXPECT_EQ(AbLabelTextWithVersion(1, "v003", "shot_010", true, 40), "B v003  shot_010");
    EXPECT_EQ(AbLabelTextWithVersion(1, "", "shot_010", false, 40), "B");
}

// A cut never ends inside a character, and a broken name is mended, so the
// label stays UTF-8 for the interface, the status report and the session.
TEST(AbLabels, CutsNamesAtCharacterBoundaries) {
    const std::string name = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // five two-byte letters
    // The range starts at 4, room for one letter and three dots, and runs past both the name's 5
    // letters and its 10 bytes. The 3 in the bound below is the "A  " in front.
    for (size_t most = 4; most <= 12; ++most) {
        const std::string label = AbLabelText(0, name, true, most);
        EXPECT_TRUE(IsWellFormedUtf8(label)) << most;
        EXPECT_LE(DecodeUtf8CodePoints(label).size(), 3 + most) << most;
    }
    EXPECT_TRUE(IsWellFormedUtf8(AbLabelText(1, "bad\xFF\xFEname", true, 40)));
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Names as long as the label allows stay whole; one character more and the
// name ends in "..."; wide letters count once each, as they show.
TEST(AbLabels, LongNamesAndStrayBytes) {
    // The dots replace letters and are not added on top: 41 letters over a limit of 40 keep 37,
    // and 37 + 3 is 40 again.
    EXPECT_EQ(AbLabelText(0, Repeat("a", 40), true, 40), "A  " + Repeat("a", 40));
    EXPECT_EQ(AbLabelText(0, Repeat("a", 41), true, 40), "A  " + Repeat("a", 37) + "...");
    const std::string accented = AbLabelText(0, Repeat("\xC3\xA9", 41), true, 40);
    EXPECT_EQ(accented, "A  " + Repeat("\xC3\xA9", 37) + "...");
    EXPECT_EQ(AbLabelText(1, Repeat("\xE6\x97\xA5", 40), true, 40), "B  " + Repeat("\xE6\x97\xA5", 40))
        << "120 bytes, 40 letters";
    // The literal is split because a hex escape takes every hex digit after it, so an unbroken
    // "\xFFc" would read the c as part of the number. The three bytes expected in place of the
    // stray one are U+FFFD, the replacement character, in UTF-8.
    EXPECT_EQ(AbLabelText(0,
                          "ab\xFF"
                          "c",
                          true, 40),
              "A  ab\xEF\xBF\xBD"
              "c")
        << "a stray byte never reaches the status";
    EXPECT_EQ(AbLabelTextWithVersion(1, "v003", "", false, 40), "B v003");
    EXPECT_EQ(AbLabelTextWithVersion(1, "v003", "shot.mov", true, 40), "B v003  shot.mov");
}

// A version menu over one shot: v001 on screen, v002 on this computer with no
// row yet, v003 only on the pipeline.
class AbVersionMenu : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        ShotGroupSources sources;
        // The address of filing_ serves as the identity, so it stays the same for the whole test.
        sources.matrix_identity = [this] { return static_cast<const void*>(&filing_); };
        sources.read_filing = [this] { return filing_; };
        // Each call gives a new frame number, so an answer kept for one frame number cannot stand
        // in for a later question, such as the one asked after a row is added.
        sources.interface_frame = [this] { return ++frame_; };
        SetShotGroupSources(sources);
        PlaylistItem row;
        row.path = "/p/sh010_comp_v001.mov";
        Playlist().AppendRowAsIs(row);
        SetCurrentRowIndex(0);
    }
    void TearDown() override {
        Playlist().clear();
        // The sources hold lambdas that captured this fixture, so they must be replaced before it
        // is destroyed.
        SetShotGroupSources({});
        SetCurrentRowIndex(-1);
    }

    // The last value of each version says whether its file is on this computer, and the "r"
    // strings come back as pipeline_key when the pipeline has to be asked.
    VersionFiling filing_ = {{"SQ010",
                              "SH010",
                              "comp",
                              {{"v001", "/p/sh010_comp_v001.mov", "r1", true},
                               {"v002", "/p/sh010_comp_v002.mov", "r2", true},
                               {"v003", "/p/sh010_comp_v003.mov", "r3", false}}}};
    int32_t frame_ = 0;
};

TEST_F(AbVersionMenu, AOpensVersionsOnThisComputerBComparesRowsLoadsFilesOrAsksThePipeline) {
    const std::vector<AbVersionMenuEntry> a = AbVersionMenuEntries(0);
    ASSERT_EQ(a.size(), 2u) << "A leaves out the version only the pipeline has";
    EXPECT_TRUE(a[0].current);
    EXPECT_EQ(a[0].action, AbVersionAction::kNoAction);
    EXPECT_EQ(a[1].action, AbVersionAction::kOpenOnA);
    EXPECT_EQ(a[1].row, -1);
    EXPECT_EQ(a[1].path, "/p/sh010_comp_v002.mov");

    const std::vector<AbVersionMenuEntry> b = AbVersionMenuEntries(1);
    ASSERT_EQ(b.size(), 2u);  // B leaves out the version on screen
    EXPECT_EQ(b[0].action, AbVersionAction::kLoadPathOnB) << "on this computer in no row: its file goes on B";
    EXPECT_EQ(b[0].path, "/p/sh010_comp_v002.mov");
    EXPECT_EQ(b[1].action, AbVersionAction::kAskPipelineForB) << "not here: the pipeline is asked";
    EXPECT_EQ(b[1].pipeline_key, "r3");
    EXPECT_FALSE(AskPipelineForB(b[1], nullptr)) << "nowhere to send the request";

    // Giving v002 a row changes its entry from loading a path to comparing row 1, the index after
    // v001's row 0. The entry count stays at two, so the version is not listed a second time for
    // its row.
    PlaylistItem row;
    row.path = "/p/sh010_comp_v002.mov";
    Playlist().AppendRowAsIs(row);
    const std::vector<AbVersionMenuEntry> with_row = AbVersionMenuEntries(1);
    ASSERT_EQ(with_row.size(), 2u);
    EXPECT_EQ(with_row[0].action, AbVersionAction::kCompareRowOnB);
    EXPECT_EQ(with_row[0].row, 1);
}

}  // namespace

TEST(AbLabelFade, FollowsTheLabelModeAndFadesAfterActivity) {
    struct Case {
        int32_t mode;
        bool held;
        double since;
        float opacity;
    };
    // In mode 1 the labels are still full at 1.5 and gone at 1.9; 1.7 lies half way and gives 0.5.
    // Modes 0 and 2 ignore both the time and the hold.
    const Case cases[] = {
        {0, false, 60.0, 1.0f},  // always
        {2, true, 0.0, 0.0f},    // never, even held
        {1, false, 0.0, 1.0f},  {1, false, 1.5, 1.0f}, {1, false, 1.7, 0.5f}, {1, false, 1.9, 0.0f},
        {1, false, 30.0, 0.0f}, {1, true, 30.0, 1.0f},  // held shows them however long ago the change was
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AbLabelFade(c.mode, c.held, c.since), c.opacity, 1e-4f)
            << c.mode << " " << c.held << " " << c.since;
}

namespace {

// 1000 x 500 picture wholly in view, 60 x 24 labels, a 10 px margin.
AbLabelLayout Wipe(float position, float angle) {
    AbLabelLayout l;
    l.shown = true;
    // View 1 shows both tracks across the wipe; the cases below set 0 for A alone and 2 for B
    // alone.
    l.view = 1;
    l.wipe_position = position;
    l.wipe_angle = angle;
    l.viewer_w = 1000.0f;
    l.viewer_h = 500.0f;
    l.x1 = 1000.0f;
    l.y1 = 500.0f;
    l.a_w = l.b_w = 60.0f;
    l.a_h = l.b_h = 24.0f;
    return l;
}

// The expected top left corner of a label. The coordinates are compared only when placed is true,
// so the zeros of an unplaced label are filler.
struct Spot {
    bool placed;
    float x, y;
};

// A label at the right edge starts at 1000 - 60 - 10 = 930, one at the bottom at 500 - 24 - 10 =
// 466. With the wipe at 0.05 the split is at x = 50, while A's label would reach from 10 to 70 and
// cross it, so A gets no place. A picture starting at x = 300 moves the left corner to 310.
TEST(AbLabelPlacementTest, EachLabelTakesACornerOnItsOwnSideOfTheWipe) {
    AbLabelLayout flipped = Wipe(0.5f, 0.0f);
    flipped.flip_x = true;
    AbLabelLayout panned = Wipe(0.5f, 0.0f);
    panned.x0 = 300.0f;  // the picture's left part is outside the viewer
    panned.y1 = 400.0f;
    AbLabelLayout a_alone = Wipe(0.5f, 0.0f);
    a_alone.view = 0;
    AbLabelLayout b_alone = Wipe(0.5f, 0.0f);
    b_alone.view = 2;
    AbLabelLayout hidden = Wipe(0.5f, 0.0f);
    hidden.shown = false;
    AbLabelLayout too_small = Wipe(0.5f, 0.0f);
    too_small.y1 = 40.0f;  // 24 + 2 x 10 does not fit
    AbLabelLayout thin = Wipe(0.5f, 0.0f);
    thin.viewer_h = 1.0f;
    const struct {
        const char* what;
        AbLabelLayout layout;
        Spot a, b;
    } cases[] = {
        {"left and right", Wipe(0.5f, 0.0f), {true, 10, 10}, {true, 930, 10}},
        {"top and bottom: B takes the first lower corner", Wipe(0.5f, 90.0f), {true, 10, 10}, {true, 10, 466}},
        {"a wipe near the left edge leaves A no corner", Wipe(0.05f, 0.0f), {false, 0, 0}, {true, 930, 10}},
        {"flipped, A's side is on the right", flipped, {true, 930, 10}, {true, 10, 10}},
        {"only the visible part counts", panned, {true, 310, 10}, {true, 930, 10}},
        {"A alone: A at the top left", a_alone, {true, 10, 10}, {false, 0, 0}},
        {"B alone: B at the top left", b_alone, {false, 0, 0}, {true, 10, 10}},
        {"not shown", hidden, {false, 0, 0}, {false, 0, 0}},
        {"no room", too_small, {false, 0, 0}, {false, 0, 0}},
        {"a picture one pixel high", thin, {false, 0, 0}, {false, 0, 0}},
    };
    for (const auto& c : cases) {
        const AbLabelSpots spots = AbLabelPlacement(c.layout);
        EXPECT_EQ(spots.a.placed, c.a.placed) << c.what;
        EXPECT_EQ(spots.b.placed, c.b.placed) << c.what;
        // The outer parentheses keep the commas inside std::pair{...} from splitting the macro's
        // arguments.
        if (c.a.placed) EXPECT_EQ((std::pair{spots.a.x, spots.a.y}), (std::pair{c.a.x, c.a.y})) << c.what;
        if (c.b.placed) EXPECT_EQ((std::pair{spots.b.x, spots.b.y}), (std::pair{c.b.x, c.b.y})) << c.what;
    }
}

// A quarter turn carries the split with the picture: left and right in the
// picture become top and bottom on screen, each label still on its own track.
TEST(AbLabelPlacementTest, ATurnedPictureCarriesTheSidesWithIt) {
    AbLabelLayout turned = Wipe(0.5f, 0.0f);
    turned.rotation = 1;
    const AbLabelSpots spots = AbLabelPlacement(turned);
    // The coordinates below mean something only once both labels are placed, so the test stops
    // here otherwise.
    ASSERT_TRUE(spots.a.placed && spots.b.placed);
    EXPECT_EQ(spots.a.x, spots.b.x);
    EXPECT_NE(spots.a.y, spots.b.y);
    // Half of 60 x 24 is added to reach the label's centre, and dividing by the viewer's size
    // gives the 0 to 1 position that PointShowsB is asked about.
    for (const auto& [spot, b_side] : {std::pair{spots.a, false}, std::pair{spots.b, true}}) {
        const bool shows_b =
            PointShowsB(true, 1, (spot.x + 30.0f) / 1000.0f, (spot.y + 12.0f) / 500.0f, 0.5f, 0.0f, false, false, 1);
        EXPECT_EQ(shows_b, b_side);
    }
}

}  // namespace
