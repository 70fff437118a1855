/*
 * Counts the new far cells granted in the current ImGui frame, refuses past 128, and starts again
 * from zero once the frame number changes.
 */
#include "app/contact_sheet/cells/far_cell_room.h"

#include <cstdint>

#include <imgui.h>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"

namespace {

constexpr int32_t kNewFarCellsAFrame = 128;

struct NewFarCells {
    int frame = -1;
    int32_t made = 0;
};

}  // namespace

bool RoomForNewFarCell() {
    static NewFarCells cells;
    DOVRANE_MAIN_THREAD_STATIC(cells);
    if (cells.frame != ImGui::GetFrameCount()) cells = {ImGui::GetFrameCount(), 0};
    if (cells.made >= kNewFarCellsAFrame) {
        RequestAnimation("contact sheet cells");
        return false;
    }
    // A yes uses up a place, so ask once per cell.
    ++cells.made;
    return true;
}
