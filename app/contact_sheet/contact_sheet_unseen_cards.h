#pragma once
// The cards of a long sheet that lie wholly out of view: they still ask for
// their pictures, but are not drawn (the report lays out their parts when
// asked); what their cells' asks draw, and a card drawn while the pointer
// holds an item, go to a list nobody renders, so that a thousand unseen
// cards do not make every frame's lists (copied, compared and sent to the
// renderer) many times those of the cards shown. Main thread only.
#include <imgui.h>

#include <cstdint>

#include "ui/contact_sheet/contact_sheet_geometry.h"

// Whether anything a card draws can lie within the view (its outline and
// badges stand a little outside its ground) at the canvas's zoom.
bool ContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, ImVec2 view_min, ImVec2 view_max);
// The same, noting the card's playlist row as shown when it may: a row card
// or strip picture that lands for a card out of view then asks for no frame.
bool NoteContactSheetCardMayShow(const ContactSheetCardRects& rects, float zoom, const ImDrawList& view, int32_t row);

// The list the unseen cards draw into this frame: emptied, clipped as `view` is.
ImDrawList* UnseenContactSheetCardsList(const ImDrawList& view);
