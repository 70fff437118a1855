#pragma once
// The footer items on a contact-sheet card's picture: "Grade", which opens
// the row's Quick Color Grade, the decision pill, whose popup sets the row's
// decision, and the chip telling a late, missing or unreadable frame. They
// are measured and laid out together for the card's own slot, so that none
// leaves the card or covers another. The buttons are submitted before the
// card's own button so that they take the pointer over it. Main thread.
#include <cstdint>
#include <string>

#include "ui/contact_sheet/contact_sheet_card_footer.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ImDrawList;

// What the card shows in its footer: the pill when `pill` (badges on), the
// chip when `mark` is not empty, the grade button when `grade`.
struct CardFooterItems {
    bool pill = false;
    int32_t status = 0;
    std::string mark;
    bool grade = false;
    bool saved = false;  // the row has a grade of its own
};

// The items measured at zoom `zoom` and laid out on the card's slot.
CardFooterLayout LayOutCardFooter(const ContactSheetCardRects& rects, const CardFooterItems& items, float zoom);

// Screen rectangles of the layout's items (empty stays empty).
ContactSheetRect OnSlot(const ContactSheetCardRects& rects, const ContactSheetRect& at);

// Draws the grade button where the layout put it; its rectangle, empty when there is none.
ContactSheetRect DrawGradeButton(ImDrawList* draw, const ContactSheetCardRects& rects, const CardFooterLayout& layout,
                                 int32_t index, bool saved, float zoom);
// Draws the row's decision pill; its rectangle, for DrawDecisionBadgeButton.
ContactSheetRect DrawDecisionPillOnCard(ImDrawList* draw, const ContactSheetCardRects& rects,
                                        const CardFooterLayout& layout, int32_t status, float zoom);
// Draws the card's frame-state mark ("LATE +n", "MISSING …", "UNREADABLE …")
// in its chip, the words that fit; its rectangle.
ContactSheetRect DrawCardStateChip(ImDrawList* draw, const ContactSheetCardRects& rects, const CardFooterLayout& layout,
                                   const std::string& mark, float zoom);
// An invisible button over the drawn pill opening "StatusPopup": Pending,
// Approved, Not Approved, the row's own checked.
void DrawDecisionBadgeButton(const ContactSheetRect& badge, int32_t index, int32_t status, int32_t playhead);
