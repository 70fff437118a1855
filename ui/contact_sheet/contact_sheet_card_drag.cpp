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
    if (picked && picks.selection.size() > 1) {
        picks.pending_select_only = index;
        return;
    }
    picks.selection = {index};
    picks.anchor = index;
    picks.pending_select_only = -1;
}

void ReleaseCard(CardPicks& picks, int32_t index) {
    if (picks.pending_deselect == index) picks.selection.erase(index);
    if (picks.pending_select_only == index) {
        picks.selection = {index};
        picks.anchor = index;
    }
    picks.pending_deselect = -1;
    picks.pending_select_only = -1;
}

ContactSheetPoint SnapCardPoint(const CardSnapGrid& grid, ContactSheetPoint point) {
    auto snap = [](float value, float origin, float step) {
        return step > 0.0f ? std::round((value - origin) / step) * step + origin : value;
    };
    return {snap(point.x, grid.left, grid.column_step), snap(point.y, grid.top, grid.row_step)};
}

void DropCards(ContactSheetCardPositions& positions, const std::vector<std::string>& moved,
               const std::map<std::string, ContactSheetPoint>& origins, const CardSnapGrid& grid) {
    auto is_moved = [&moved](const std::string& path) {
        return std::find(moved.begin(), moved.end(), path) != moved.end();
    };
    for (const std::string& path : moved) {
        const auto own = positions.find(path);
        if (own == positions.end()) continue;
        const ContactSheetPoint snapped = SnapCardPoint(grid, own->second);
        const auto origin = origins.find(path);
        if (origin != origins.end()) {
            for (auto& [other, point] : positions) {
                if (is_moved(other) || std::fabs(point.x - snapped.x) > 1.0f || std::fabs(point.y - snapped.y) > 1.0f)
                    continue;
                point = origin->second;
                break;
            }
        }
        own->second = snapped;
    }
}
