#pragma once
// What a press, a drag and a release on a card do to the sheet's selection
// and to the cards' free positions. Pure rules over plain values, main thread.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "settings/contact_sheet_preferences.h"

// The selection and the click actions held from a press to its release, so
// that a press on a picked card can still start a drag of every picked card.
struct CardPicks {
    std::set<int32_t> selection;
    int32_t anchor = -1;
    int32_t pending_deselect = -1;     // leaves the selection at its release
    int32_t pending_select_only = -1;  // becomes the only pick at its release
};

// A press on card `index`; `adding` when Ctrl or Shift is held.
void PressCard(CardPicks& picks, int32_t index, bool adding);
// The release of a press that did not turn into a drag.
void ReleaseCard(CardPicks& picks, int32_t index);

// The grid the dropped cards snap to, in sheet units.
struct CardSnapGrid {
    float column_step = 0.0f, row_step = 0.0f, left = 0.0f, top = 0.0f;
};
ContactSheetPoint SnapCardPoint(const CardSnapGrid& grid, ContactSheetPoint point);

// Drops the `moved` cards: each takes its snapped point, and a card not being
// moved that sits there (within 1 unit) goes to where the moved card started
// its drag, so that dropping a card on another swaps them; when another moved
// card lands on that start, to a cell the moved cards left instead.
void DropCards(ContactSheetCardPositions& positions, const std::vector<std::string>& moved,
               const std::map<std::string, ContactSheetPoint>& origins, const CardSnapGrid& grid);
