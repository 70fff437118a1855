/*
 * Builds the record of a contact-sheet card and turns it into JSON for the state report. A drawn
 * card's record starts from its laid-out body, while an undrawn one holds only a few facts until
 * LayOutUndrawnContactSheetCard rebuilds it through the same function. That layout has to come
 * before ContactSheetCardJson for an undrawn card, whose rects and names are otherwise still
 * defaults.
 */
#include "app/contact_sheet/contact_sheet_card_report.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "review/reports/row_decision.h"
#include "settings/preference_store.h"

namespace {

using nlohmann::json;

json CardRectJson(const ContactSheetRect& rect) { return json::array({rect.x0, rect.y0, rect.x1, rect.y1}); }

// Any status other than the two named, an unknown one included, reads as pending.
const char* CardDecisionText(int32_t status) {
    if (status == kStatusApproved) return "APPROVED";
    if (status == kStatusNotApproved) return "NOT APPROVED";
    return "PENDING";
}

}  // namespace

ContactSheetDrawnCard ContactSheetCardRecord(int32_t index, const ContactSheetCardBody& body,
                                             const ContactSheetCardRow& row, int32_t frame, bool scrubbing) {
    ContactSheetDrawnCard drawn;
    drawn.index = index;
    drawn.rects = body.rects;
    drawn.decision = CardDecisionText(row.status);
    drawn.frame = frame;
    drawn.scrubbing = scrubbing;
    drawn.status = row.status;
    drawn.card = body.box;
    if (body.name) {
        // One to three entries, as an empty version or second line is left out; a body without a
        // name leaves the list empty.
        drawn.name_lines = {body.name->first};
        if (!body.name->version.empty()) drawn.name_lines.push_back(body.name->version);
        if (!body.name->second.empty()) drawn.name_lines.push_back(body.name->second);
    }
    return drawn;
}

ContactSheetDrawnCard UndrawnContactSheetCard(int32_t index, ImVec2 point, int32_t frame, bool scrubbing,
                                              std::string mark) {
    ContactSheetDrawnCard card;
    card.index = index;
    card.point = point;
    card.frame = frame;
    card.scrubbing = scrubbing;
    card.mark = std::move(mark);
    // The default is true, so it has to be cleared here for a report to know that the parts are
    // still to be laid out.
    card.laid_out = false;
    return card;
}

// `card.index` must be valid in `rows`; it is not checked.
void LayOutUndrawnContactSheetCard(ContactSheetDrawnCard& card, const ContactSheetGridGeometry& grid,
                                   const std::vector<ContactSheetCardRow>& rows, bool labels) {
    const ContactSheetCardRow& row = rows[static_cast<size_t>(card.index)];
    const ContactSheetCardBody body = LayOutContactSheetCardBody(grid, rows, card.index, card.point, labels);
    const CardFooterItems items = ContactSheetCardFooterItems(grid, row, card.mark, Preferences().contact_sheet.badges);
    ContactSheetCardParts parts = LayOutContactSheetCardParts(body, items, ContactSheetCardZoom(grid));
    // Replaces the whole record, so body and footer items had to be taken from the old point and
    // mark first, and the parts are filled in after. `laid_out` returns to true and `point` to its
    // default, so a card is laid out only once.
    card = ContactSheetCardRecord(card.index, body, row, card.frame, card.scrubbing);
    card.name_rects = std::move(parts.name_rects);
    card.pill = parts.pill;
    card.chip = parts.chip;
    card.grade = parts.grade;
    card.mark = std::move(parts.mark);
}

json ContactSheetCardJson(const ContactSheetDrawnCard& card) {
    json entry = {{"index", card.index},
                  {"thumb", CardRectJson(card.rects.picture)},
                  {"frame", card.frame},
                  {"scrubbing", card.scrubbing},
                  {"cell", CardRectJson(card.rects.cell)},
                  {"picture", CardRectJson(card.rects.picture)},
                  {"ground", CardRectJson(card.rects.ground)},
                  {"decision", card.decision},
                  {"badge_text", card.mark},
                  {"card", CardRectJson(card.card)},
                  {"name_lines", card.name_lines}};
    json name_rects = json::array();
    for (const ContactSheetRect& rect : card.name_rects) name_rects.push_back(CardRectJson(rect));
    entry["name_rects"] = std::move(name_rects);
    // A rect without width stands for a part the card does not show and is reported as null.
    auto drawn_or_null = [](const ContactSheetRect& r) { return r.x1 > r.x0 ? CardRectJson(r) : json(); };
    entry["pill"] = drawn_or_null(card.pill);
    entry["badge"] = drawn_or_null(card.chip);
    entry["grade"] = drawn_or_null(card.grade);
    return entry;
}
