/*
 * Hosts the curves and hue-range editors, which work on copies of the live grades; a change is
 * written back to track A, B or both, as the grading target says. Once a frame the histogram is
 * updated first, then the open windows are drawn. Pixels are fetched on the main thread, counted
 * on a worker, and the result is taken in by a later update. The window editors also leave their
 * last result and frame number in the shared live state, from which the JSON reports are built.
 */
#include "app/colour_panel/colour_editor_windows.h"

#include <chrono>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "app/shared_state/view_segments.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/gpu_yuv_twins.h"
#include "colour/grade_hue_ranges.h"
#include "colour/grade_mirror.h"
#include "foundation/main_loop_wake.h"
#include "model/grade_param_table.h"
#include "platform/main_thread.h"
#include "platform/worker_pool.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "ui/theme.h"
#include "viewer/viewer_draw_curves.h"
#include "viewer/viewer_draw_state.h"

using json = nlohmann::json;

namespace {

constexpr int32_t kClassicTheme = 0;

// As the comparisons below use it: 0 is track A, 1 is track B, 2 is both.
int32_t EditorTarget(const MainLoopState& state) {
    return static_cast<int32_t>(GradingTargetOf(state.edit_target, state.edit_both_tracks));
}

// Needs at least one row and, by the session's participants, a local seat that drives; otherwise
// the editors are still drawn, but not enabled.
bool EditorsEnabled(const SessionState& session) {
    return Playlist().size() > 0 &&
           LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

// A zero, negative or NaN scale falls back to 1, so sizes multiplied by it do not collapse.
float EditorScale(const MainLoopState& state) { return state.ui_scale > 0.0f ? state.ui_scale : 1.0f; }

json Rect(const ScopeRect& r) {
    return json::array({std::lround(r.x0), std::lround(r.y0), std::lround(r.x1), std::lround(r.y1)});
}

// The previous frame counts too, because callers may ask before the current frame's windows are
// drawn. At frame 100, 99 passes and 98 does not; the initial -1000 never passes.
bool DrawnLately(int32_t frame) { return frame >= ImGui::GetFrameCount() - 1; }

// Writes a global value into the grades the target names, where it differs.
void WriteGlobal(int32_t target, float GradingParams::*field, float value) {
    // Target 2 passes both tests and writes both grades. Only a change to A is marked as edited,
    // and an equal value leaves the grade and the mark alone.
    ViewerDrawState& draw = MainViewerDrawState();
    if (target != 1 && draw.grade_a.*field != value) {
        draw.grade_a.*field = value;
        MarkTrackAGradeEdited();
    }
    if (target != 0 && draw.grade_b.*field != value) draw.grade_b.*field = value;
}

// First shown at the main window's right, below the menu bar, where it hides
// the least of a centred picture.
void BeginEditorWindow(const char* name, bool& open, float width, float height, float scale) {
    // With a work area 1920 wide, a window 430 wide and scale 1, the left edge lands 1920 - 430 -
    // 24 = 1466 from the area's left. A main window too narrow for that gives 0 instead of a
    // negative offset. Both conditions apply on first use only, so a window the user has moved or
    // resized stays as it was left.
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const float margin = std::round(24.0f * scale);
    ImGui::SetNextWindowPos(
        ImVec2(main->WorkPos.x + std::max(main->WorkSize.x - width - margin, 0.0f), main->WorkPos.y + margin),
        ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
    // ImGui wants an End for every Begin, whatever Begin returns, so each caller ends the window
    // itself.
    ImGui::Begin(name, &open, ImGuiWindowFlags_NoCollapse);
}

}  // namespace

// One instance for the whole process, shared by the drawing, the measuring and the reports; main
// thread only.
ColourEditorsLive& ColourEditors() {
    static ColourEditorsLive live;
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

void CopyCurvesToTarget(GradingParams& a, GradingParams& b, int32_t target, const GradeCurves& curves) {
    if (target == 0 || target == 2) a.curves = curves;
    if (target == 1 || target == 2) b.curves = curves;
}

void DrawCurvesPanel(const MainLoopState& ms, const SessionState& session, CurvesEditorState& state, float width,
                     float height, bool in_window) {
    CurvesEditorContext context;
    context.scale = EditorScale(ms);
    // Floors for a very small panel: a width of 50 becomes 120, a height of 50 becomes 80.
    context.width = std::max(width, 120.0f);
    context.height = std::max(height, 80.0f);
    context.enabled = EditorsEnabled(session);
    context.classic_theme = ActiveThemeId() == kClassicTheme;
    const CurvesHistogram& measured = ColourEditors().histogram;
    // Counts with fewer than two bins are not handed on, and the context keeps its default.
    if (!measured.counts[0].empty() && measured.counts[0].size() > 1) context.histogram = measured.counts;
    const int32_t target = EditorTarget(ms);
    ViewerDrawState& draw = MainViewerDrawState();
    // With both tracks as target, the editor shows A's curves.
    GradeCurves copy = target == 1 ? draw.grade_b.curves : draw.grade_a.curves;
    const CurvesEditorResult result = DrawCurvesEditor(copy, state, context);
    // Only the floating window records its result; the panel's tab would otherwise overwrite the
    // rectangles that the window's report gives.
    if (in_window) {
        ColourEditorsLive& live = ColourEditors();
        live.curves_drawn = result;
        live.curves_frame = ImGui::GetFrameCount();
        if (result.hovered) live.curves_hover_frame = live.curves_frame;
    }
    // With target 2 this return matters: without it, merely showing the editor would replace B's
    // curves with A's.
    if (!result.changed) return;
    CopyCurvesToTarget(draw.grade_a, draw.grade_b, target, copy);
    if (target != 1) MarkTrackAGradeEdited();
}

void DrawHueRangesPanel(const MainLoopState& ms, const SessionState& session, HueRangesEditorState& state, float width,
                        bool show_global_hue_saturation, bool in_window) {
    const int32_t target = EditorTarget(ms);
    ViewerDrawState& draw = MainViewerDrawState();
    // A reference to the live grade, read before anything is written; with both tracks as target
    // the values shown are A's.
    const GradingParams& source = target == 1 ? draw.grade_b : draw.grade_a;
    HueRangesEditorContext context;
    context.scale = EditorScale(ms);
    context.width = width;
    context.enabled = EditorsEnabled(session);
    context.show_global_hue_saturation = show_global_hue_saturation;
    context.classic_theme = ActiveThemeId() == kClassicTheme;
    context.global_hue = source.hue;
    context.global_saturation = source.saturation;
    HueRanges copy = source.ranges;
    const HueRangesEditorResult result = DrawHueRangesEditor(copy, state, context);
    if (in_window) {
        ColourEditors().hue_drawn = result;
        ColourEditors().hue_frame = ImGui::GetFrameCount();
    }
    // Ranges, hue and saturation are written separately: with both tracks as target, moving only
    // the hue leaves B's own ranges and saturation untouched.
    if (result.ranges_changed) {
        if (target != 1) draw.grade_a.ranges = copy, MarkTrackAGradeEdited();
        if (target != 0) draw.grade_b.ranges = copy;
    }
    // A NaN or infinite value is dropped, since a clamp does not remove NaN. Finite ones are held
    // to the range: a hue of 200 is stored as 180, a saturation of 6 as 5.
    if (result.hue_edited && std::isfinite(result.hue))
        WriteGlobal(target, &GradingParams::hue, std::clamp(result.hue, -180.0f, 180.0f));
    if (result.saturation_edited && std::isfinite(result.saturation))
        WriteGlobal(target, &GradingParams::saturation, std::clamp(result.saturation, 0.0f, 5.0f));
}

namespace {

// Compares ownership instead of addresses, so a new frame allocated where a freed one lay is not
// taken for it. An empty frame, or a kept one already gone, counts as different and leads to a new
// measurement.
bool SameFrame(const std::weak_ptr<const FrameData>& kept, const FrameDataPtr& frame) {
    if (!frame || kept.expired()) return false;
    const std::weak_ptr<const FrameData> now = frame;
    return !kept.owner_before(now) && !now.owner_before(kept);
}

}  // namespace

namespace {

// Runs on the worker. The channel count is derived from the sizes: 1920 x 1080 at one byte per
// sample is 2,073,600 bytes per channel, so 8,294,400 bytes mean 4 channels. The caller has ruled
// out a zero width or height, which would make the divisor 0. The length handed on is capped at
// the bytes actually held.
CurvesHistogram MeasureCurves(const FrameDataPtr& read, const GradingParams& grade) {
    CurvesHistogram histogram;
    const size_t bytes = read->byte_size > 0 ? static_cast<size_t>(read->byte_size) : read->pixels->size();
    const size_t per_channel = static_cast<size_t>(read->width) * static_cast<size_t>(read->height) *
                               static_cast<size_t>(CurvesSampleBytes(read->gl_type));
    BuildCurvesHistogram(read->pixels->data(), std::min(bytes, read->pixels->size()), read->width, read->height,
                         read->gl_type, static_cast<int32_t>(bytes / per_channel), grade, 128, histogram);
    return histogram;
}

// One measurement at a time, off the interface thread; the loop is woken once
// the result is handed over, so an idle loop that wakes finds it ready.
WorkerPool& CurvesMeasurer() {
    static WorkerPool measurer(
        {.thread_name = "qj-curves-hist", .wake = [] { RequestMainLoopWake(WakeReason::Other); }});
    DOVRANE_MAIN_THREAD_STATIC(measurer);
    return measurer;
}

// A finished measurement becomes the histogram; true while one still runs.
bool MeasurementRunning(ColourEditorsLive& live) {
    // Taking the result below empties the future, so each result is taken once and later calls
    // return here.
    if (!live.histogram_build.valid()) return false;
    // A wait of zero only polls, so the interface never blocks on the worker.
    if (live.histogram_build.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
    live.histogram = live.histogram_build.get();
    return false;
}

}  // namespace

void UpdateCurvesHistogram(const FrameDataPtr& frame, const GradingParams& grade) {
    ColourEditorsLive& live = ColourEditors();
    // Comes before the window test, so a measurement that finishes after the window closed is
    // still taken in, and no second one starts while the first runs.
    if (MeasurementRunning(live)) return;
    const double now = ImGui::GetTime();
    // This runs before the windows are drawn, so on the frame a long-closed window opens the last
    // drawn frame is still old; measuring starts on the next one.
    if (!live.curves_open || !DrawnLately(live.curves_frame)) return;
    // A negative time means never measured and passes at once. After a measurement at 10.0 s, a
    // call at 10.1 returns and one at 10.3 goes on.
    if (live.histogram_time >= 0.0 && now - live.histogram_time < 0.2) return;
    // Stamped before the comparison, so an unchanged picture is also compared only at this
    // interval.
    live.histogram_time = now;
    if (SameFrame(live.histogram_frame, frame) && !GradeDiffers(live.histogram_grade, grade)) return;
    // Kept as a weak reference, so remembering the picture does not keep the frame alive.
    live.histogram_frame = frame;
    live.histogram_grade = grade;
    // Reading a GPU frame's pixels back needs this thread's context; the counting does not.
    const FrameDataPtr read = !frame                            ? nullptr
                              : frame->kind == kFrameKindGpuYuv ? GpuYuvCpuTwinOf(frame, false)
                                                                : CpuPixelsOfGpuFrame(frame);
    // The measuring relies on these checks: it dereferences the pixels and divides by the
    // picture's size. A picture that fails them clears the histogram, so the curves of an earlier
    // one do not linger. What passes is captured by value, so the worker shares ownership of the
    // frame and has its own copy of the grade.
    if (!read || !read->pixels || read->width <= 0 || read->height <= 0 || read->kind != kFrameKindCpuPixels) {
        live.histogram = CurvesHistogram{};
        return;
    }
    // With no thread to be had, the measurement runs here.
    live.histogram_build = RunForResult(CurvesMeasurer(), [read, grade] { return MeasureCurves(read, grade); });
}

void DrawColourEditorWindows(const MainLoopState& state, const SessionState& session,
                             const DisplayedFramesState& shown) {
    ColourEditorsLive& live = ColourEditors();
    {
        // Picture and grade are picked by the same test, so they belong to the same track; with
        // both tracks as target, A is measured.
        const bool b = EditorTarget(state) == 1;
        UpdateCurvesHistogram(b ? shown.choice.picture_b : shown.choice.picture_a,
                              b ? MainViewerDrawState().grade_b : MainViewerDrawState().grade_a);
    }
    const float s = EditorScale(state);
    if (live.curves_open) {
        BeginEditorWindow("Curves", live.curves_open, 430.0f * s, 480.0f * s, s);
        // The panel size goes in without the scale, which the editor receives through its context.
        DrawCurvesPanel(state, session, live.curves_window, 394.0f, 260.0f, true);
        ImGui::End();
    }
    if (live.hue_ranges_open) {
        const bool classic = ActiveThemeId() == kClassicTheme;
        // The classic theme gets a lower window: at scale 1.5 its first height is 495, against 840
        // in the others.
        BeginEditorWindow("Hue Ranges", live.hue_ranges_open, 430.0f * s, (classic ? 330.0f : 560.0f) * s, s);
        DrawHueRangesPanel(state, session, live.hue_window, 0.0f, true, true);
        ImGui::End();
    }
}

json CurvesWindowStateJson() {
    const ColourEditorsLive& live = ColourEditors();
    // Stays null unless the window is open and was drawn in this frame or the last, so a reader
    // gets no rectangles of a window no longer shown.
    json drawn = nullptr;
    if (live.curves_open && DrawnLately(live.curves_frame)) {
        const CurvesEditorResult& r = live.curves_drawn;
        json tabs = json::array(), points = json::array();
        for (const ScopeRect& tab : r.tabs) tabs.push_back(Rect(tab));
        for (const ScopeRect& point : r.points) points.push_back(Rect(point));
        drawn = {{"graph", Rect(r.plot)},  {"tabs", tabs},           {"points", points},
                 {"reset", Rect(r.reset)}, {"input", Rect(r.input)}, {"output", Rect(r.output)}};
    }
    // "focus" tells whether the graph editor was hovered in this frame or the last, not keyboard
    // focus.
    return {{"window_open", live.curves_open},
            {"focus", DrawnLately(live.curves_hover_frame)},
            {"uploads", ViewerCurveTexture().changes},
            {"histogram_samples", live.histogram.samples},
            {"drawn", drawn}};
}

// Follows the curves report: the rectangles are those of the window's last drawing, never of the
// panel's tab.
json HueRangesWindowStateJson() {
    const ColourEditorsLive& live = ColourEditors();
    json drawn = nullptr;
    if (live.hue_ranges_open && DrawnLately(live.hue_frame)) {
        const HueRangesEditorResult& r = live.hue_drawn;
        json list = json::array();
        for (const HueRangesEditorResult::ListEntry& entry : r.list)
            list.push_back(
                {{"name", HueRangeName(entry.item)}, {"rect", Rect(entry.rect)}, {"changed", entry.changed}});
        drawn = {{"selector", Rect(r.combo)},
                 {"list", list},
                 {"reset", Rect(r.reset)},
                 {"reset_all", Rect(r.reset_all)},
                 {"sliders", json::array({Rect(r.rows[0]), Rect(r.rows[1]), Rect(r.rows[2])})},
                 {"before", Rect(r.before)},
                 {"after", Rect(r.after)}};
    }
    // The tab and the window keep separate selections; both are reported even while the window is
    // closed.
    return {{"window_open", live.hue_ranges_open},
            {"selected_panel", HueRangeName(live.hue_tab.item)},
            {"selected_window", HueRangeName(live.hue_window.item)},
            {"drawn", drawn}};
}
