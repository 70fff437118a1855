#pragma once
// The cards of a long sheet that lie wholly out of view: they still ask for
// their pictures (again only when something their answer depends on
// changed, or kUnseenCardRefresh seconds on), but are not drawn (the report lays out their parts when
// asked); what their cells' asks draw, and a card drawn while the pointer
// holds an item, go to a list nobody renders, so that a thousand unseen
// cards do not make every frame's lists (copied, compared and sent to the
// renderer) many times those of the cards shown. Main thread only.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "app/contact_sheet/contact_sheet_card_picture.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

// Whether anything a card draws can lie within the view (its outline and
// badges stand a little outside its ground) at the canvas's zoom.
bool ContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, ImVec2 view_min, ImVec2 view_max);
// The same, noting the card's playlist row as shown when it may: a row card
// or strip picture that lands for a card out of view then asks for no frame.
bool NoteContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, const ImDrawList& view, int32_t row);

// The list the unseen cards draw into this frame: emptied, clipped as `view` is.
ImDrawList* UnseenContactSheetCardsList(const ImDrawList& view);

// A card out of view keeps the answer of its last ask while its inputs, its
// picture's size and its cell's changes (ContactSheetCellChangesAt) stand,
// asking again at least every kUnseenCardRefresh seconds, so that its cell
// keeps its jobs and its draws are still counted, but a thousand unseen cards
// cost no thousand asks a frame.
struct UnseenCardAsk : CardAnswerInputs {
    int32_t picture_w = 0, picture_h = 0;
    bool operator==(const UnseenCardAsk&) const = default;
};
constexpr double kUnseenCardRefresh = 0.1;
struct KeptUnseenCard {
    bool kept = false;
    UnseenCardAsk ask;
    uint64_t cell_changes = 0;
    double asked_at = 0.0;
    int32_t frame = 0;
    bool scrubbing = false;
    std::string mark;
};
bool KeptUnseenCardStands(const KeptUnseenCard& kept, const UnseenCardAsk& ask, uint64_t cell_changes, double now);
// The card's picture asked for as its draw asks, into the context's list,
// unless its kept answer stands; the answer either way.
const KeptUnseenCard& AskUnseenCardPicture(const CardPictureContext& context);
