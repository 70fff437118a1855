#include "app/loop/frame/main_window_panels.h"
#include "app/loop/state/window_full_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/inspector/inspector_window.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/full_screen_test_step.h"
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
#include "platform/process_names.h"
#include "settings/preference_store.h"
#include "ui/layout/dock_space.h"
#include "ui/layout/factory_layout.h"
#include "ui/layout/full_screen.h"
#include "ui/layout/full_screen_glfw.h"
#include "ui/layout/panel_menu.h"
#include "ui/shell/playback_toolbar.h"

namespace {

// The left panel this frame: the viewer's column (0 in full screen or when the
// panel is closed) and how far the panel is out (1 in place, 0 hidden).
struct LeftPanelPlace {
    float column = 0.0f;
    float panel_width = 0.0f;
    float reveal = 1.0f;
};

LeftPanelPlace PlaceLeftPanel(const PlayerLoop& loop, float full_width, bool full_screen) {
    LeftPanelPlace place;
    place.panel_width = SidePanelWidth(full_width, loop.state.ui_scale);
    place.reveal = PanelReveal(loop.chrome.panels, kPanelMedia, full_screen);
    // In full screen the panel slides over the picture; otherwise it has its column.
    place.column = full_screen ? 0.0f : place.panel_width * place.reveal;
    return place;
}

void ApplyFullScreenRequest(PlayerLoop& loop) {
    if (loop.state.fullscreen_request < 0) return;
    const bool on = loop.state.fullscreen_request == 1;
    loop.state.fullscreen_request = -1;
    GlfwFullScreenWindow window(loop.window);
    FullScreenHooks hooks;
    hooks.remote_session = InRemoteDesktopSession;
    hooks.process_names = RunningProcessNames;  // a screen-sharing server wants every frame through the compositor
    hooks.log = WriteDebugLog;
    hooks.present_through_compositor = Preferences().present_through_dwm;
    SetFullscreen(WindowFullScreen(), &window, on, hooks);
}

// "--fullscreen-test": full screen on and off again while the clip plays,
// then a normal close; each step is reported on standard output.
void RunFullScreenTestHook(PlayerLoop& loop) {
    if (!loop.owner.facts.fullscreen_test) return;
    const FullScreenTestStep step = FullScreenTestStepAt(++loop.chrome.test_ticks);
    const auto say = [](const char* text) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    };
    const auto toggle = [&](bool on) {
        loop.state.fullscreen_request = on ? 1 : 0;
        ApplyFullScreenRequest(loop);
        std::printf(on ? "[TestFullscreen] Toggled Fullscreen ON OK! (IsFullscreen=%d)\n"
                       : "[TestFullscreen] Toggled Fullscreen OFF OK! (IsFullscreen=%d)\n",
                    WindowFullScreen().on ? 1 : 0);
        std::fflush(stdout);
    };
    switch (step) {
        case FullScreenTestStep::kEnter:
            say("[TestFullscreen] Toggling Fullscreen ON during video playback...\n");
            toggle(true);
            break;
        case FullScreenTestStep::kLeave:
            say("[TestFullscreen] Toggling Fullscreen OFF back to windowed mode...\n");
            toggle(false);
            break;
        case FullScreenTestStep::kFinish:
            say("[TestFullscreen] Real video fullscreen toggle test PASSED cleanly!\n");
            glfwSetWindowShouldClose(loop.window, GLFW_TRUE);
            break;
        case FullScreenTestStep::kNothing: break;
    }
    // The hook counts ticks, so it keeps them coming until it is done.
    if (loop.chrome.test_ticks < 250) RequestAnimation("fullscreen-test");
}

PlayerContext TimelineContextOf(PlayerLoop& loop) {
    PlayerContext context = TickPlayerContext(loop);
    context.ram_cache = loop.owner.ram_cache.get();
    context.pool = loop.owner.pool.get();
    context.draw_version_board = VersionBoardDrawer(loop.state, loop.owner.ipc, RowLoader(loop, false));
    context.draw_contact_sheet = ContactSheetTabDrawer(ContactSheetPlayerOf(loop));
    return context;
}

// The dock tree laid out for this frame from the panels' wanted sizes and
// which of them are shown.
void LayOutPanelTree(const PlayerLoop& loop, const LeftPanelPlace& left, float session_strip, float timeline_height,
                     float timeline_reveal, bool sliding) {
    const float width = ImGui::GetMainViewport()->WorkSize.x, s = loop.state.ui_scale;
    DockSizes sizes;
    sizes.side_column = left.panel_width;
    sizes.right_column = std::max(InspectorColumnWidth(width, s, false), SidePanelWidth(width, s));
    sizes.session_bar = session_strip;
    sizes.timeline = timeline_height;
    sizes.least = std::round(120.0f * (s > 0.0f ? s : 1.0f));
    // Narrower, the playlist's rows and the notes cards cannot name a shot
    // beside its version, and the panel's buttons and tabs lose their words.
    sizes.side_least = std::round(180.0f * (s > 0.0f ? s : 1.0f));
    // Sliding panels come over the picture: the tree gives their room away.
    const bool media = !sliding && left.reveal > 0.0f, inspector = !sliding && ColourPanel().inspector_shown;
    const bool timeline = timeline_reveal > 0.0f;
    LayOutDockSpace(
        sizes,
        [=](const std::string& window) {
            if (window == "Media & Session") return media;
            if (window == "Inspector & Tools") return inspector;
            if (window == "Timeline & Version Board") return timeline;
            if (window == "Contact Sheet 2D") return ContactSheetWindowWanted(false);
            if (window == "Review Session") return ReviewSessionBarShown();
            return window == "Viewport";
        },
        s);
}

// The inspector's width: its column, or while the panels slide the width it
// slides in with.
float InspectorWidthNow(const PlayerLoop& loop, float column, bool sliding) {
    if (!sliding) return column;
    return InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, loop.state.ui_scale, false);
}

// The session bar's left edge: where the tree puts it, else right of the media
// column; over an enlarged panel the bar runs the window's whole width, so
// nothing of the covered media column shows beside it.
float SessionBarLeftEdge(float left_column) {
    if (!EnlargedPanel().empty()) return 0.0f;
    const std::optional<PanelRect> bar = DockedPanelRect("Review Session");
    return bar ? bar->x - ImGui::GetMainViewport()->WorkPos.x : left_column;
}

}  // namespace

float SessionStripHeight(bool full_screen, float ui_scale) {
    return full_screen || !ReviewSessionBarShown() ? 0.0f : std::round(42.0f * (ui_scale > 0.0f ? ui_scale : 1.0f));
}

void DrawViewerAndTimeline(PlayerLoop& loop) {
    const int32_t count = static_cast<int32_t>(loop.facts.playable_count);
    const bool full_screen = WindowFullScreen().on;
    // Under auto-hide the picture keeps the room of the three sliding panels,
    // which come over it when called; in the window the tree still places
    // the rest.
    const bool sliding = PanelsAutoHideActive();
    const float timeline_height = TimelineHeight(loop.state.ui_scale);
    const float timeline_reveal = PanelReveal(loop.chrome.panels, kPanelTimeline, sliding);
    const float bottom_strip = sliding ? 0.0f : timeline_height * timeline_reveal;
    const LeftPanelPlace left = PlaceLeftPanel(loop, ImGui::GetMainViewport()->WorkSize.x, sliding);
    KeepTrackTextureFilter(loop.shown, Preferences().bilinear_filtering);
    // The session strip has its own band above the picture, except in full screen.
    const float session_strip = SessionStripHeight(full_screen, loop.state.ui_scale);
    const float right_column = InspectorColumnWidth(ImGui::GetMainViewport()->WorkSize.x, loop.state.ui_scale, sliding);
    // Outside full screen the dock tree places the panels; in full screen they slide over the picture.
    if (full_screen) SuspendDockSpace();
    else
        LayOutPanelTree(loop, left, session_strip, timeline_height, sliding ? 0.0f : timeline_reveal, sliding);
    CarryOutMenuChoice(loop, DrawViewport(loop, bottom_strip, left.column, session_strip, right_column,
                                          NoticeLayerOverViewer().keep_clear));
    // The media panel runs the window's whole height beside the viewer and
    // the timeline: a short window still shows several rows of the playlist.
    DrawMediaPanelWindow(MediaPanelFrameOf(loop), left.panel_width, 0.0f,
                         DockPanelDrawnNow("Media & Session") ? left.reveal : 0.0f);
    RunSaveNotesPrompt(loop.state, loop.media_panel.window.dialogs);
    RunNotesWindows(loop.state.ui_scale);
    if (!ReviewSessionBarShown()) DrawSessionWindowsWithoutBar(loop.session, loop.state.ui_scale);
    else if (!full_screen || loop.session.session_active)
        DrawTopSessionBar(loop.session, loop.state, loop.owner.outlets, SessionBarLeftEdge(left.column));
    TickOnlineReviewWindow(loop.session, loop.session_tick, loop.state);  // after the session modals, drawn or not
    DrawInspectorWindow(InspectorPlayerOf(loop),
                        DockPanelDrawnNow("Inspector & Tools") ? InspectorWidthNow(loop, right_column, sliding) : 0.0f,
                        sliding ? 0.0f : session_strip, bottom_strip,
                        PanelReveal(loop.chrome.panels, kPanelInspector, sliding));
    loop.timeline.model = BuildPlaybackToolbarModel(loop.state, count, ToolbarSurroundingsOf(loop));
    // In full screen the drawing tools come with the paint tools panel.
    loop.timeline.model.tools_shown = !full_screen || loop.chrome.panels.flags[kPanelPaintTools];
    loop.timeline.model.tools_enabled = LocalSeatMayPaint(loop.session);
    loop.timeline.out = PlaybackToolbarOutput{};
    PlayerContext context = TimelineContextOf(loop);
    if (timeline_reveal > 0.0f && DockPanelDrawnNow("Timeline & Version Board"))
        DrawTimelineWindow(loop.state, context, timeline_height, timeline_reveal, sliding ? 0.0f : left.column,
                           [&loop](bool copy) {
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
    if (const int32_t row = TakeTimelinePassageClick(); row >= 0) PlayRowPassageInLoop(ReviewNotesPlayerOf(loop), row);
    DrawDockSpaceChrome(loop.state.ui_scale);
    UpdatePanelEnlargement(full_screen);
    ApplyToolbarOutput(loop, loop.timeline.out);
    ApplyFullScreenRequest(loop);
    RunFullScreenTestHook(loop);
}
