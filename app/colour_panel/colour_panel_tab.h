#pragma once
// The colour panel's host: the "Color & Image" tab of the "Inspector & Tools"
// window (app/inspector/inspector_window.h), which gathers the live
// colour state into the panel's model each frame and applies what the panel
// asks for in one fixed order; the grade pickers on the picture; the
// pipette's reading under the pointer; and the panel's state report.
// Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "foundation/kept_json_text.h"

#include <cstdint>
#include <string>

#include "model/grade_param_table.h"
#include "ui/colour_panel/colour_panel_view.h"

struct DisplayedFramesState;
struct MainLoopState;
struct SessionState;

// What the colour panel reads and changes of the running player: the loop's
// state (the grade, its target, the picture's place, the tool in hand), the
// review session (whether this seat drives) and the pictures on screen (the
// picker's and the pipette's pixels).
struct ColourPanelPlayer {
    MainLoopState& state;
    const SessionState& session;
    const DisplayedFramesState& shown;
};

// A settings save asked for again and again (a wheel turning through the
// colour spaces) runs once, a quiet half second after the last ask.
struct DelayedSettingsSave {
    static constexpr double kQuiet = 0.5;
    double due = -1.0;  // below 0: nothing waits
    void Ask(double now) { due = now + kQuiet; }
    // True once when the quiet time has passed; the save is then the caller's.
    bool TakeDue(double now) {
        if (due < 0.0 || now < due) return false;
        due = -1.0;
        return true;
    }
};

struct ColourPanelLive {
    bool inspector_shown = false;  // Window > Inspector & Tools
    bool before_after = false;     // the grade is cut on screen
    int32_t picker = -1;           // the armed picker
    std::string notice;
    GradeClipboard clipboard;
    float scope_drag_start = 0.0f;
    bool scope_drag_marked = false;
    DelayedSettingsSave space_save;  // input and display space edits
    ColorPanelOutput last_output;
    // Moves when a drawing lays the panel out otherwise than the one before
    // (its rectangles, open stages and section summaries), not when it is
    // only drawn again.
    uint64_t layout_revision = 0;
    int32_t last_frame = -1000;
    // The part of the scrolling body on screen when it was last drawn: a
    // control outside it is scrolled out of sight or under the tab row.
    ScopeRect body{};
    // The "Before: grade off" badge on the picture and the interface frame it was drawn in.
    ScopeRect before_badge{};
    int32_t before_badge_frame = -1000;
    // The pipette's last reading over the picture.
    bool pipette_shown = false;
    std::string pipette_text;
    float pipette_rgb[3] = {0.0f, 0.0f, 0.0f};
    float pipette_scale = 1.0f;
};
ColourPanelLive& ColourPanel();

// False under the classic theme (nothing drawn, nothing changed). Only the
// first drawing of a frame applies what is done in it; any other (a copy of
// the inspector) shows the same grade, greyed.
bool DrawColorPanelTab(const ColourPanelPlayer& player);
// Whether the drawing in `frame` applies, given the frame the panel last applied in.
bool ColorPanelOwnsApplying(int32_t applied_frame, int32_t frame);
// Once a frame after the picture is laid out: the armed picker's click on
// the picture, and the Before/After switch for the viewer.
void HandlePickerInViewer(const ColourPanelPlayer& player, bool viewer_hovered);
// With the colour picker tool over the picture: the values under the pointer.
void ShowPipetteReadout(const ColourPanelPlayer& player, bool viewer_hovered);

// Once a frame: saves the settings when a space edit's quiet time is over.
void TickColourPanelSave(const MainLoopState& state);

// Why a picker, or Auto, cannot be used now; empty when it can.
std::string CurrentPickerRefusal(const MainLoopState& state);
std::string CurrentAutoRefusal(const MainLoopState& state);
// Runs auto levels on the target's grade(s); the message becomes the notice.
bool RunAutoLevels(const MainLoopState& state);
// Arms picker `kind` (0 to 2), or disarms with -1; false with the refusal.
bool ArmPicker(const MainLoopState& state, int32_t kind, std::string& refusal);

// Copy Grade and Paste Grade by the target's rule (paste: A first).
void CopyGradeOfTarget(const MainLoopState& state);
void PasteGradeToTargets(const MainLoopState& state);

// "color_panel" of "status" and of the "color-panel" command, whole.
nlohmann::json ColorPanelStateJson(const MainLoopState& state);
// The same without what the last drawing laid out ("rects", the stack's
// groups and stages, the tabs and handles): "status" adds those from
// ColorPanelDrawnTexts.
nlohmann::json ColorPanelFiguresJson(const MainLoopState& state);
// What the last drawing laid out, as members of "color_panel" kept as text
// while the drawn rectangles, the stack's state and the folds stand. The
// views outlive the answer they are written into.
std::vector<JsonMemberText> ColorPanelDrawnTexts();
