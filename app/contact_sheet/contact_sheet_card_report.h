#pragma once
// A contact-sheet card as the last canvas frame showed it, for the state
// report: drawn cards fill in every part as they draw; a card wholly out of
// view, which is not drawn, keeps where it stands and what its picture told,
// and its parts are laid out only when a report asks. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include <nlohmann/json_fwd.hpp>

#include "app/contact_sheet/contact_sheet_card_layout.h"

struct ContactSheetDrawnCard {
    int32_t index = 0;
    ContactSheetCardRects rects;
    ContactSheetRect pill;
    std::string decision;
    int32_t frame = 0;
    bool scrubbing = false;
    ContactSheetRect grade;
    ContactSheetRect chip;  // the frame-state mark
    std::string mark;
    ContactSheetRect card;  // ground and outline
    int32_t status = 0;
    std::vector<std::string> name_lines;  // as drawn: the first line, the version beside it, the second line
    std::vector<ContactSheetRect> name_rects;
    ImVec2 point;          // where the card stands
    bool laid_out = true;  // false for a card not drawn until a report lays it out
};

// The record of a card from its body and the frame its picture wants; the
// footer's parts are the draw's to fill in.
ContactSheetDrawnCard ContactSheetCardRecord(int32_t index, const ContactSheetCardBody& body,
                                             const ContactSheetCardRow& row, int32_t frame, bool scrubbing);
// A card not drawn: its index, point, frame, scrubbing and picture mark kept.
ContactSheetDrawnCard UndrawnContactSheetCard(int32_t index, ImVec2 point, int32_t frame, bool scrubbing,
                                              std::string mark);
// Lays out an undrawn card's parts as its draw on the same grid, rows and labels would put them.
void LayOutUndrawnContactSheetCard(ContactSheetDrawnCard& card, const ContactSheetGridGeometry& grid,
                                   const std::vector<ContactSheetCardRow>& rows, bool labels);

// The card's entry in "contact_sheet_ui" › "cards".
nlohmann::json ContactSheetCardJson(const ContactSheetDrawnCard& card);
