/*
 * Works out a card in two stages: first its rectangles, fitted name and box, then, once the
 * picture's mark is known, its footer items and their screen places. The second stage reuses the
 * first one's body, so both agree on the slot.
 */
#include "app/contact_sheet/contact_sheet_card_layout.h"

#include <cmath>

#include "app/contact_sheet/contact_sheet_card_label.h"

float ContactSheetCardZoom(const ContactSheetGridGeometry& grid) { return grid.zoom > 0.0f ? grid.zoom : 1.0f; }

// An exact zero label height is the signal, so a grid meant to be bare must set precisely 0.
bool BareContactSheetCards(const ContactSheetGridGeometry& grid) { return grid.label_h == 0.0f; }

ContactSheetCardBody LayOutContactSheetCardBody(const ContactSheetGridGeometry& grid,
                                                const std::vector<ContactSheetCardRow>& rows, int32_t index,
                                                ImVec2 point, bool labels) {
    // Not range-checked: `index` must be a valid position in `rows`.
    const ContactSheetCardRow& row = rows[static_cast<size_t>(index)];
    // A copy, so this card's aspect does not leak into the grid the other cards use.
    ContactSheetGridGeometry card_grid = grid;
    card_grid.aspect = row.aspect;
    ContactSheetCardBody body;
    body.rects = ContactSheetCardRectsAt(card_grid, point.x, point.y);
    const float z = ContactSheetCardZoom(grid);
    if (labels) body.name = FitCardLabel(body.rects, ContactSheetNamesOf(rows), index, row.label, z);
    const float grow = std::round(8 * z);
    const ContactSheetRect& slot = body.rects.slot;
    // At zoom 1 a slot from 100 to 300 gives a box from 92 to 308; the bottom grows by the label
    // band instead.
    body.box = {slot.x0 - grow, slot.y0 - grow, slot.x1 + grow,
                slot.y1 + CardLabelBandHeight(z, labels, body.name ? CardLabelLines(*body.name) : 0)};
    return body;
}

CardFooterItems ContactSheetCardFooterItems(const ContactSheetGridGeometry& grid, const ContactSheetCardRow& row,
                                            const std::string& mark, bool badges) {
    const bool bare = BareContactSheetCards(grid);
    CardFooterItems items;
    items.pill = !bare && badges;
    items.status = row.status;
    items.mark = bare ? std::string() : mark;
    items.grade = !bare;
    items.saved = row.saved_settings;
    return items;
}

ContactSheetCardParts LayOutContactSheetCardParts(const ContactSheetCardBody& body, const CardFooterItems& items,
                                                  float zoom) {
    const CardFooterLayout footer = LayOutCardFooter(body.rects, items, zoom);
    ContactSheetCardParts parts;
    if (body.name) parts.name_rects = CardLabelRects(body.rects, *body.name, zoom);
    parts.pill = OnSlot(body.rects, footer.pill);
    parts.chip = OnSlot(body.rects, footer.chip);
    // The mark is reported only if its chip was given room.
    if (parts.chip.x1 > parts.chip.x0) parts.mark = items.mark;
    parts.grade = OnSlot(body.rects, footer.grade);
    return parts;
}
