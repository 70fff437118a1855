/*
 * Writes one cell's state and counters as a JSON object, after reducing its ring, unreadable
 * frames, gaps and display times to plain lists and a count.
 */
#include "app/contact_sheet/cells/contact_sheet_cell_json.h"

#include <nlohmann/json.hpp>

#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "ui/contact_sheet/contact_sheet_cell_rules.h"

using nlohmann::json;

json ContactSheetCellJson(const ContactSheetCell& cell, double now) {
    json ring = json::array(), unreadable = json::array(), gaps = json::array();
    // Slots with a negative frame are skipped, so the list can be shorter than the ring.
    for (const ContactSheetCellSlot& slot : cell.ring)
        if (slot.frame >= 0) ring.push_back(slot.frame);
    // Names the frame number in the file where one is recorded, else the key it is stored under.
    for (const auto& [frame, entry] : cell.unreadable)
        unreadable.push_back(entry.file_frame >= 0 ? entry.file_frame : frame);
    // Gaps are stored by their end, which is not part of them, and their length: end 20 with
    // length 5 is written as [15, 19].
    for (const auto& [end, length] : cell.gaps) gaps.push_back(json::array({end - length, end - 1}));
    // Counts the pictures shown within the last second, so now must come from the same clock as
    // shown_times. With now at 10.0, times of 8.9, 9.2 and 9.8 give 2.
    size_t recent = 0;
    for (const double t : cell.shown_times) recent += now - t <= 1.0 ? 1 : 0;
    return {{"decoded", cell.decoded},
            {"displayed_fps", recent},
            {"displayed_frames", cell.displayed_frames},
            {"draws", cell.draws},
            {"drawn", cell.drawn},
            {"duration", cell.duration},
            {"exact_draws", cell.exact_draws},
            {"failed", cell.failed},
            {"from_ram", cell.from_ram},
            {"gaps", gaps},
            {"index", cell.index},
            {"item_tier", cell.item_tier},
            {"label", cell.label},
            {"late_by", cell.late_by},
            {"late_draws", cell.late_draws},
            {"max_late", cell.max_late},
            {"missing_draws", cell.missing_draws},
            {"path", cell.path},
            {"ring_frames", ring},
            {"source", cell.source},
            {"state", PresentedFrameStateName(cell.state)},
            {"tier", cell.tier},
            {"tier_h", cell.tier_h},
            {"tier_w", cell.tier_w},
            {"unreadable_draws", cell.unreadable_draws},
            {"unreadable_frames", unreadable},
            {"waiting_draws", cell.waiting_draws},
            {"wanted", cell.wanted}};
}
