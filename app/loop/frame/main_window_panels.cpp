/*
 * Builds one frame of the main window's panels, in an order where earlier steps leave values for
 * later ones. The sizes come first: whether panels slide, how far each is revealed and how wide
 * the side columns are. Outside full screen they feed the dock tree, and in either mode they are
 * passed on to the panels' own drawing. Clicks on the timeline's toolbar take two steps: its
 * output record is cleared before the timeline is drawn, and carried out near the end, after the
 * floating windows. The full-screen request is applied after that, so the layout above it has
 * already been settled.
 */
#include "app/loop/frame/main_window_panels.h"
#include "app/shared_state/window_full_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/inspector/inspector_window.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/full_screen_request.h"
#include "app/layout/main_window_dock.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/loop/frame/floating_panel_windows.h"
#include "app/loop/frame/main_menu_choices.h"
#include "app/panel_chrome/panel_auto_hide.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/layout/panel_edge_handles.h"
#include "app/layout/panels_around_full_screen.h"
#include "app/layout/session_panels_window.h"
#include "app/layout/window_layout.h"
#include "app/panel_chrome/panel_window_frame.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/player_media_panel.h"
#include "app/notes/review_notes_tab.h"
#include "app/notes/save_notes_close.h"
#include "app/online/online_review_window.h"
#include "app/playback/displayed_frames.h"
#include "app/session/chat/chat_picture_viewer.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/window/session_window.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/loop/wiring/player_toolbar_wiring.h"
#include "app/timeline/note_passage_strip.h"
#include "app/timeline/timeline_window.h"
#include "app/timeline/version_board_window.h"
#include "app/layout/toast_place.h"
#include "app/loop/frame/viewport_frame.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "settings/preference_store.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/panel_menu.h"
#include "ui/shell/playback_toolbar.h"

namespace {

// Extends the tick's common context with what the timeline window and its tabs need. The cache and
// pool are borrowed pointers that stay owned by `loop.owner`, and the two drawers let the version
// board and the contact sheet be drawn from inside the timeline without it knowing PlayerLoop.
PlayerContext TimelineContextOf(PlayerLoop& loop) {
    PlayerContext context = TickPlayerContext(loop);
    context.ram_cache = loop.owner.ram_cache.get();
    context.pool = loop.owner.pool.get();
    context.draw_version_board = VersionBoardDrawer(loop.state, loop.owner.ipc, RowLoader(loop, false));
    context.draw_contact_sheet = ContactSheetTabDrawer(ContactSheetPlayerOf(loop));
    return context;
}

}  // namespace

// Needs a running ImGui frame from its first lines, since the column widths are worked out from
// the main viewport's work size.
void DrawViewerAndTimeline(PlayerLoop& loop) {
    const int32_t count = static_cast<int32_t>(loop.facts.playable_count);
    // Read once for the whole function. ApplyFullScreenRequest runs near the end, so a change made
    // there cannot reach this frame's layout.
    const bool full_screen = WindowFullScreen().on;
    // Under auto-hide the picture keeps the room of the three sliding panels,
    // which come over it when called; in the window the tree still places
    // the rest.
    const bool sliding = PanelsAutoHideActive();
    const float timeline_height = TimelineHeight(loop.state.ui_scale);
    const float timeline_reveal = PanelReveal(loop.chrome.panels, kPanelTimeline, sliding);
    // The room taken from the picture follows the reveal: a height of 200 at a reveal of 0.5 takes
    // 100. Sliding panels lie over the picture and take nothing, whatever their reveal.
    const float bottom_strip = sliding ? 0.0f : timeline_height * timeline_reveal;
    const LeftPanelPlace left =
        PlaceLeftPanel(loop.chrome.panels, loop.state.ui_scale, ImGui::GetMainViewport()->WorkSize.x, sliding);
    KeepTrackTextureFilter(loop.shown, Preferences().bilinear_filtering);
    // The session strip has its own band above the picture, except in full screen.
    const float session_strip = SessionStripHeight(full_screen, loop.state.ui_scale);
    const float right_column = InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, loop.state.ui_scale, sliding);
    // Outside full screen the dock tree places the panels; in full screen they slide over the picture.
    if (full_screen) SuspendDockSpace();
    else
        LayOutPanelTree(loop.state.ui_scale, left, session_strip, timeline_height, sliding ? 0.0f : timeline_reveal,
                        sliding);
    // The viewport is drawn while the argument is evaluated, and it ends its window before
    // returning, so the choice is carried out outside that window.
    CarryOutMenuChoice(loop, DrawViewport(loop, bottom_strip, left.column, session_strip, right_column,
                                          NoticeLayerOverViewer().keep_clear));
    // The media panel runs the window's whole height beside the viewer and
    // the timeline: a short window still shows several rows of the playlist.
    DrawMediaPanelWindow(MediaPanelFrameOf(loop), left.panel_width, 0.0f,
                         DockPanelDrawnNow("Media & Session") ? left.reveal : 0.0f);
    RunSaveNotesPrompt(loop.state, loop.media_panel.window.dialogs);
    RunNotesWindows(loop.state.ui_scale);
    // Three outcomes: without the bar, the session's windows are drawn on their own; with it, the
    // bar is drawn in the window, or in full screen while a session is active; in full screen with
    // no session, neither call is made.
    if (!ReviewSessionBarShown()) DrawSessionWindowsWithoutBar(loop.session, loop.state.ui_scale);
    else if (!full_screen || loop.session.session_active)
        DrawTopSessionBar(loop.session, loop.state, loop.owner.outlets, SessionBarLeftEdge(left.column));
    TickOnlineReviewWindow(loop.session, loop.session_tick, loop.state);  // after the session modals, drawn or not
    // Called even when the inspector's dock panel is not drawn this frame; a width of 0 tells it
    // so. While panels slide it also gets no session strip.
    DrawInspectorWindow(
        InspectorPlayerOf(loop),
        DockPanelDrawnNow("Inspector & Tools") ? InspectorWidthNow(loop.state.ui_scale, right_column, sliding) : 0.0f,
        sliding ? 0.0f : session_strip, bottom_strip, PanelReveal(loop.chrome.panels, kPanelInspector, sliding));
    // The whole model is replaced here, so the two tool fields must be set after this line or they
    // would be overwritten.
    loop.timeline.model = BuildPlaybackToolbarModel(loop.state, count, ToolbarSurroundingsOf(loop));
    // In full screen the drawing tools come with the paint tools panel.
    loop.timeline.model.tools_shown = !full_screen || loop.chrome.panels.flags[kPanelPaintTools];
    loop.timeline.model.tools_enabled = LocalSeatMayPaint(loop.session);
    // Cleared each frame, because ApplyToolbarOutput runs below even when the timeline is not
    // drawn; a click left from the frame before would otherwise be carried out again.
    loop.timeline.out = PlaybackToolbarOutput{};
    // One context serves both the docked timeline and the floating windows further down, so it is
    // built outside the condition.
    PlayerContext context = TimelineContextOf(loop);
    // Both tests are needed: the reveal is 0 when the panel is fully slid away or hidden, while a
    // revealed panel can still go undrawn by the dock tree.
    if (timeline_reveal > 0.0f && DockPanelDrawnNow("Timeline & Version Board"))
        DrawTimelineWindow(loop.state, context, timeline_height, timeline_reveal, sliding ? 0.0f : left.column,
                           [&loop](bool copy) {
                               // Asking for a copy does not replace the menu: the panel's menu
                               // still runs in the same call, and closing it there hides the
                               // timeline at the current frame.
                               if (copy) OpenPanelCopyOf(loop.state.ui_scale, PanelKind::Timeline);
                               if (RunPanelMenu(loop.state.ui_scale, PanelKind::Timeline))
                                   SetTimelineShown(loop.chrome.panels, false, loop.state.current_frame);
                           });
    DrawContactSheetWindow(ContactSheetPlayerOf(loop), full_screen, [&loop] {
        if (RunPanelMenu(loop.state.ui_scale, PanelKind::ContactSheet)) ShowContactSheetWindow(false);
    });
    DrawSessionReviewWindow(loop.session, loop.state, full_screen);
    DrawPanelEdgeHandles(loop.chrome.panels, sliding);
    // Copies of the timeline act on the playhead as the panel does, so they
    // draw before its toolbar's clicks are carried out.
    DrawChatPictureViewer(loop.session, loop.state);
    DrawFloatingPanelWindows(loop, context);
    // Row 0 is a real row, so only a negative answer means that no passage was clicked. This
    // stands after the docked timeline and the floating windows, so a click kept by either is
    // played in the same frame.
    if (const int32_t row = TakeTimelinePassageClick(); row >= 0) PlayRowPassageInLoop(ReviewNotesPlayerOf(loop), row);
    DrawDockSpaceChrome(loop.state.ui_scale);
    UpdatePanelEnlargement(full_screen);
    // Stands after the floating windows, so that what they leave in the toolbar's output is
    // carried out along with the docked panel's clicks.
    ApplyToolbarOutput(loop, loop.timeline.out);
    ApplyFullScreenRequest(loop.state, loop.window);
    RunFullScreenTestHook(loop.owner.facts.fullscreen_test, loop.chrome.test_ticks, loop.state, loop.window);
}
