#pragma once
// Where a contact-sheet card's parts lie, worked out from the grid, the
// card's row and the mark its picture showed, without drawing: the draw puts
// its shapes there, and the state report reads the same places for a card
// wholly out of view, which is not drawn. Main thread (text is measured with
// the interface's font).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/contact_sheet/contact_sheet_card_buttons.h"
#include "app/contact_sheet/contact_sheet_card_places.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

float ContactSheetCardZoom(const ContactSheetGridGeometry& grid);
// "Pictures Only" in the viewer: the picture alone, no ground, outline or footer.
bool BareContactSheetCards(const ContactSheetGridGeometry& grid);

// The card's rectangles, its fitted name (when labelled) and its box: the
// slot grown to the sides and top, down to the label's end.
struct ContactSheetCardBody {
    ContactSheetCardRects rects;
    std::optional<CardNameLines> name;
    ContactSheetRect box;
};
ContactSheetCardBody LayOutContactSheetCardBody(const ContactSheetGridGeometry& grid,
                                                const std::vector<ContactSheetCardRow>& rows, int32_t index,
                                                ImVec2 point, bool labels);

// The footer's items once the picture told its mark; `badges` the sheet's setting.
CardFooterItems ContactSheetCardFooterItems(const ContactSheetGridGeometry& grid, const ContactSheetCardRow& row,
                                            const std::string& mark, bool badges);

// What the report tells of a card's texts and footer items: the rectangles
// their draws return (an item not drawn empty) and the mark its chip shows.
struct ContactSheetCardParts {
    std::vector<ContactSheetRect> name_rects;
    ContactSheetRect pill, chip, grade;
    std::string mark;
};
ContactSheetCardParts LayOutContactSheetCardParts(const ContactSheetCardBody& body, const CardFooterItems& items,
                                                  float zoom);
