/*
 * Supplies the one-line timeline with its extra buttons: FillOneLineExtras copies the state to
 * show into the extras and hands over callbacks for the presses. A decision press goes from button
 * to decision number to the playlist row, with the playlist's row lock held around the check and
 * the change.
 */
#include "app/timeline/one_line_extras.h"

#include <mutex>
#include <string>

#include "review/annotations/mark_jumps.h"
#include "app/timeline/one_line_drawing_toggle.h"
#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/toolbar/timeline_one_line_extras.h"
#include "playback/toolbar/toolbar_controls.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_bar.h"
#include "review/reports/row_decision.h"
#include "settings/interface_state_level.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "ui/shortcut_label.h"

namespace {

constexpr int32_t kOneLineWake = 7;
constexpr int32_t kCommandPaintTools = 9;  // "Toggle Paint Tools"

}  // namespace

std::string OneLineExtrasTooltip(int32_t index) {
    // The paint button is handled first because the lookup below answers -1 for a negative index,
    // which would give an empty tooltip.
    if (index < 0) return "Paint Bar" + ShortcutSuffix(kCommandPaintTools);
    const int32_t decision = DecisionOfOneLineButton(index);
    if (decision < 0) return {};
    return DecisionName(decision) + ShortcutSuffix(MarkThenNextCommandOf(decision));
}

bool DrawCurrentRowStatusPill(PlaylistRowInteractionHooks& row_hooks) {
    return DrawTrackerStatusPill(CurrentRowIndex(), true, row_hooks);
}

int32_t DecisionOfOneLineButton(int32_t button) {
    static constexpr int32_t kDecisions[] = {2, 0, 1};
    return button >= 0 && button < 3 ? kDecisions[button] : -1;
}

bool DecideFromOneLine(PlaylistManager& playlist, int32_t row, int32_t button) {
    const int32_t decision = DecisionOfOneLineButton(button);
    bool changed = false;
    if (decision >= 0) {
        // One lock covers the range check, the comparison and the change, so the row cannot be
        // removed or altered between them by a thread that takes the same lock.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        const bool exists = row >= 0 && static_cast<uint64_t>(row) < playlist.size();
        if (exists && playlist.at(static_cast<uint64_t>(row)).status != decision)
            changed = SetRowDecision(playlist, row, decision);
    }
    RequestMainLoopWake(kOneLineWake);
    return changed;
}

void FillOneLineExtras(const PaintToolParts& drawing, PlaylistRowInteractionHooks& row_hooks,
                       TimelineOneLineExtras& extras) {
    extras.paint_bar_active = PaintBarShown(drawing.state.paint_tool, drawing.keys.selection_mode);
    // The callback holds its own copy of the parts, yet a press still reaches the live tool and
    // selection mode, since the toggle writes through a const PaintToolParts.
    extras.toggle_paint_bar = [drawing] { ToggleOneLineDrawing(drawing); };
    extras.annotated_frames = CurrentRowAnnotatedFrames;
    extras.decision_control_shown = InterfaceLevel() == kInterfaceEssential;
    const int32_t row = CurrentRowIndex();
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        extras.current_row_exists = row >= 0 && static_cast<uint64_t>(row) < Playlist().size();
        extras.current_decision = extras.current_row_exists ? Playlist().at(static_cast<uint64_t>(row)).status : -1;
    }
    extras.tooltip = OneLineExtrasTooltip;
    // The pill callback refers to the caller's row_hooks, so they must outlive the use of the
    // extras.
    if (extras.decision_control_shown)
        extras.draw_status_pill = [&row_hooks] { return DrawCurrentRowStatusPill(row_hooks); };
    // The row is looked up when the button is pressed, not when the extras are filled, so the
    // decision goes to the row that is current at that moment.
    extras.decide = [](int32_t button) { DecideFromOneLine(Playlist(), CurrentRowIndex(), button); };
}
