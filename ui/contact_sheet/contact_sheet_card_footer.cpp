#include "ui/contact_sheet/contact_sheet_card_footer.h"

#include <algorithm>
#include <cmath>

#include "ui/contact_sheet/contact_sheet_cell_rules.h"

CardFooterLayout LayoutCardFooter(const CardFooterSizes& s) {
    const float z = s.zoom > 0.0f ? s.zoom : 1.0f;
    const float b = std::round(6 * z);
    const float pill_h = std::round(15 * z);
    CardFooterLayout out;
    if (s.pill_w > 0.0f) out.pill = {b, b, b + s.pill_w, b + pill_h};
    if (s.chip_text_w >= 0.0f) {
        const float chip_w = 2 * std::round(6 * z) + s.chip_text_w;
        const float x = std::max(b, s.slot_w - b - chip_w);
        // A chip that would touch the pill drops to the line under it.
        const bool under = s.pill_w > 0.0f && x < s.pill_w + 2 * b;
        const float y = under ? std::round(b / 2) + b + pill_h : b;
        out.chip = {x, y, x + chip_w, y + std::round(12 * z)};
    }
    if (s.grade_w > 0.0f) {
        const float h = std::round(22 * z);
        const float x = std::max(0.0f, s.slot_w - b - s.grade_w), y = std::max(0.0f, s.slot_h - b - h);
        out.grade = {x, y, x + s.grade_w, y + h};
    }
    return out;
}

int CardStateCode(const std::string& mark) {
    auto starts = [&mark](const char* word) { return mark.rfind(word, 0) == 0; };
    if (starts("LATE")) return kCardLate;
    if (starts("MISSING")) return kCardMissing;
    if (starts("UNREADABLE")) return kCardUnreadable;
    return kCardExact;
}
