#pragma once
// The name under a contact-sheet card's picture: fitted to the card's slot
// by the name rule, the start every card shares dropped first, and the width
// the in-viewer layout gives its cards at least, so that each name keeps its
// shot, department and version. Main thread.
#include <string>
#include <vector>

#include "app/contact_sheet/contact_sheet_card_places.h"
#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ImDrawList;

// The cards' labels as this frame reads them and their shared starts (kept
// while the labels stay the same).
struct ContactSheetNames {
    std::vector<std::string> labels;
    std::vector<std::size_t> distinct_starts;
    float room = -1.0f;  // the width every name needs at zoom 1; below 0 until asked
};
const ContactSheetNames& ContactSheetNamesOf(const std::vector<ContactSheetCardRow>& rows);
// The width every card needs at zoom 1 for its name to keep its words.
float ContactSheetNameRoom(const std::vector<ContactSheetCardRow>& rows);

// Row `index`'s name fitted to its slot at zoom `zoom`.
CardNameLines FitCardLabel(const ContactSheetCardRects& rects, const ContactSheetNames& names, int32_t index,
                           const std::string& label, float zoom);
// How many lines the fitted name takes.
int CardLabelLines(const CardNameLines& lines);

// The rectangles the fitted name's texts take under the slot, as DrawCardLabel puts them.
std::vector<ContactSheetRect> CardLabelRects(const ContactSheetCardRects& rects, const CardNameLines& lines,
                                             float zoom);
// Draws the fitted name under the slot: the shot at the left and the version
// right-aligned, or the name rule's lines one under the other. The rectangles
// the lines' texts take, for the state report.
std::vector<ContactSheetRect> DrawCardLabel(ImDrawList* draw, const ContactSheetCardRects& rects,
                                            const CardNameLines& lines, float zoom);
