/*
 * Keeps the picked cards in step with presses and releases, and rearranges card positions after a
 * drag. PressCard either changes the selection at once or parks the card's index in a pending
 * field; ReleaseCard carries out the parked action and clears both fields. DropCards does not
 * touch the picks: it works on positions keyed by path, snaps them with SnapCardPoint and writes
 * them back in place.
 */
#include "ui/contact_sheet/contact_sheet_card_drag.h"

#include <algorithm>
#include <cmath>

void PressCard(CardPicks& picks, int32_t index, bool adding) {
    const bool picked = picks.selection.count(index) != 0;
    if (adding) {
        if (picked) {
            picks.pending_deselect = index;
            return;
        }
        picks.selection.insert(index);
        picks.anchor = index;
        picks.pending_deselect = -1;
        return;
    }
    // With a single pick there is no group to keep for a drag, so the code below selects the card
    // again at once and moves the anchor to it.
    if (picked && picks.selection.size() > 1) {
        picks.pending_select_only = index;
        return;
    }
    picks.selection = {index};
    picks.anchor = index;
    picks.pending_select_only = -1;
}

void ReleaseCard(CardPicks& picks, int32_t index) {
    // Both tests compare with the released card, so an action parked for another index is dropped,
    // not carried out.
    if (picks.pending_deselect == index) picks.selection.erase(index);
    if (picks.pending_select_only == index) {
        picks.selection = {index};
        picks.anchor = index;
    }
    picks.pending_deselect = -1;
    picks.pending_select_only = -1;
}

ContactSheetPoint SnapCardPoint(const CardSnapGrid& grid, ContactSheetPoint point) {
    // A step of zero or less leaves that axis as it is and avoids a division by zero. With origin
    // 10 and step 100, 170 gives 1.6, rounds to 2 and lands on 210.
    auto snap = [](float value, float origin, float step) {
        return step > 0.0f ? std::round((value - origin) / step) * step + origin : value;
    };
    return {snap(point.x, grid.left, grid.column_step), snap(point.y, grid.top, grid.row_step)};
}

namespace {

bool Near(const ContactSheetPoint& a, const ContactSheetPoint& b) {
    return std::fabs(a.x - b.x) <= 1.0f && std::fabs(a.y - b.y) <= 1.0f;
}

}  // namespace

void DropCards(ContactSheetCardPositions& positions, const std::vector<std::string>& moved,
               const std::map<std::string, ContactSheetPoint>& origins, const CardSnapGrid& grid) {
    auto is_moved = [&moved](const std::string& path) {
        return std::find(moved.begin(), moved.end(), path) != moved.end();
    };
    // All targets are worked out before the last loop changes any position, because `taken` has to
    // know where the whole group lands.
    std::vector<ContactSheetPoint> targets;
    for (const std::string& path : moved) {
        const auto own = positions.find(path);
        if (own != positions.end()) targets.push_back(SnapCardPoint(grid, own->second));
    }
    auto taken = [&targets](const ContactSheetPoint& point) {
        return std::any_of(targets.begin(), targets.end(),
                           [&point](const ContactSheetPoint& t) { return Near(t, point); });
    };
    // The cells the moved cards leave and no moved card takes.
    std::vector<ContactSheetPoint> freed;
    for (const std::string& path : moved) {
        const auto origin = origins.find(path);
        if (origin != origins.end() && !taken(origin->second)) freed.push_back(origin->second);
    }
    size_t target = 0;
    for (const std::string& path : moved) {
        const auto own = positions.find(path);
        if (own == positions.end()) continue;
        // `targets` holds entries just for moved cards that have a position, so the index may
        // advance only after the same check has passed.
        const ContactSheetPoint snapped = targets[target++];
        const auto origin = origins.find(path);
        if (origin != origins.end()) {
            for (auto& [other, point] : positions) {
                if (is_moved(other) || !Near(point, snapped)) continue;
                // The card in the way takes the dragged card's first cell, or,
                // when another moved card lands there, a cell the group left.
                if (!taken(origin->second)) {
                    point = origin->second;
                } else if (!freed.empty()) {
                    point = freed.front();
                    freed.erase(freed.begin());
                }
                break;
            }
        }
        own->second = snapped;
    }
}
