#include "app/timeline/timeline_window.h"
#include "ui/layout/window_order.h"
#include "app/panel_chrome/panel_window_frame.h"

#include "ui/layout/panel_table.h"
#include "ui/layout/dock_space.h"
#include "ui/essential/essential_docked_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/compare/compare_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/panel_chrome/panel_pins.h"
#include "app/timeline/note_passage_strip.h"
#include "app/timeline/timeline_track_rows.h"
#include "platform/main_thread.h"
#include "ui/timeline/fullscreen_timeline_edge.h"
#include "ui/timeline/timeline_top_edge.h"
#include "app/timeline/track_thumbnail_strip.h"
#include "app/timeline/earlier_note_markers.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/transport/playback_range.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/layout/panel_menu.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/range_strip.h"
#include "playback/toolbar/frame_counter_texts.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "playback/timeline/timeline_sources.h"
#include "ui/timeline/timeline_one_line.h"
#include "ui/timeline/transport_geometry.h"
#include "ui/timeline/track_header.h"
#include "playback/timeline/track_area_fit.h"
#include "ui/essential/essential_transport_view.h"
#include "playback/toolbar/toolbar_measures.h"
#include "ui/interface_helpers.h"
#include "ui/theme_style.h"
#include "ui/shortcut_label.h"
#include "app/compare/ab_difference_step.h"
#include "review/annotations/mark_jumps.h"
#include "viewer/view_mode.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "playback/track_frames/clip_file_list.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The Essential level's window: its transport stack and the room around it.
// It draws no track rows, so compare asks nothing more of it.
constexpr float kEssentialTimelineHeight = 210.0f;

// The one-line timeline's scrub bar carries the earlier notes' marks and the
// note passage, as the full timeline's range strip does.
void DrawOneLineNoteMarks(const PlayerContext& context) {
    const TimelineRect bar = OneLineScrubBar();
    if (!bar.drawn || context.frame_count <= 0) return;
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    TimelineStripCall call;
    call.strip = {bar.x0, bar.y0 + std::round(2.0f * s), bar.x1, bar.y1 - std::round(2.0f * s), true};
    call.start_number = TimelineStartNumber();
    call.frame_count = context.frame_count;
    call.scale = s;
    const auto count = static_cast<int32_t>(context.frame_count);
    DrawEarlierMarksOnStrip(ImGui::GetWindowDrawList(), call.start_number, count, count, bar.x0, bar.Width(),
                            call.strip.y0, call.strip.y1, true);
    DrawTimelineNotePassage(call, 1, bar.y0, bar.y0 + std::max(std::round(4.0f * s), 3.0f));
}

}  // namespace

bool DrawOneLineTimelineWithMarks(PlayerContext& context) {
    if (!DrawTimelineOneLine(context)) return false;
    DrawOneLineNoteMarks(context);
    return true;
}

namespace {

int32_t ToolbarAbModeOf(const MainLoopState& state) {
    return state.ab_view == 1 && MainViewerViewSwitches().wipe_difference ? 3 : state.ab_view;
}

// A mode chosen while compare is off turns it on; with nothing on track B the
// chooser for B's clip opens at once.
void RunAbMode(MainLoopState& state, int32_t mode) {
    if (mode < 0 || mode > 3) return;
    if (!state.ab_compare_on) {
        state.ab_compare_on = true;
        // The chooser takes the one-chooser flag itself.
        if (!TrackBHasSource()) AskVersionBFile();
    }
    ViewerViewSwitches& view = MainViewerViewSwitches();
    state.ab_view = mode == 3 ? 1 : mode;
    view.wipe_difference = mode == 3;
    view.true_difference = false;
}

// The lock is one switch, whether the menu, the preference or "set-in-out-lock" set it.
void DrawRangeStripOf(MainLoopState& state, PlayerContext& context, const TimelineStripCall& call) {
    PreferenceValues& preferences = Preferences();
    RangeStripInput input;
    input.locked = state.in_out_locked || preferences.lock_in_out;
    input.timecode = preferences.display_in_timecode;
    input.drop_frame = preferences.timecode_drop_frame;
    input.ab_mode = state.ab_compare_on;
    const SharedFileList files = TrackClipFiles(0).Get();
    input.clip_frames_a =
        files != nullptr && files->size() > 1 ? static_cast<int64_t>(files->size()) : call.frame_count;
    input.paint_over_frames = CurrentRowAnnotatedFrames(static_cast<int32_t>(call.frame_count));
    if (state.ab_compare_on && ToolbarAbModeOf(state) == 3) {
        input.difference_runs = DifferenceRunsShown();
        NoteDifferenceBandDrawn();
    }
    input.mark_keys = MarkNavigationShortcutText();
    if (!DrawTimelineRangeStrip(context, call, input).lock_toggled) return;
    state.in_out_locked = !input.locked;
    preferences.lock_in_out = state.in_out_locked;
}

// The level's full timeline: the Essential transport stack, or the
// Complete timeline's toolbar over its rows (with the edit band in the edit
// view). Needs the interface context.
TimelineFormHeights LevelFormHeights(float s) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const bool essential = InterfaceLevel() == kInterfaceEssential;
    // The Essential transport takes a frame row only in full screen.
    const float frame = essential && !TimelineFullScreen() ? 0.0f : ImGui::GetFrameHeight();
    const float strip = TransportStripMetrics(false, s).total + EditBandExtraHeight();
    TimelineFormHeights heights;
    heights.full_minimum =
        essential ? std::ceil(2.0f * std::round(4.0f * s) + frame + TransportLayoutFor(0.0f, s, false).total_height)
                  : FullTimelineMinHeight(strip, style.WindowPadding.y, s);
    heights.thumbs_minimum = ThumbsMinHeight(essential, heights.full_minimum, frame, s);
    heights.default_full = FullTimelineDefaultHeight(essential, frame, style.WindowPadding.y, strip, s);
    return heights;
}

// The window's height folded: the scrub row and the toolbar row (with the
// edit band's room) inside the window's padding.
float OneLineWindowHeight(float s) {
    return OneLineHeight(s) + EditBandExtraHeight() + 2.0f * std::round(ImGui::GetStyle().WindowPadding.y);
}

// The top edge is the split with the viewer, and the timeline's form follows
// it: `full` is the full timeline's standard height, `room` the work height.
float SplitHeightDecided(const TimelineFormHeights& heights, float full, float room, float s) {
    const float one_line = OneLineWindowHeight(s);
    // A drag may take the split down to the one line; the form's rule flips it.
    const float panel = TimelineHeightWithDrag(full, room, one_line);
    TimelineFormInput in;
    in.panel_height = panel;
    in.one_line_height = one_line;
    in.heights = heights;
    in.mouse_down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    in.full_screen = TimelineFullScreen();
    in.resizable = !in.full_screen && !Preferences().auto_hide_panels;
    in.scale = s;
    const float request = DecideTimelineForm(in);
    // The viewer keeps at least the one line's height above the split.
    if (request <= 0.0f || !in.resizable || room <= request + one_line) return panel;
    SetTimelineKeptHeight(request, full);
    return TimelineHeightWithDrag(full, room, one_line);
}

int& TimelineStripHeldFrame() {
    static int frame = -2;
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

void NoteTimelineStripPress(bool shown) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (shown && g.ActiveId != 0 && g.ActiveIdWindow != nullptr && g.ActiveIdWindow->RootWindow == window->RootWindow)
        TimelineStripHeldFrame() = ImGui::GetFrameCount();
}

}  // namespace

bool TimelineStripHeld() {
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - TimelineStripHeldFrame() <= 1;
}

namespace {

// The full timeline's height before any drag of the split, the same with one
// track or two, with or without a clip: at the Complete level it holds the
// tabs, the toolbar, the header and strip, the rows of both tracks, each
// header with its name and controls rows over its sound row, and the legend,
// so turning compare on or off leaves the split where it is and neither
// track is squeezed. With one track, track A's row and its sound row take the
// room.
float StandardTimelineHeight(float s) {
    if (ImGui::GetCurrentContext() == nullptr || InterfaceLevel() == kInterfaceEssential)
        return std::round(kEssentialTimelineHeight * s);
    const float standard = FullTimelineDefaultHeight(false, 0.0f, ImGui::GetStyle().WindowPadding.y,
                                                     TransportStripMetrics(false, s).total, s);
    TimelinePanelLayoutInput look;
    look.themed = UsesThemedStyle();
    look.scale = s;
    const float rows =
        TwoTrackRoom(s, look.themed, LayOutTimelinePanel(look).audio_row_min, TrackHeaderControlsHeight(s));
    return std::max(standard, std::ceil(TimelineRowsOverhead(s) + rows));
}

}  // namespace

float TimelineHeight(float ui_scale) {
    const float s = ui_scale > 0.0f ? ui_scale : 1.0f;
    const bool live = ImGui::GetCurrentContext() != nullptr;
    const float standard = StandardTimelineHeight(s);
    if (!live) return TimelineHeightWithDrag(standard, 0.0f, 0.0f);
    const TimelineFormHeights heights = LevelFormHeights(s);
    // The edit view's band sits over the tracks: the window grows by it.
    const float band = TimelineShowsEditView()
                           ? EditBandHeight(ImGui::GetFontSize(), s) + std::round(ImGui::GetStyle().ItemSpacing.y)
                           : 0.0f;
    const float room = ImGui::GetMainViewport()->WorkSize.y;
    const float split = SplitHeightDecided(heights, standard + band, room, s);
    // Full screen has no split: its bottom timeline keeps the height its
    // own edge was dragged to.
    if (TimelineFullScreen()) return FullscreenTimelineHeight(s, OneLineWindowHeight(s), split);
    // Folded, the window holds the one line whatever the split's height.
    return TimelineFoldedNow() ? OneLineWindowHeight(s) : split;
}

void ConnectTimeline(MainLoopState& state, TimelineToolbarTick& tick, TimelineSources sources) {
    InstallTimelineTopEdgeSettings();
    // The timeline reads a copy of the loop's compare taken when it asks.
    sources.compare_state = [&state] {
        static AbCompareState shown;
        DOVRANE_MAIN_THREAD_STATIC(shown);
        shown = CompareOf(state);
        shown.pinned = state.track_b_pinned;
        return static_cast<const AbCompareState*>(&shown);
    };
    // The edit view lays the playlist out as one film: the timeline shows its band.
    sources.edit_view = [] { return ViewMode() == kViewEdit; };
    SetTimelineSources(std::move(sources));
    TimelinePanelHooks hooks;
    hooks.range_strip = [&state](PlayerContext& context, const TimelineStripCall& call) {
        DrawRangeStripOf(state, context, call);
        DrawTimelineNotePassage(call, 0, call.strip.y0, call.strip.y1);
        // Inset from the strip's edges so the marks sit inside the range band.
        const auto count = static_cast<int32_t>(call.frame_count);
        DrawEarlierMarksOnStrip(ImGui::GetWindowDrawList(), call.start_number, count, count, call.strip.x0,
                                call.strip.Width(), call.strip.y0 + 4.0f, call.strip.y1 - 4.0f, true);
    };
    hooks.one_line = DrawOneLineTimelineWithMarks;
    hooks.legend = [](const TimelineLegendCall& call) {
        const PlaybackRange& range = CurrentPlaybackRange();
        const PreferenceValues& preferences = Preferences();
        const auto label = [&](int32_t index) {
            return FrameIndexLabelWith(index, TimelineStartNumber(), ShownClipFps(), preferences.display_in_timecode,
                                       preferences.timecode_drop_frame);
        };
        DrawTimelineLegendRange(
            call, TimelineLegendTexts(label(range.in_point), label(range.out_point), MarkNavigationShortcutText()));
    };
    hooks.handle_dragged = [] { return LastRangeStrip().dragging != kNoPoint; };
    ConnectTimelineTrackRows(state, hooks);
    ConnectTrackThumbnailStrips(state, hooks);
    SetTimelinePanelHooks(std::move(hooks));

    PlaybackToolbarBindings bindings;
    bindings.fill_model = [&state, &tick](TimelineToolbarModel& model, const PlayerContext&) {
        model.paint_tools_shown = tick.model.tools_shown;
        model.paint_tools_enabled = tick.model.tools_enabled;
        model.loop_mode = static_cast<int32_t>(PlaybackLoopSettings().loop_mode);
        model.playing = state.playing;
        model.playing_reverse = state.playing && state.reverse;
        model.ab_mode_on = state.ab_compare_on;
        model.ab_mode = ToolbarAbModeOf(state);
        FillToolbarTexts(tick.model, model);
    };
    bindings.hooks = PlaybackToolbarSkinHooks(tick.model, tick.out);
    bindings.run_ab_mode = [&state](int32_t mode) { RunAbMode(state, mode); };
    SetPlaybackToolbarBindings(std::move(bindings));
}

PlaybackRange TimelineRangeOf(const MainLoopState& state, int64_t frame_count) {
    PlaybackRange range{state.in_point, state.out_point};
    ClampInOutPoints(range, frame_count);
    return range;
}

void TakeTimelineRange(MainLoopState& state, const PlaybackRange& before, const PlaybackRange& after) {
    if (after == before) return;
    state.in_point = after.in_point;
    state.out_point = after.out_point;
}

void DrawTimelineWindow(MainLoopState& state, PlayerContext& context, float height, float reveal, float left_edge,
                        const std::function<void(bool copy_pressed)>& in_window) {
    PlaybackRange& range = CurrentPlaybackRange();
    range = TimelineRangeOf(state, context.frame_count);
    const PlaybackRange before = range;

    const ImGuiViewport* main = ImGui::GetMainViewport();
    const float hidden = std::round((1.0f - std::clamp(reveal, 0.0f, 1.0f)) * height);
    const float left = std::clamp(left_edge, 0.0f, std::max(main->WorkSize.x - 1.0f, 0.0f));
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + left, main->WorkPos.y + main->WorkSize.y - height + hidden));
    ImGui::SetNextWindowSize(ImVec2(main->WorkSize.x - left, height));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus;
    const bool enlarged = PreparePanelWindow(PanelKind::Timeline);
    const bool padded = EssentialPanelPadding();
    const bool shown = BeginTimelineWindow(nullptr, kFlags);
    if (padded) ImGui::PopStyleVar();
    // Sliding over the picture, the timeline must lie above the viewer.
    if (reveal < 1.0f || enlarged || PanelsAutoHideActive()) BringPanelOverViewer(ImGui::GetCurrentWindow());
    // Folded, the grip lies on the scrub row and must come first to win the press.
    const bool folded = TimelineFoldedNow();
    const bool full_screen_edge = TimelineFullScreen() && UsesThemedStyle();
    if (shown && full_screen_edge && reveal > 0.9f) DragFullscreenTimelineEdge(height, state.ui_scale);
    if (shown && !full_screen_edge && reveal >= 1.0f && folded) DrawTimelineTopEdge(state.ui_scale, true);
    if (shown && !DrawEssentialDockedPanel(2, context)) DrawTimelineContent(context);
    if (shown && !full_screen_edge && reveal >= 1.0f && !folded) DrawTimelineTopEdge(state.ui_scale);
    NoteTimelineStripPress(shown);
    const bool copy = DrawPanelPinButton(kPanelTimeline, state.current_frame);
    DrawOneLineToggle(state.ui_scale);
    if (in_window) in_window(copy);
    ImGui::End();

    TakeTimelineRange(state, before, range);
}
