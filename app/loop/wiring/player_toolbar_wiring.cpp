/*
 * Gathers the player facts the toolbar needs into one bundle, and turns a toolbar output into
 * changes on the player. An output goes first through ApplyPlaybackToolbarOutput, together with
 * the loop state and a freshly built bundle; what comes back is a set of asks, which are carried
 * out here one by one because they reach parts of the loop that call is not given. The outlet
 * wraps the same path, so its holder needs nothing but the output.
 */
#include "app/loop/wiring/player_toolbar_wiring.h"

#include "app/shared_state/window_full_screen.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/paint/paint_tool_keys.h"
#include "app/timeline/one_line_drawing_toggle.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/timeline/transport_fps_field.h"
#include "app/watermark/viewer_watermark.h"
#include "app/watermark/viewer_watermark_popover.h"
#include "app/watermark/watermark_settings_window.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "review/annotations/paint_bar.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/timeline/timeline_one_line.h"

ToolbarSurroundings ToolbarSurroundingsOf(PlayerLoop& loop) {
    ToolbarSurroundings around;
    // The skips inside a clip stop at its view segments.
    around.segments = ToolbarSegmentsOf(loop.view_segments);
    around.full_screen = WindowFullScreen().on;
    around.watermark_on = WatermarkOn();
    around.paint_bar_shown = PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode);
    // Both callbacks hold the loop by reference and read the scale and the frame when they run, so
    // the loop must outlive the bundle.
    around.watermark_popover = [&loop](float left, float top) {
        ShowWatermarkPopover(left, top, loop.state.ui_scale, loop.state.current_frame);
    };
    around.fps_field = [&loop](float width, float height, bool tooltips) {
        DrawTransportFpsField(loop.media, loop.state.ui_scale, width, height, tooltips);
    };
    return around;
}

void ApplyToolbarOutput(PlayerLoop& loop, const PlaybackToolbarOutput& out) {
    const ToolbarAsks asks = ApplyPlaybackToolbarOutput(
        out, loop.state, static_cast<int32_t>(loop.facts.playable_count), ToolbarSurroundingsOf(loop));
    if (asks.place_watermark_button) PlaceWatermarkButton(out.watermark_button, out.watermark_button_frame);
    // Row 0 is a real row, so a negative number stands for no row asked.
    if (asks.load_row >= 0) LoadPlaylistItem(loop, asks.load_row, false);
    if (asks.keep_selection) loop.keys.selection_mode = true;
    if (asks.toggle_watermark) ToggleWatermark(loop.state.current_frame);
    if (asks.open_watermark_settings) OpenWatermarkSettingsWindow();
    // Folded to one line, the button is the one-line drawing toggle with its remembered tools.
    if (asks.toggle_paint_bar)
        TimelineFoldedNow() ? ToggleOneLineDrawing(PaintToolParts{loop.state, loop.keys, loop.session})
                            : TogglePaintBar(loop.state, loop.keys);
    if (asks.choose_track_b) AskVersionBFile();
}

std::function<void(const PlaybackToolbarOutput&)> ToolbarOutletOf(PlayerLoop& loop) {
    // Captures by reference: the loop must live as long as the returned function.
    return [&loop](const PlaybackToolbarOutput& out) { ApplyToolbarOutput(loop, out); };
}
