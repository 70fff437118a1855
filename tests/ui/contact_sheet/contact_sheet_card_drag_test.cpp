#include "ui/contact_sheet/contact_sheet_card_drag.h"

#include <gtest/gtest.h>

namespace {

TEST(CardPicks, APressOnAPickedCardWaitsForTheReleaseSoThatADragTakesEveryPick) {
    struct Case {
        const char* name;
        std::set<int32_t> before;
        int32_t card;
        bool adding, released;  // released: the press ended without a drag
        std::set<int32_t> after;
    };
    const Case cases[] = {
        {"plain press on an unpicked card picks it alone", {1, 2}, 4, false, false, {4}},
        {"plain press in a pick of three keeps the three for a drag", {1, 2, 3}, 2, false, false, {1, 2, 3}},
        {"... and its release leaves that card alone", {1, 2, 3}, 2, false, true, {2}},
        {"Ctrl adds an unpicked card at once", {1}, 3, true, false, {1, 3}},
        {"Ctrl on a picked card keeps it while pressed", {1, 3}, 3, true, false, {1, 3}},
        {"... and removes only it at the release", {1, 3}, 3, true, true, {1}},
    };
    for (const Case& c : cases) {
        CardPicks picks;
        picks.selection = c.before;
        PressCard(picks, c.card, c.adding);
        if (c.released) ReleaseCard(picks, c.card);
        EXPECT_EQ(picks.selection, c.after) << c.name;
    }
}

TEST(CardPicks, AReleaseAfterADragLeavesThePicksAsTheyWere) {
    CardPicks picks;
    picks.selection = {1, 2, 3};
    PressCard(picks, 2, false);
    picks.pending_select_only = -1;  // what the start of a drag does
    ReleaseCard(picks, 2);
    EXPECT_EQ(picks.selection, (std::set<int32_t>{1, 2, 3}));
}

const CardSnapGrid kGrid{244.0f, 207.75f, 12.0f, 24.0f};

TEST(DropCards, ACardDroppedOnAnotherSwapsWithIt) {
    ContactSheetCardPositions positions{{"a", {12, 24}}, {"b", {256, 24}}, {"c", {500, 24}}};
    positions["a"] = {250, 30};  // dragged near b's cell
    DropCards(positions, {"a"}, {{"a", {12, 24}}}, kGrid);
    EXPECT_FLOAT_EQ(positions["a"].x, 256);
    EXPECT_FLOAT_EQ(positions["a"].y, 24);
    EXPECT_FLOAT_EQ(positions["b"].x, 12);  // where a started
    EXPECT_FLOAT_EQ(positions["c"].x, 500);
}

TEST(DropCards, CardsMovedTogetherSnapAndTheCardTheyLandOnTakesAFreedCell) {
    // a and b move one line down together; a lands on c, which takes a's old cell.
    ContactSheetCardPositions positions{{"a", {20, 220}}, {"b", {250, 240}}, {"c", {12, 231.75f}}};
    DropCards(positions, {"a", "b"}, {{"a", {12, 24}}, {"b", {256, 24}}}, kGrid);
    EXPECT_FLOAT_EQ(positions["a"].x, 12);
    EXPECT_FLOAT_EQ(positions["a"].y, 231.75f);
    EXPECT_FLOAT_EQ(positions["b"].x, 256);
    EXPECT_FLOAT_EQ(positions["b"].y, 231.75f);
    EXPECT_FLOAT_EQ(positions["c"].x, 12);
    EXPECT_FLOAT_EQ(positions["c"].y, 24);
}

TEST(DropCards, AGroupMovedAlongItsLineLeavesNoTwoCardsInOneCell) {
    // a and b move one cell right: b lands on c, whose cell b's start is taken by a.
    ContactSheetCardPositions positions{{"a", {260, 20}}, {"b", {503, 30}}, {"c", {500, 24}}};
    DropCards(positions, {"a", "b"}, {{"a", {12, 24}}, {"b", {256, 24}}}, kGrid);
    EXPECT_FLOAT_EQ(positions["a"].x, 256);
    EXPECT_FLOAT_EQ(positions["b"].x, 500);
    EXPECT_FLOAT_EQ(positions["c"].x, 12);  // the cell the group left
    EXPECT_FLOAT_EQ(positions["c"].y, 24);
}

TEST(DropCards, OnAFreeCellOnlyTheDroppedCardMoves) {
    ContactSheetCardPositions positions{{"a", {740, 240}}, {"b", {256, 24}}};
    DropCards(positions, {"a"}, {{"a", {12, 24}}}, kGrid);
    EXPECT_FLOAT_EQ(positions["a"].x, 744);
    EXPECT_FLOAT_EQ(positions["a"].y, 231.75f);
    EXPECT_FLOAT_EQ(positions["b"].x, 256);
}

}  // namespace
