#pragma once
// The picture of a contact-sheet card: in the synced mode its clip plays
// beside the playhead from the cell's ring; in the free mode it shows the
// row's strip thumbnail of the frame last hovered (the middle one, or the
// playhead on the current row) and scrubs the strip under the pointer. When the picture is not the frame wanted it is
// dimmed, hatched or replaced by three waiting dots, and `mark` says why
// ("LATE +n", "MISSING …", "UNREADABLE …") for the card's footer chip.
#include <cstdint>
#include <string>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ImDrawList;
struct PlaylistItem;

// Without aligned start frames, clips line up by frame number: the first
// number of the clip on screen minus the row's own (0 when aligned).
int32_t ContactSheetFrameOffset(const PlaylistItem& row);

// What a card's picture answer depends on besides its cell and its size.
struct CardAnswerInputs {
    std::string path;  // the row the canvas read, checked again under the lock
    bool synced = true;
    bool current = false;
    int32_t playhead = 0;
    bool playing = false;
    bool reverse = false;
    int32_t in_point = 0, out_point = -1;
    double sheet_rate = 0.0;
    int32_t rows = 1;
    float scrub_fraction = -1.0f;  // where the pointer is over a card with Multi-Play, -1 when nobody scrubs
    bool operator==(const CardAnswerInputs&) const = default;
};

struct CardPictureContext : CardAnswerInputs {
    ImDrawList* draw = nullptr;
    ContactSheetCardRects rects;
    int32_t index = 0;
    bool canvas_hovered = false;
    uint32_t poster = 0;    // the row's thumbnail, standing in for a strip picture not made yet
    bool on_screen = true;  // the picture lies within the canvas's visible area
    bool near_view = true;  // or within that area's width and height of it
};

struct CardPictureShown {
    int32_t frame = 0;  // the frame the card wants
    int32_t shown = -1;
    bool scrubbing = false;
    ContactSheetCardVerdict verdict;
    std::string mark;
    bool cell_waits = false;  // a card far from the view whose new cell is made in a later frame
};

CardPictureShown DrawContactSheetCardPicture(const CardPictureContext& context);
// In the synced mode: the card's cell asked for its picture as the draw asks,
// ahead of the draw, so that the pool can make it before the card is drawn.
void AskContactSheetCardPicture(const CardPictureContext& context);

// The dots over a card still waiting for its picture; nothing where the
// list's clip leaves the slot out.
void DrawContactSheetWaitingDots(ImDrawList* draw, const ContactSheetRect& slot, float zoom);
