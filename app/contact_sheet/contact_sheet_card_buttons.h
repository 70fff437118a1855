#pragma once
// The footer items on a contact-sheet card's picture: "Grade", which opens
// the row's Quick Color Grade, the decision pill, whose popup sets the row's
// decision, and the chip telling a late, missing or unreadable frame. The
// buttons are submitted before the card's own button so that they take the
// pointer over it. Main thread.
#include <cstdint>
#include <string>

#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ImDrawList;

// The button's rectangle.
ContactSheetRect DrawGradeButton(ImDrawList* draw, const ContactSheetCardRects& rects, int32_t index, bool saved,
                                 float zoom);
// Draws the row's decision pill; its rectangle, for DrawDecisionBadgeButton.
ContactSheetRect DrawDecisionPillOnCard(ImDrawList* draw, const ContactSheetCardRects& rects, int32_t status,
                                        float zoom);
// Draws the card's frame-state mark ("LATE +n", "MISSING …", "UNREADABLE …")
// as a chip on the slot's top right; its rectangle. `pill_w` is the drawn
// pill's width, 0 when none.
ContactSheetRect DrawCardStateChip(ImDrawList* draw, const ContactSheetCardRects& rects, const std::string& mark,
                                   float pill_w, float zoom);
// An invisible button over the drawn pill opening "StatusPopup": Pending,
// Approved, Not Approved, the row's own checked.
void DrawDecisionBadgeButton(const ContactSheetRect& badge, int32_t index, int32_t status, int32_t playhead);
