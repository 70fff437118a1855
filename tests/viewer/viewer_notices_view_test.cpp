// The notices over the viewer: which are listed, in what order and for how
// long, and how the stack of cards folds into a pill.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "model/grading_params.h"
#include "viewer/cache_precision_notice.h"
#include "viewer/viewer_notice.h"
#include "viewer/viewer_notices_view.h"

namespace {

// Every label 8 px per character, every text 20 px high, buttons padded by 20.
ViewerNoticeMeasure FixedMeasure() {
    // Sizes that depend on no font let the tests below work out widths by hand: a button "Close"
    // is 20 + 8 x 5 = 60 px wide. The height ignores the wrap width it is given, so a long text is
    // as high as a short one.
    ViewerNoticeMeasure m;
    m.text_height = [](const std::string&, float) { return 20.0f; };
    m.label_width = [](const std::string& text) { return 8.0f * static_cast<float>(text.size()); };
    m.words_width = m.label_width;
    m.button_width = [](const std::string& label) { return 20.0f + 8.0f * static_cast<float>(label.size()); };
    return m;
}

std::vector<std::string> Kinds(const std::vector<ViewerNotice>& notices) {
    std::vector<std::string> kinds;
    for (const ViewerNotice& n : notices) kinds.emplace_back(PictureNoticeKindName(n.kind));
    return kinds;
}

TEST(ViewerNotices, ListedInTheirFixedOrderWhileDue) {
    ViewerNoticesInputs in;
    // An age of 29.9 seconds is just inside the 30 that a posted notice lasts. It comes first in
    // the inputs and still ends up last in the list, which shows that the order goes by kind.
    in.posted = {{"OCIO config not loaded: a.ocio: it is not a file -- built-in colors", 29.9, 2}};
    in.layers_detected = true;
    in.alpha_detected = true;
    in.precision_due = true;
    const std::vector<ViewerNotice> all = BuildViewerNotices(in);
    EXPECT_EQ(Kinds(all), (std::vector<std::string>{"precision", "alpha", "layers", "media"}));
    EXPECT_EQ(all[2].text, "Multi-layer detected. Active layer: 'Beauty' (memory optimized). Change via Timeline.");
    // at() throws on a notice without buttons, so a missing button fails the test instead of
    // reading past the end.
    EXPECT_EQ(all[3].buttons.at(0).action, 6);

    in.posted[0].age = 30.0;             // the posted notice lasts 30 seconds
    // Each of the three notices goes for a reason of its own: the posted one has reached 30.0
    // seconds, a limit that no longer counts as due, bit 3 hides "alpha", and the layers notice
    // has its own switch. "precision" has none of these against it and stays.
    in.persistent_dismissals = 1u << 3;  // "alpha" dismissed for good
    in.layers_dismissed = true;
    EXPECT_EQ(Kinds(BuildViewerNotices(in)), (std::vector<std::string>{"precision"}));
    // The general switch wins over what is due: "precision" was still listed a moment ago.
    in.notifications_enabled = false;
    EXPECT_TRUE(BuildViewerNotices(in).empty());
}

TEST(ViewerNotices, ANewNoticeUnfoldsTheStackAndANarrowViewerFoldsItIntoAPill) {
    ViewerNoticesModel model;
    model.viewer = {0, 0, 800, 600, true};
    model.notices = {NewViewerNotice(kNoticeMedia, "first")};
    ViewerNoticesState state;
    // The state remembers which notices it has seen. The first call finds a new one and returns
    // true, the second gets the same list and returns false, so an unchanged list does not unfold
    // the stack on every frame.
    EXPECT_TRUE(UpdateViewerNoticesState(state, model.notices));
    EXPECT_FALSE(UpdateViewerNoticesState(state, model.notices));

    NoticeStackLayout layout = LayoutViewerNotices(model, state, FixedMeasure());
    EXPECT_TRUE(layout.shown);
    EXPECT_FALSE(layout.pill);
    EXPECT_EQ(layout.width, 330.0f);
    // The stack keeps 16 px from the viewer's right edge: 800 - 16 = 784. With a width of 330 it
    // starts at 454, so the overlay from 500 to 800 set below lies across it. The stack then
    // begins 4 px under that overlay's lower edge, at 104.
    EXPECT_EQ(layout.stack.x1, 784.0f);
    ASSERT_EQ(layout.cards.size(), 1u);

    // An overlay at the top right pushes the stack below it.
    model.obstacles = {{500, 0, 800, 100, true}};
    EXPECT_EQ(LayoutViewerNotices(model, state, FixedMeasure()).stack.y0, 104.0f);

    state.collapsed = true;
    layout = LayoutViewerNotices(model, state, FixedMeasure());
    EXPECT_TRUE(layout.pill);
    // A pill the user asked for is told apart from one forced by lack of room, which sets
    // folded_for_room in the narrow viewer further down.
    EXPECT_FALSE(layout.folded_for_room);
    // Another notice unfolds what the user collapsed.
    model.notices.push_back(NewViewerNotice(kNoticeMedia, "second"));
    EXPECT_TRUE(UpdateViewerNoticesState(state, model.notices));
    EXPECT_FALSE(state.collapsed);
    EXPECT_TRUE(state.attention);

    model.obstacles.clear();
    model.viewer = {0, 0, 150, 600, true};  // narrower than 180 + 2 x 16
    layout = LayoutViewerNotices(model, state, FixedMeasure());
    EXPECT_TRUE(layout.pill);
    EXPECT_TRUE(layout.folded_for_room);
    // An explicit open wins over the fold for room: the cards are laid out in the 150 px viewer
    // after all, and clipped tells that they do not fit it.
    state.open = true;
    layout = LayoutViewerNotices(model, state, FixedMeasure());
    EXPECT_FALSE(layout.pill);
    EXPECT_TRUE(layout.clipped);
    EXPECT_EQ(NoticeCountLabel(1), "1 notice");
    EXPECT_EQ(NoticeCountLabel(2), "2 notices");
}

}  // namespace

// The track-B card fits its side: the text's own width where there is room,
// the side less its margins where not, and none in a side too narrow or absent.
TEST(ViewerNotices, TheTrackBCardFitsBsSide) {
    const ViewerNoticeMeasure measure = FixedMeasure();
    // The box is the 300 px text plus 12 px on either side, 324 in all, centred on the side: (600
    // + 1200) / 2 = 900.
    const TrackBEmptyCard wide = LayoutTrackBEmptyCard(SessionUiRect{600, 100, 1200, 400, true}, 300.0f, 1.0f, measure);
    ASSERT_TRUE(wide.box.drawn);
    EXPECT_FLOAT_EQ(wide.box.x1 - wide.box.x0, 324.0f);
    EXPECT_FLOAT_EQ((wide.box.x0 + wide.box.x1) / 2, 900.0f);
    EXPECT_LT(wide.box.y1, 400.0f);
    EXPECT_GT(wide.box.y0, 100.0f);
    EXPECT_FLOAT_EQ(wide.text_box.x1 - wide.text_box.x0, 300.0f);

    // This side is 200 px wide. Less a margin of 16 at each end, the box runs from 616 to 784 and
    // the text has to do with less than its 300 px.
    const TrackBEmptyCard narrow =
        LayoutTrackBEmptyCard(SessionUiRect{600, 100, 800, 400, true}, 300.0f, 1.0f, measure);
    ASSERT_TRUE(narrow.box.drawn);
    EXPECT_FLOAT_EQ(narrow.box.x0, 616.0f);
    EXPECT_FLOAT_EQ(narrow.box.x1, 784.0f);

    // A side of 50 px leaves 18 between the margins, less than the two paddings of 12 need, so no
    // card is drawn.
    EXPECT_FALSE(LayoutTrackBEmptyCard(SessionUiRect{600, 100, 650, 400, true}, 300.0f, 1.0f, measure).box.drawn);
    EXPECT_FALSE(LayoutTrackBEmptyCard(SessionUiRect{}, 300.0f, 1.0f, measure).box.drawn);
}

// Another overlay where the card would sit (the technical check's box) puts
// the card below it; one that leaves no room below leaves the card in place.
TEST(ViewerNotices, TheTrackBCardMovesBelowAnOverlayWhileItFits) {
    const ViewerNoticeMeasure measure = FixedMeasure();
    const SessionUiRect side{600, 100, 1200, 400, true};
    const TrackBEmptyCard free = LayoutTrackBEmptyCard(side, 300.0f, 1.0f, measure);
    // The overlay is built from the place the card takes when nothing is in its way, reaching 10
    // px past its lower edge, so it covers the card whatever height the layout gives it.
    const SessionUiRect check{500, 90, 1100, free.box.y1 + 10.0f, true};
    const TrackBEmptyCard moved = LayoutTrackBEmptyCard(side, 300.0f, 1.0f, measure, {check});
    ASSERT_TRUE(moved.box.drawn);
    EXPECT_GE(moved.box.y0, check.y1);
    // The text has to move by as much as the box, or it would be drawn outside its card.
    EXPECT_FLOAT_EQ(moved.text_box.y0 - moved.box.y0, free.text_box.y0 - free.box.y0);
    // This overlay ends at 390, which leaves 10 px of the side below it. The card would not fit
    // there, so it keeps its first place and overlaps.
    const SessionUiRect tall{500, 90, 1100, 390, true};
    EXPECT_FLOAT_EQ(LayoutTrackBEmptyCard(side, 300.0f, 1.0f, measure, {tall}).box.y0, free.box.y0);
}

TEST(ViewerNotices, ASessionNoticesClosingEmojiBecomesAnIconOrGoes) {
    struct Case {
        std::string text, shown;
        int32_t icon;
    };
    // A closing marker is taken off together with the blank before it, and just the first of the
    // two markers here has an icon to put in its place. A marker with no blank before it, or one
    // that is the whole text, stays as written, so a notice is never left empty.
    const Case cases[] = {
        {"Mira raised hand \xE2\x9C\x8B", "Mira raised hand", 1},
        {"Mira is now piloting the session \xF0\x9F\x8E\xAC", "Mira is now piloting the session", 0},
        {"Mira raised hand\xE2\x9C\x8B", "Mira raised hand\xE2\x9C\x8B", 0},  // no blank before it
        {"\xE2\x9C\x8B", "\xE2\x9C\x8B", 0},
        {"plain", "plain", 0},
    };
    for (const Case& c : cases) {
        const NotificationText split = SplitToastMarker(c.text);
        EXPECT_EQ(split.text, c.shown) << c.text;
        EXPECT_EQ(split.icon, c.icon) << c.text;
    }
    ViewerNoticesInputs in;
    // The same split has to happen on the way into the list, so the card gets the shortened text
    // and the icon apart.
    in.posted = {{"Mira raised hand \xE2\x9C\x8B", 0.0, 0}};
    const std::vector<ViewerNotice> notices = BuildViewerNotices(in);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Mira raised hand");
    EXPECT_EQ(notices[0].icon, 1);
}

TEST(WrapIntoRows, ARowTakesWidthsWhileTheyFitAndAnOverWideOneStandsAlone) {
    using Rows = std::vector<std::vector<int32_t>>;
    // No widths give no rows at all, not one empty row.
    EXPECT_EQ(WrapIntoRows({}, 100.0f, 6.0f), Rows{});
    // Without a gap 50 + 50 fills the 100 exactly and still fits. On the next line the gap makes
    // it 106, and each width gets a row of its own.
    EXPECT_EQ(WrapIntoRows({50, 50, 50}, 100.0f, 0.0f), (Rows{{0, 1}, {2}}));
    EXPECT_EQ(WrapIntoRows({50, 50, 50}, 100.0f, 6.0f), (Rows{{0}, {1}, {2}}));
    EXPECT_EQ(WrapIntoRows({40.0f, 54.0f, 10.0f}, 100.0f, 6.0f), (Rows{{0, 1}, {2}})) << "40 + 6 + 54 fits exactly";
    // The 150 is wider than any row but is placed all the same, alone. The two after it share the
    // next row, as 20 + 6 + 20 = 46.
    EXPECT_EQ(WrapIntoRows({150, 20, 20}, 100.0f, 6.0f), (Rows{{0}, {1, 2}}));
}

// A card's buttons fill rows from the right, the first row under the text;
// those that do not fit beside the others go to the next row.
TEST(ViewerNotices, ACardsButtonsWrapIntoRightAlignedRows) {
    ViewerNoticesModel model;
    model.viewer = {0, 0, 800, 600, true};
    ViewerNotice notice = NewViewerNotice(kNoticeMedia, "text");
    // 20 + 8 per character: 124, 124 and 60 px, in a card 330 - 2 x 12 = 306 wide inside.
    notice.buttons = {{"a", "Keep original", 1, false}, {"b", "Use the proxy", 2, false}, {"c", "Close", 3, false}};
    model.notices = {notice};
    ViewerNoticesState state;
    // The state takes in the notice before the layout reads it, in the order the other layout test
    // uses too.
    UpdateViewerNoticesState(state, model.notices);
    const NoticeStackLayout layout = LayoutViewerNotices(model, state, FixedMeasure());
    ASSERT_EQ(layout.cards.size(), 1u);
    const NoticeCardLayout& card = layout.cards[0];
    ASSERT_EQ(card.buttons.size(), 3u);
    // The inner right edge is 784 - 12 = 772. The first button takes 648 to 772 and the second
    // ends at 642, so the first in the list stands rightmost.
    const float right = layout.stack.x1 - 12.0f;
    EXPECT_EQ(card.buttons[0].x1, right);
    EXPECT_EQ(card.buttons[1].x1, card.buttons[0].x0 - 6.0f);
    EXPECT_EQ(card.buttons[0].y0, card.buttons[1].y0);
    EXPECT_EQ(card.buttons[0].y0, card.text_box.y1 + 8.0f);
    EXPECT_EQ(card.buttons[2].x1, right) << "124 + 6 + 124 + 6 + 60 passes 306: a second row";
    EXPECT_EQ(card.buttons[2].y0, card.buttons[0].y1 + 6.0f);
    EXPECT_EQ(card.box.y1, card.buttons[2].y1 + 10.0f);
}

// When the 8-bit cache warning is due: the cache's depth, the clip's kind,
// whether its frames follow the cache and whether the grade would band.
namespace {

// An 8-bit cache, a graded clip of more than 8 bits held at the cache depth.
CachePrecisionFacts GradedTenBitMovie() {
    // The fields not set here keep their defaults, which count as an 8-bit cache without 8-bit
    // saving. Each row of the table below changes this one due case, so its result hangs on that
    // change alone.
    CachePrecisionFacts f;
    f.clip_path = "/shots/plate.mov";
    f.graded = true;
    f.follows_precision = true;
    return f;
}

}  // namespace

TEST(PrecisionWarning, DueOnlyForAGradedClipHeldAtEightBits) {
    const struct {
        const char* name;
        std::function<void(CachePrecisionFacts&)> change;
        bool due;
    } cases[] = {
        {"8-bit cache, graded, follows", [](CachePrecisionFacts&) {}, true},
        {"16-bit cache", [](CachePrecisionFacts& f) { f.cache_bit_depth = 16; }, false},
        {"32-bit cache", [](CachePrecisionFacts& f) { f.cache_bit_depth = 32; }, false},
        {"float flag alone", [](CachePrecisionFacts& f) { f.cache_float = true; }, false},
        {"a stray depth of 24 counts as 8", [](CachePrecisionFacts& f) { f.cache_bit_depth = 24; }, true},
        {"not graded", [](CachePrecisionFacts& f) { f.graded = false; }, false},
        {"frames not at the cache's depth", [](CachePrecisionFacts& f) { f.follows_precision = false; }, false},
        {"kvbx keeps its precision", [](CachePrecisionFacts& f) { f.clip_path = "/a/b.KVBX"; }, false},
        {"kvbx with 8-bit saving",
         [](CachePrecisionFacts& f) {
             // The path alone would switch the warning off, as the row before shows. Saving in 8
             // bits brings it back, because the clip then no longer keeps its own precision.
             f.clip_path = "/a/b.kvbx";
             f.save_ram = true;
         },
         true},
    };
    for (const auto& c : cases) {
        // Built anew for each row, so that no change carries over into the next.
        CachePrecisionFacts f = GradedTenBitMovie();
        c.change(f);
        EXPECT_EQ(PrecisionWarningDue(f), c.due) << c.name;
    }
}

TEST(PrecisionWarning, OnlyTonalChangesCountAsGraded) {
    const struct {
        const char* name;
        std::function<void(GradingParams&)> change;
        bool graded;
    } cases[] = {
        {"neutral", [](GradingParams&) {}, false},
        {"saturation", [](GradingParams& g) { g.saturation = 1.4f; }, false},
        {"hue", [](GradingParams& g) { g.hue = 20.0f; }, false},
        {"levels", [](GradingParams& g) { g.in_white = 0.9f; }, false},
        {"exposure +0.5", [](GradingParams& g) { g.exposure = 0.5f; }, true},
        {"gamma", [](GradingParams& g) { g.gamma = 1.2f; }, true},
        {"blue gain", [](GradingParams& g) { g.rgb[2] = 0.9f; }, true},
        {"contrast", [](GradingParams& g) { g.contrast = 1.1f; }, true},
        {"tint", [](GradingParams& g) { g.white_balance_tint = 0.1f; }, true},
        {"red offset", [](GradingParams& g) { g.offset[0] = 0.01f; }, true},
    };
    for (const auto& c : cases) {
        // A default GradingParams has to be neutral, as the first row checks; otherwise the rows
        // expected false would fail for a reason other than their own change.
        GradingParams g;
        c.change(g);
        EXPECT_EQ(GradeBandsIn8Bit(g), c.graded) << c.name;
    }
}

TEST(PrecisionWarning, KvbxPathsByExtensionOnly) {
    EXPECT_TRUE(HasOwnPictureExtension("/a/shot.kvbx"));
    EXPECT_TRUE(HasOwnPictureExtension("SHOT.KvBx"));
    // The last extension decides, whatever its case. A ".kvbx" in the middle of the name, in a
    // folder's name or without its dot does not count.
    EXPECT_FALSE(HasOwnPictureExtension("/a/shot.kvbx.mov"));
    EXPECT_FALSE(HasOwnPictureExtension("/a.kvbx/shot"));
    EXPECT_FALSE(HasOwnPictureExtension("kvbx"));
}
