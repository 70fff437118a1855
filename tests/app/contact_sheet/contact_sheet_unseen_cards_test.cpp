// Which cards go to the list nobody renders: only those of which nothing
// drawn (the card's box reaches 8 pixels a zoom step past its slot, and its
// outline a little further) can lie in view.
#include "app/contact_sheet/contact_sheet_unseen_cards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

ContactSheetCardRects CardAt(float zoom) {
    ContactSheetGridGeometry grid;
    grid.columns = 3;
    grid.card_w = 220.0f;
    grid.zoom = zoom;
    grid.label_h = 60.0f;
    return ContactSheetCardRectsAt(grid, 12.0f, 12.0f);
}

}  // namespace

TEST(ContactSheetCardMayShow, OnlyCardsWhollyOutOfViewAreLeftOut) {
    for (const float zoom : {1.0f, 2.0f}) {
        const ContactSheetCardRects card = CardAt(zoom);
        const float box = std::round(8 * zoom);  // the box's reach past the slot
        const float outline = 2.0f;
        struct Case {
            const char* what;
            ImVec2 view_min, view_max;
            bool shows;
        };
        const Case cases[] = {
            {"the view holds the card", {0, 0}, {2000, 2000}, true},
            {"the view begins at the outline's last column right of the box",
             {card.slot.x1 + box + outline - 1, 0},
             {2000, 2000},
             true},
            {"the view ends at the outline's last row above the box",
             {0, 0},
             {2000, card.slot.y0 - box - outline + 1},
             true},
            {"the view begins below the label band", {0, card.ground.y1 + 2}, {2000, 2000}, true},
            {"the view lies well right of the card", {card.ground.x1 + 40 * zoom, 0}, {4000, 2000}, false},
            {"the view lies a sheet below the card", {0, card.ground.y1 + 500}, {2000, 4000}, false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ContactSheetCardMayShow(card, zoom, c.view_min, c.view_max), c.shows)
                << c.what << " at zoom " << zoom;
    }
}

// A card out of view keeps its last answer only while nothing it depends on
// moved and it was asked lately enough for its cell to keep its jobs.
TEST(KeptUnseenCardStands, OnlyWhileTheAskTheCellAndTheTimeStand) {
    UnseenCardAsk ask;
    ask.path = "/shots/a.mov";
    ask.playhead = 12;
    ask.picture_w = 220;
    ask.picture_h = 124;
    const KeptUnseenCard kept{true, ask, 7, 10.0, 12, false, ""};
    struct Case {
        const char* what;
        std::function<void(UnseenCardAsk&)> change;
        uint64_t changes = 7;
        double now = 10.05;
        bool stands;
        bool kept = true;
    };
    const Case cases[] = {
        {"nothing moved", [](UnseenCardAsk&) {}, 7, 10.05, true},
        {"never asked", [](UnseenCardAsk&) {}, 7, 10.05, false, false},
        {"asked too long ago", [](UnseenCardAsk&) {}, 7, 10.01 + kUnseenCardRefresh, false},
        {"its cell changed", [](UnseenCardAsk&) {}, 8, 10.05, false},
        {"another row in its place", [](UnseenCardAsk& a) { a.path = "/shots/b.mov"; }, 7, 10.05, false},
        {"the playhead moved", [](UnseenCardAsk& a) { a.playhead = 13; }, 7, 10.05, false},
        {"playing", [](UnseenCardAsk& a) { a.playing = true; }, 7, 10.05, false},
        {"the sheet left the synced mode", [](UnseenCardAsk& a) { a.synced = false; }, 7, 10.05, false},
        {"a card is scrubbed", [](UnseenCardAsk& a) { a.scrub_fraction = 0.5f; }, 7, 10.05, false},
        {"the cards were zoomed", [](UnseenCardAsk& a) { a.picture_w = 440; }, 7, 10.05, false},
        {"the in point moved", [](UnseenCardAsk& a) { a.in_point = 4; }, 7, 10.05, false},
    };
    for (const Case& c : cases) {
        KeptUnseenCard held = kept;
        held.kept = c.kept;
        UnseenCardAsk now_ask = ask;
        c.change(now_ask);
        EXPECT_EQ(KeptUnseenCardStands(held, now_ask, c.changes, c.now), c.stands) << c.what;
    }
}
