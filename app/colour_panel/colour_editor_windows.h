#pragma once
// The curves and hue-range editors as the player hosts them: inside the
// colour panel's tab and in the floating "Curves" and "Hue Ranges" windows,
// each place with its own editor state, all writing the live grade(s) the
// grading target names. Also their state reports. Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <future>
#include <memory>

#include "colour/curves_histogram.h"
#include "model/frame_data.h"
#include "ui/colour_panel/curves_editor.h"
#include "ui/colour_panel/hue_ranges_editor.h"

struct DisplayedFramesState;
struct MainLoopState;
struct SessionState;
struct GradingParams;

struct ColourEditorsLive {
    bool curves_open = false, hue_ranges_open = false;
    CurvesEditorState curves_tab, curves_window;
    HueRangesEditorState hue_tab, hue_window;
    // The window editors' last outcome and the interface frame it was drawn in.
    CurvesEditorResult curves_drawn;
    int32_t curves_frame = -1000, curves_hover_frame = -1000;
    CurvesHistogram histogram;  // measured while the Curves window shows
    double histogram_time = -1.0;
    // What the histogram was measured from: a held picture under an unchanged
    // grade is not measured again.
    std::weak_ptr<const FrameData> histogram_frame;
    GradingParams histogram_grade{};
    // The measurement runs off the interface thread, one at a time; its
    // result replaces `histogram` on the first frame after it is done.
    std::future<CurvesHistogram> histogram_build;
    HueRangesEditorResult hue_drawn;
    int32_t hue_frame = -1000;
};
ColourEditorsLive& ColourEditors();

// Copies `curves` into A's grade (target 0), B's (1) or both (2); any other target copies nothing.
void CopyCurvesToTarget(GradingParams& a, GradingParams& b, int32_t target, const GradeCurves& curves);

// The editors at the cursor; `in_window` for the floating windows' editors.
void DrawCurvesPanel(const MainLoopState& ms, const SessionState& session, CurvesEditorState& state, float width,
                     float height, bool in_window);
void DrawHueRangesPanel(const MainLoopState& ms, const SessionState& session, HueRangesEditorState& state, float width,
                        bool show_global_hue_saturation, bool in_window);
// Measures `frame` for the curves at most every 0.2 s while the Curves
// window is shown, on a worker; `grade` gives the values as they enter the
// curves. A finished measurement is taken in on the next call.
void UpdateCurvesHistogram(const FrameDataPtr& frame, const GradingParams& grade);
// Once a frame: the two floating windows while they are open.
void DrawColourEditorWindows(const MainLoopState& state, const SessionState& session,
                             const DisplayedFramesState& shown);

// "curves" and "hue_ranges" of the colour panel's report.
nlohmann::json CurvesWindowStateJson();
nlohmann::json HueRangesWindowStateJson();
