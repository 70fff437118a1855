#pragma once
// The reading order of cards placed freely on the contact sheet: rows from the
// top, each row left to right. Used to tidy the grid and to give the playlist
// the order of the cards.
#include <cstdint>
#include <vector>

struct ContactSheetPlacedCard {
    int32_t row = 0;  // playlist row index
    float x = 0.0f, y = 0.0f;
};

// The row indices in reading order. Cards are taken by y (ties by row index);
// a card more than 10 canvas units below the first card of its line starts the
// next line; each line is read by x, ties by row index. A total order, so that
// any placement (snapped or not) gives one answer.
std::vector<int32_t> ContactSheetReadingOrder(std::vector<ContactSheetPlacedCard> cards);
