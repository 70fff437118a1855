/*
 * Each frame the tab gathers playlist, grade, scopes and layout state into a model, has the view
 * draw it, and applies the returned output once the drawing is done. What must outlive a frame
 * sits in one main-thread object behind ColourPanel(), which the picker, the pipette, the delayed
 * save and the JSON reports also read or write. Grade writes go by the edit target (A, B or both),
 * and those made directly here also mark A as edited when A is among them. The frame number stored
 * by the applying drawing makes further drawings in that frame greyed copies and tells the reports
 * whether the stored rectangles are recent. Scopes results must be taken from the engine before
 * the model is built, because the model's callbacks point into them.
 */
#include "app/picture_colour/shown_picture_space.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/grade_target.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/picture_colour/cdl_rows.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/shared_state/view_segments.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/colour_panel/scopes_probe.h"
#include "app/colour_panel/scopes_window.h"
#include "app/picture_colour/input_space_choice.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/colour_panel/track_input_space_note.h"
#include "colour/builtin_colour_spaces.h"
#include "colour/grade_stage_texts.h"
#include "colour/ocio_config_loader.h"
#include "platform/main_thread.h"
#include "viewer/viewer_cube_lut.h"
#include "app/colour_panel/levels_histogram_backdrop.h"
#include "colour/colour_presets.h"
#include "colour/grade_mirror.h"
#include "colour/scopes/auto_levels.h"
#include "colour/scopes/level_pickers.h"
#include "colour/scopes/scope_geometry.h"
#include "media/gpu/read_frame_pixel.h"
#include "media/readers/picture_attributes_aspect.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "session/session_participants.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "ui/command_triggers.h"
#include "ui/fonts.h"
#include "ui/scopes/scope_plots.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "viewer/scopes_engine.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

using json = nlohmann::json;

namespace {

constexpr int32_t kResetAllGradingCommand = 48;
constexpr int32_t kClassicThemeId = 0;
constexpr int32_t kColourPickerTool = 6;

// Runs `change` on A's and/or B's live grade by the target's write rule, A first.
template <typename Change>
void WriteTargets(GradingTarget target, Change&& change) {
    ViewerDrawState& draw = MainViewerDrawState();
    // Each test rules out only the opposite single target, so kBoth passes both and `change` runs
    // twice. It must therefore not move from its captures or depend on being called once.
    if (target != GradingTarget::kB) {
        change(draw.grade_a);
        MarkTrackAGradeEdited();
    }
    if (target != GradingTarget::kA) change(draw.grade_b);
}

// The stored switch counts only at the complete interface level. At other levels the flag is left
// as it is but cuts nothing, so callers that care about the picture ask this and not the flag.
bool BeforeApplies() { return InterfaceLevel() == kInterfaceComplete && ColourPanel().before_after; }

// Held results can exist without samples, or from a pass that measured other scopes, hence three
// tests. held() is read only after held_present() has said yes.
bool HistogramMeasured() {
    const ScopesEngine& engine = TheScopesEngine();
    return engine.held_present() && engine.held().samples > 0 && (engine.held().mask & kScopeHistogramBit) != 0;
}

}  // namespace

// Worked out from the current state at each call, so the model, ArmPicker and the JSON report go
// by the same answer and none of them keeps a stale one.
std::string CurrentPickerRefusal(const MainLoopState& state) {
    return PickerRefusal({Playlist().size() > 0, GradeTargetOf(state), TrackBHasSource()});
}

// Besides the target, the answer depends on the before switch, the compare view and a measured
// histogram, all of which can change between frames. RunAutoLevels asks again before it writes.
std::string CurrentAutoRefusal(const MainLoopState& state) {
    return AutoLevelsRefusal(
        {GradeTargetOf(state), BeforeApplies(), state.ab_compare_on, state.ab_view, HistogramMeasured()});
}

namespace {

float ClipPercent(const ScopeResults& results, bool white) {
    // Before anything is counted the total is 0, and the share is given as 0 rather than divided
    // by it. Otherwise 50 clipped of 20000 gives 0.25; the count is a double so that integer
    // division cannot cut this to 0.
    if (results.clip.total == 0) return 0.0f;
    const double count = static_cast<double>(white ? results.clip.white : results.clip.black);
    return static_cast<float>(100.0 * count / static_cast<double>(results.clip.total));
}

// The main window's height in framebuffer lines: the box is taller on a tall window.
int32_t MainWindowLines() {
    // ImGui sizes are in its own units, so a window 900 high with a vertical framebuffer scale of
    // 2 gives 1800 lines.
    return static_cast<int32_t>(ImGui::GetMainViewport()->Size.y * ImGui::GetIO().DisplayFramebufferScale.y);
}

// The pipeline stack's part of the model: folds, the view switches, the
// LUT and, with an OpenColorIO configuration, the target track's input space.
void FillStackModel(ColorPanelModel& m, const MainLoopState& state) {
    m.sections_folded = InterfaceState().color_panel_folds;
    m.highlight_clipping = MainViewerViewSwitches().show_clipping;
    m.lut_on = MainViewerDrawState().view_lut_on;
    m.lut_name = MainViewerCubeLut().name;
    const OcioConfigState& ocio = TheOcioConfigState();
    m.ocio_loaded = ocio.loaded;
    // Without a configuration the remaining ocio members keep their defaults, so the view must
    // look at ocio_loaded first.
    if (!m.ocio_loaded) return;
    m.ocio_spaces = ocio.listing.colour_spaces;
    // With both tracks as target the panel shows A's input space; only a target of B alone shows
    // B's.
    const int32_t track = GradeTargetOf(state) == GradingTarget::kB ? 1 : 0;
    m.ocio_input_space = TrackInputColorSpace(track).name;
    m.ocio_input_note = TrackInputSpaceNote(track);
    // A track without a configuration space gets no summary; the name, though empty, and the note
    // are already in the model.
    if (m.ocio_input_space.empty()) return;
    const int32_t builtin = (track == 1 ? MainViewerDrawState().grade_b : MainViewerDrawState().grade_a).input_space;
    m.ocio_input_summary =
        InputStageLabel(m.ocio_input_space, !m.ocio_input_note.empty(), BuiltinInputSpaceNames(), builtin);
}

// The row on screen's name and CDL switch, read in place: a copy of the row would
// carry its thumbnails and drawings with it, every frame. Rows change only on
// the main thread, which draws the panel.
void FillRowModel(ColorPanelModel& m, int32_t row) {
    // With no row on screen, or a row past the end of the list, the name and the CDL flags keep
    // the model's defaults.
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    const PlaylistItem& item = std::as_const(Playlist()).at(static_cast<uint64_t>(row));
    m.row_name = item.display_name;
    m.shot_cdl_present = item.cdl->present;
    m.shot_cdl_on = item.cdl->present && item.cdl->on;
}

// The callbacks put into the model hold raw pointers to the scopes results, the reference grade,
// the loop state and the session. The model is therefore good only for the drawing it was built
// for and must not be kept across frames or past the engine's next TakeResults.
ColorPanelModel ModelOf(const ColourPanelPlayer& player, float panel_height) {
    const MainLoopState& state = player.state;
    ColourPanelLive& live = ColourPanel();
    ColorPanelModel m;
    // The curves callback below divides by this scale, so a zero or negative value is replaced by
    // 1.
    m.ui_scale = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    m.small_font = UiFontPlain();
    m.tooltip_overrides = GradeShortcutTexts();
    m.has_rows = Playlist().size() > 0;
    m.seat_drives =
        LocalSeatDrives(player.session.session_active, player.session.participants, player.session.local.sender_id);
    FillRowModel(m, CurrentRowOnScreen());
    m.cdl_note = DrawCdlSection();
    m.colour_status = OcioStatusLine();
    m.grade = ReferenceGrade(state);
    m.target = static_cast<int32_t>(GradeTargetOf(state));
    m.b_has_source = TrackBHasSource();
    m.before_shown = live.before_after;
    m.grade_copied = live.clipboard.full;
    m.channel_a = MainViewerDrawState().grade_a.mask;
    // Without a source on B its mask is given as A's, so the two channel values cannot differ in
    // the model.
    m.channel_b = TrackBHasSource() ? MainViewerDrawState().grade_b.mask : m.channel_a;
    m.picker = live.picker;
    m.par_index = PixelAspectMode();
    m.custom_par = CustomPixelAspect();
    m.picker_refusal = CurrentPickerRefusal(state);
    m.auto_refusal = CurrentAutoRefusal(state);
    m.notice = live.notice;
    m.presets_loading = !ColorPresetsReady();
    m.preset_names = ColorPresetNames();
    const ScopesEngine& engine = TheScopesEngine();
    // Null while the engine holds nothing. Results with 0 samples still give a pointer, so
    // scope_results tests both conditions while the clip percentages need only the pointer.
    const ScopeResults* results = engine.held_present() ? &engine.held() : nullptr;
    m.scope_index = InterfaceState().scopes.kind;
    m.scope_results = results != nullptr && results->samples > 0;
    if (results != nullptr) {
        m.clipped_blacks_pct = ClipPercent(*results, false);
        m.clipped_whites_pct = ClipPercent(*results, true);
    }
    const float scale = m.ui_scale;
    // Everything is captured by value because the callback runs after this function has returned.
    // `results` may be null here and is handed on as such to both the plot and the probe.
    m.draw_scope = [results, scale](ImDrawList* list, const ScopeRect& box, int32_t kind) {
        ScopesViewParams params;
        params.scale = scale;
        params.label_font = UiFontPlain();
        params.footer_font = UiFontPlain();
        params.kind = kind;
        params.results = results;
        DrawScopePlot(list, box, results, kind, params, 8.0f * scale);
        UpdateProbeHost(kProbeHostPanel, list, box, kind, results, scale);
    };
    m.scope_ui = true;
    // The backdrop needs measured luma bins; without them the callback is left unset and the
    // levels are drawn with no histogram behind them.
    if (results != nullptr && results->samples > 0 && !results->histogram.luma.empty()) {
        // The address is that of the live grade, not of a copy, so the histogram is drawn with the
        // values the grade has at that moment.
        const GradingParams* reference = &ReferenceGrade(state);
        const int32_t frame = state.current_frame;
        m.draw_levels_histogram = [results, reference, frame](ImDrawList* list, const ScopeRect& box) {
            DrawLevelsHistogram(list, box, results, *reference, frame);
        };
    }
    const MainLoopState* host = &player.state;
    const SessionState* session = &player.session;
    m.draw_curves_editor = [host, session, scale](float width) {
        // The width comes in scaled pixels and is brought back to unscaled units, less a margin;
        // the height keeps the 260 to 394 proportion. At scale 2 a width of 812 gives 406 - 12 =
        // 394, and so a height of 260.
        const float plot = width / scale - 12.0f;
        DrawCurvesPanel(*host, *session, ColourEditors().curves_tab, plot, plot * 260.0f / 394.0f, false);
    };
    m.draw_hue_ranges_editor = [host, session](float width) {
        DrawHueRangesPanel(*host, *session, ColourEditors().hue_tab, width, false, false);
    };
    FillStackModel(m, state);
    // The fold follows from the stored block together with whether the scopes window is open, and
    // the height is fitted to this panel and window, so both are worked out again for each
    // drawing.
    const ColorPanelScopesState block = LoadColorPanelScopes();
    m.scopes_folded = ScopesBlockFolded(block, InterfaceState().scopes.open);
    m.scope_height = ScopesBlockHeightPixels(block.height, scale, panel_height, MainWindowLines());
    // The view writes where a drag began through this pointer. It has to lead to the lasting
    // state, since the model is rebuilt each frame and would lose the value in mid-drag.
    m.scope_drag_start = &live.scope_drag_start;
    return m;
}

void SaveSettings(const MainLoopState& state) { SaveSessionConfig(state.current_frame); }

void ApplyScopeBlock(const ColorPanelOutput& out, const MainLoopState& state, float panel_height) {
    ColourPanelLive& live = ColourPanel();
    const float scale = state.ui_scale > 0.0f ? state.ui_scale : 1.0f;
    // Loads and stores the block on every call, so two actions in one frame build on each other
    // instead of the second overwriting the first.
    const auto run = [&](ScopesBlockAction action, float height) {
        const ScopesBlockChange change = ApplyScopesBlockAction(
            action, LoadColorPanelScopes(), InterfaceState().scopes.open, height, scale, panel_height);
        StoreColorPanelScopes(change.block);
        InterfaceState().scopes.open = change.window_open;
        if (change.saves > 0) SaveSettings(state);
    };
    // Saves only on a real change of scope, so a view that reports the current index again causes
    // no write.
    if (out.scope_index >= 0 && out.scope_index != InterfaceState().scopes.kind) {
        InterfaceState().scopes.kind = out.scope_index;
        SaveSettings(state);
    }
    // A drag moves the block on every frame it lasts and leaves a mark.
    if (out.scope_height_drag) {
        run(ScopesBlockAction::kDrag, out.scope_height_new);
        live.scope_drag_marked = true;
    }
    // The mark turns a whole drag into one closing save, made in the first applying drawing that
    // no longer reports dragging.
    if (live.scope_drag_marked && !out.scope_height_dragging) {
        live.scope_drag_marked = false;
        SaveSettings(state);
    }
    if (out.scope_height_default) run(ScopesBlockAction::kDoubleClick, 0.0f);
    if (out.scope_fold_pressed) run(ScopesBlockAction::kFold, 0.0f);
    if (out.scope_window_pressed) run(ScopesBlockAction::kOpenInWindow, 0.0f);
    // These figures describe the drawing just made: the plot height is taken from its rectangle,
    // before a fold or drag applied above can show on screen.
    ScopesBlockMetrics metrics;
    metrics.frame = ScopesInterfaceFrame();
    metrics.window_lines =
        static_cast<int32_t>(ImGui::GetMainViewport()->Size.y * ImGui::GetIO().DisplayFramebufferScale.y);
    metrics.panel_height = panel_height;
    metrics.plot_height = out.scope_plot.y1 - out.scope_plot.y0;
    NoteScopesBlockDrawn(metrics);
}

void ApplyPixelAspect(const ColorPanelOutput& out) {
    // The custom ratio is stored before the mode, so when both arrive from one drawing the mode
    // choice comes last. Mode indices outside 0 to 5 are ignored.
    if (out.custom_par_changed) SetCustomPixelAspect(out.custom_par);
    if (out.par_index >= 0 && out.par_index <= 5) SetPixelAspectMode(out.par_index);
}

void ApplyChannel(const ColorPanelOutput& out, const MainLoopState& state) {
    // A negative channel means the panel asked for nothing. Otherwise the track follows the
    // compare view and the edit target together, not GradeTargetOf alone.
    if (out.channel < 0) return;
    SetChannelForTracks(ChannelMenuTrack(state.ab_compare_on, state.ab_view, state.edit_target) == 1, out.channel,
                        out.channel_alt);
}

// A configuration space picked in the panel goes to each track the grade
// edits: A's row on screen, and B's clip when B shows one.
void ChooseConfigSpaceForTargets(const MainLoopState& state, int32_t position) {
    const GradingTarget target = GradeTargetOf(state);
    if (target != GradingTarget::kB) SetTrackInputColorSpace(0, position, true);
    if (target != GradingTarget::kA && TrackBHasSource()) SetTrackInputColorSpace(1, position, true);
}

void ApplyStages(const ColorPanelOutput& out, MainLoopState& state) {
    // Read once at the top, so the edits and the curve and hue range resets below go to the target
    // the panel was drawn with, even if the same output also switches the target further down.
    const GradingTarget target = GradeTargetOf(state);
    ViewerDrawState& draw = MainViewerDrawState();
    if (!out.edits.empty()) {
        // The whole batch is applied to A and then again to B when both are targets, so the two
        // receive the same edits in the same order.
        WriteTargets(target, [&](GradingParams& grade) { ApplyGradeParamEdits(grade, out.edits); });
        for (const GradeParamEdit& edit : out.edits) {
            if (edit.id == kParamInputSpace) MarkTrackSpaceUserSet(state.edit_target == 1 ? 1 : 0);
            // Each space edit restarts the wait: one at 10.0 s is due at 10.5 s, and another at
            // 10.3 s moves that to 10.8 s. Other parameter edits ask for no settings save here.
            if (edit.id == kParamDisplaySpace || edit.id == kParamInputSpace)
                ColourPanel().space_save.Ask(ImGui::GetTime());
        }
    }
    if (out.reset_grade) PressCommand(kResetAllGradingCommand);
    if (out.stage_eye >= 0) FlipGradeStage(state, out.stage_eye);
    // Only stages 7 (curves) and 6 (hue ranges) are reset in this block, by putting back a
    // default-built value; other numbers fall through without effect.
    if (out.stage_reset == 7 || out.stage_reset == 6) {
        const bool curves = out.stage_reset == 7;
        WriteTargets(target, [curves](GradingParams& grade) {
            if (curves) grade.curves = GradeCurves{};
            else
                grade.ranges = HueRanges{};
        });
    }
    // One bit per section: with folds at binary 0001, toggling section 2 gives 0101 and toggling
    // it again gives 0001. The range check also keeps the shift count valid.
    if (out.section_fold_toggled >= 0 && out.section_fold_toggled <= 3) {
        InterfaceState().color_panel_folds ^= 1u << out.section_fold_toggled;
        SaveSettings(state);
    }
    // Three-way value: negative asks for nothing, 1 switches on, and 0 or another positive number
    // switches off. The LUT switch below reads the same way.
    if (out.highlight_clipping >= 0) MainViewerViewSwitches().show_clipping = out.highlight_clipping == 1;
    if (out.lut_on >= 0) draw.view_lut_on = out.lut_on == 1;
    // The request comes first so that the call after it has something to act on in this same pass.
    if (out.load_lut) {
        RequestCubeLutLoad();
        LoadCubeLutIfAsked();
    }
    if (out.ocio_input_choice >= 0) ChooseConfigSpaceForTargets(state, out.ocio_input_choice);
    // Comes after the stage edits and before copy and paste. Those two look the target up for
    // themselves, so with a switch in the same output they already act on the newly chosen track.
    if (out.target_choice >= 0) ChooseEditTrack(state, out.target_choice, TrackBHasSource());
    if (out.toggle_before_after) ColourPanel().before_after = !ColourPanel().before_after;
    // Copy runs before paste, so if one output asked for both, the paste would use the grade just
    // copied.
    if (out.copy_grade) CopyGradeOfTarget(state);
    if (out.paste_grade) PasteGradeToTargets(state);
    if (out.apply_preset >= 0) ApplyColorPresetByName(state, out.apply_preset, ColourPanel().notice);
    if (out.save_preset) OpenSavePresetDialog();
    if (out.import_presets) ImportColorPresetsFromDialog();
    if (out.export_presets) ExportColorPresetsFromDialog();
}

void ApplyOutput(const ColorPanelOutput& out, const ColourPanelPlayer& player, float panel_height) {
    MainLoopState& state = player.state;
    // Stages go first because they can switch the edit target, and the channel, picker and auto
    // levels steps below each read the target anew from the state.
    ApplyStages(out, state);
    ApplyChannel(out, state);
    ApplyPixelAspect(out);
    ApplyScopeBlock(out, state, panel_height);
    // Pressing the armed picker disarms it: with 1 armed, a press on 1 sends -1 and a press on 2
    // arms 2. The refusal text is dropped here, since the model already carries it to the view.
    if (out.picker >= 0) {
        std::string refusal;
        ArmPicker(state, ColourPanel().picker == out.picker ? -1 : out.picker, refusal);
    }
    if (out.auto_levels) RunAutoLevels(state);
    if (out.toggle_shot_cdl) ToggleRowCdl();
}

json RectJson(const ScopeRect& r) {
    // Left, top, right, bottom, each rounded to the nearest whole number with halves away from
    // zero, so 10.5 is written as 11.
    return json::array({std::lround(r.x0), std::lround(r.y0), std::lround(r.x1), std::lround(r.y1)});
}

}  // namespace

void CopyGradeOfTarget(const MainLoopState& state) { CopyGrade(ReferenceGrade(state), ColourPanel().clipboard); }

void PasteGradeToTargets(const MainLoopState& state) {
    // An empty clipboard must stop here: going on would mark A as edited although nothing had been
    // copied.
    if (!ColourPanel().clipboard.full) return;
    WriteTargets(GradeTargetOf(state), [](GradingParams& grade) { PasteGrade(ColourPanel().clipboard, grade); });
}

ColourPanelLive& ColourPanel() {
    // Built on the first call and kept until the program ends, so a reference or an inner pointer
    // such as scope_drag_start stays valid between frames.
    static ColourPanelLive live;
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

bool ArmPicker(const MainLoopState& state, int32_t kind, std::string& refusal) {
    // Disarming works even when a picker would be refused, and it leaves `refusal` as the caller
    // passed it.
    if (kind < 0) {
        ColourPanel().picker = -1;
        return true;
    }
    refusal = CurrentPickerRefusal(state);
    // A kind above 2 also returns false, but with an empty refusal, so callers must go by the
    // returned value and not by the text. On failure a picker armed earlier stays armed.
    if (!refusal.empty() || kind > 2) return false;
    ColourPanel().picker = kind;
    return true;
}

// False covers two cases: Auto was refused, with the reason as the notice, or it ran and changed
// nothing.
bool RunAutoLevels(const MainLoopState& state) {
    ColourPanelLive& live = ColourPanel();
    if (const std::string refusal = CurrentAutoRefusal(state); !refusal.empty()) {
        live.notice = refusal;
        return false;
    }
    const GradingTarget target = GradeTargetOf(state);
    ViewerDrawState& draw = MainViewerDrawState();
    const AutoLevelsTarget which = target == GradingTarget::kB      ? AutoLevelsTarget::kB
                                   : target == GradingTarget::kBoth ? AutoLevelsTarget::kBoth
                                                                    : AutoLevelsTarget::kA;
    // Both grades are handed over and `which` says which of them to write. The edited mark for A
    // depends on an actual change, so a run without effect does not count as an edit.
    const bool changed = ApplyAutoLevels(&TheScopesEngine().held(), which, draw.grade_a, draw.grade_b, live.notice);
    if (changed && target != GradingTarget::kB) MarkTrackAGradeEdited();
    return changed;
}

namespace {

bool SameLayout(const ColorPanelOutput& a, const ColorPanelOutput& b) {
    // Compares the parts of the output that the drawn JSON members are written from. If
    // PanelDrawnJson comes to read another part, it must be compared here too, or the text kept in
    // ColorPanelDrawnTexts goes stale unnoticed.
    return a.rectangles == b.rectangles && a.stage_open == b.stage_open && a.section_summary == b.section_summary &&
           a.section_modified == b.section_modified;
}

// A copy shows the grade as it is, greyed, without its scope: the probe
// and the scope block follow the panel that applies.
void DrawColorPanelView(const ColourPanelPlayer& player, float panel_height) {
    ColorPanelModel model = ModelOf(player, panel_height);
    // The model is built as for the real panel and then stripped of the callbacks that would move
    // the probe or open an editor twice in one frame.
    model.draw_scope = nullptr;
    model.draw_curves_editor = nullptr;
    model.draw_hue_ranges_editor = nullptr;
    model.scopes_folded = true;
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped("Grading applies in the first Inspector & Tools shown; this one follows it.");
    ImGui::PopStyleColor();
    ImGui::BeginDisabled();
    // This output is dropped, and neither last_output nor last_frame is touched, so the reports go
    // on describing the drawing that applied.
    ColorPanelOutput ignored;
    DrawColorPanel(ignored, model);
    ImGui::EndDisabled();
}

}  // namespace

bool DrawColorPanelTab(const ColourPanelPlayer& player) {
    // Returns before anything is taken or stored, so under the classic theme last_frame stays old
    // and the reports soon say the panel is not drawn.
    if (ActiveThemeId() == kClassicThemeId) return false;
    MainLoopState& state = player.state;
    // When B has lost its source the target falls back to A before the model is gathered, so
    // neither the panel nor an edit made in it is aimed at an empty track.
    if (!TrackBHasSource() && GradeTargetOf(state) != GradingTarget::kA) ChooseEditTrack(state, 0, false);
    ScopesEngine& engine = TheScopesEngine();
    // New results must be taken, and those of an emptied playlist cleared, before ModelOf stores
    // pointers to them; doing it later would change the results under the callbacks.
    engine.TakeResults();
    if (Playlist().size() == 0) engine.ClearHeldResults();
    const float panel_height = ImGui::GetWindowHeight();
    ColourPanelLive& live = ColourPanel();
    // The first drawing of a frame owns the panel; later ones are its copies.
    if (!ColorPanelOwnsApplying(live.last_frame, ImGui::GetFrameCount())) {
        DrawColorPanelView(player, panel_height);
        return true;
    }
    // The model is const from here on and the output is applied only after the drawing, so all
    // parts of the panel show one and the same state within a frame.
    const ColorPanelModel model = ModelOf(player, panel_height);
    ColorPanelOutput out;
    DrawColorPanel(out, model);
    // Must come before last_output is overwritten, or the comparison would be of the output with
    // itself and the revision would never move.
    if (!SameLayout(out, live.last_output)) ++live.layout_revision;
    live.last_output = out;
    // From here on a further drawing in this frame finds its own frame number and becomes a copy.
    live.last_frame = ImGui::GetFrameCount();
    const ImVec2 corner = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    live.body = {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
    ApplyOutput(out, player, panel_height);
    return true;
}

void TickColourPanelSave(const MainLoopState& state) {
    // Works apart from the drawing, so a waiting save still goes out if the tab has been closed or
    // hidden meanwhile.
    if (ColourPanel().space_save.TakeDue(ImGui::GetTime())) SaveSettings(state);
}

// With 120 as the last applied frame, the first drawing in 121 applies and stores 121; a second
// one in 121 then gets false. The starting value of -1000 lets the very first drawing through.
bool ColorPanelOwnsApplying(int32_t applied_frame, int32_t frame) { return applied_frame != frame; }

// While the grade is cut, the picture says so at its top-right corner.
void DrawBeforeBadge(const PictureRect& p, float scale) {
    static constexpr const char* kText = "Before: grade off";
    const ImVec2 text = ImGui::CalcTextSize(kText);
    // The box is laid out from its right edge, so a longer text grows to the left. With the
    // picture's edge at 1000, scale 1 and a text 120 wide, it spans 852 to 988 and the text starts
    // at 860.
    const float right = p.x + p.width - 12.0f * scale, top = p.y + 12.0f * scale;
    const ImVec2 min(right - text.x - 16.0f * scale, top), max(right, top + text.y + 8.0f * scale);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, ThemeColorU32(kThemeAccent), 4.0f * scale);
    list->AddRect(min, max, ThemeColorU32(kThemeBorder), 4.0f * scale, 0, 1.0f);
    list->AddText(ImVec2(min.x + 8.0f * scale, min.y + 4.0f * scale), ThemeColorU32(kThemeTextOnAccent), kText);
    ColourPanel().before_badge = {min.x, min.y, max.x, max.y};
    // The rectangle is not cleared when the badge goes away; the report compares this frame number
    // to tell whether it still holds.
    ColourPanel().before_badge_frame = ImGui::GetFrameCount();
}

void HandlePickerInViewer(const ColourPanelPlayer& player, bool viewer_hovered) {
    // Set before the early returns, so the viewer follows the Before switch also when no picker is
    // armed or the pointer is elsewhere.
    MainViewerViewSwitches().show_before = BeforeApplies();
    ColourPanelLive& live = ColourPanel();
    const PictureRect& p = player.state.picture_rect;
    if (MainViewerViewSwitches().show_before && p.width > 1.0f && p.height > 1.0f)
        DrawBeforeBadge(p, player.state.ui_scale > 0.0f ? player.state.ui_scale : 1.0f);
    // The size test also protects the divisions below from a picture that has not been laid out
    // yet.
    if (live.picker < 0 || p.width <= 1.0f || p.height <= 1.0f || !viewer_hovered) return;
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // `false` turns off key-repeat style clicks, so holding the button down counts as one pick.
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Turns the pointer into a share of the picture: at x 300 over a picture that starts at 100
    // and is 800 wide, u is 0.25. With a horizontal flip this becomes 0.75, so the pixel read is
    // the one seen under the pointer.
    float u = (mouse.x - p.x) / p.width, v = (mouse.y - p.y) / p.height;
    const ViewerDrawState& draw = MainViewerDrawState();
    if (draw.flip_horizontal) u = 1.0f - u;
    if (draw.flip_vertical) v = 1.0f - v;
    const GradingTarget target = GradeTargetOf(player.state);
    // With both tracks as target the pixel comes from A's picture, and the correction found from
    // it goes to both grades.
    const FrameDataPtr& frame =
        target == GradingTarget::kB ? player.shown.choice.picture_b : player.shown.choice.picture_a;
    float rgb[3];
    if (ReadFramePixel(frame, u, v, rgb, PixelReadMode::kGradePicker)) {
        ViewerDrawState& live_draw = MainViewerDrawState();
        if (ApplyLevelPicker(live.picker, rgb, target, live_draw.grade_a, live_draw.grade_b, live.notice) &&
            target != GradingTarget::kB)
            MarkTrackAGradeEdited();
    } else {
        live.notice = "The picker cannot read this picture";
    }
    // One click uses the picker up, whether or not the pixel could be read or the grade changed;
    // the user has to arm it again.
    live.picker = -1;
}

void ShowPipetteReadout(const ColourPanelPlayer& player, bool viewer_hovered) {
    ColourPanelLive& live = ColourPanel();
    // Cleared first, so each early return below leaves the report saying that nothing is shown.
    // The last text and values stay in place beside it.
    live.pipette_shown = false;
    const PictureRect& p = player.state.picture_rect;
    if (player.state.paint_tool != kColourPickerTool || !viewer_hovered || p.width <= 0.0f || p.height <= 0.0f) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    float u = (mouse.x - p.x) / p.width, v = (mouse.y - p.y) / p.height;
    // The pointer can be over the viewer but beside the picture; positions exactly on the edges
    // still count as inside.
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return;
    const ViewerDrawState& draw = MainViewerDrawState();
    if (draw.flip_horizontal) u = 1.0f - u;
    if (draw.flip_vertical) v = 1.0f - v;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // Reads A's picture whatever the edit target is. The values start at zero, so the luma and the
    // report have defined numbers even when the read fails, and PipetteText is told of that
    // through `read`.
    const bool read = ReadFramePixel(player.shown.choice.picture_a, u, v, rgb, PixelReadMode::kPipette);
    const float scale = player.shown.shown_scale_a > 0.0f ? player.shown.shown_scale_a : 1.0f;
    const std::string text = PipetteText(rgb[0], rgb[1], rgb[2], scale, read);
    if (text.empty()) return;
    live.pipette_shown = true;
    live.pipette_text = text;
    std::copy_n(rgb, 3, live.pipette_rgb);
    live.pipette_scale = scale;
    // Luma with the Rec. 709 weights chooses the plate: pure green gives 0.7152 and counts as
    // light, pure red gives 0.2126 and counts as dark. A light reading gets the text colour as
    // plate and the dark background colour as lettering.
    const bool light = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2] > 0.5f;
    const float s = player.state.ui_scale > 0.0f ? player.state.ui_scale : 1.0f;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 at(mouse.x + std::round(16.0f * s), mouse.y + std::round(16.0f * s));
    const float pad = std::round(6.0f * s);
    // The foreground list is drawn over all windows, so the readout is not clipped at the viewer's
    // edge.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(at.x - pad, at.y - pad), ImVec2(at.x + size.x + pad, at.y + size.y + pad),
                        light ? ThemeColor(kThemeText, 230) : ThemeColor(kThemeDeepestBackground, 230), 4.0f * s);
    list->AddText(at, light ? ThemeColor(kThemeDeepestBackground, 255) : ThemeColor(kThemeText, 255), text.c_str());
}

namespace {

using NamedRects = std::vector<std::pair<std::string, ScopeRect>>;

json RectOrNull(const NamedRects& rects, const std::string& name) {
    // The first rectangle of that name wins. A name the last drawing did not record gives null,
    // which is how a control that was not drawn shows in the report.
    for (const auto& [item, rect] : rects)
        if (item == name) return RectJson(rect);
    return nullptr;
}

// What the drawn members are written from: whether the panel was drawn
// lately, the layout of its last drawing and the sections' folds.
struct PanelDrawnKey {
    bool drawn = false;
    uint32_t folds = 0;
    uint64_t layout = 0;
    bool operator==(const PanelDrawnKey&) const = default;
};

PanelDrawnKey PanelDrawnKeyNow() {
    const ColourPanelLive& live = ColourPanel();
    // A report may be asked for before the tab has had its turn in the current frame, so the
    // previous frame still counts: at frame 500 a last drawing in 499 is drawn, one in 498 is not.
    return {live.last_frame >= ImGui::GetFrameCount() - 1, InterfaceState().color_panel_folds, live.layout_revision};
}

// The stack as drawn: each stage row's rectangles and open state, each
// section's heading, fold, dot and summary.
void AddStackJson(json& report, const PanelDrawnKey& key, const ColorPanelOutput& output) {
    const NamedRects& out = output.rectangles;
    // When the panel is not drawn each member is still written, with null, false or a placeholder,
    // so readers find the same shape. The folds come from the settings and are reported either
    // way.
    const bool drawn = key.drawn;
    json folded = json::array(), groups = json::object(), stages = json::object();
    for (const PipelineSection& section : PipelineSections()) {
        // A section with a negative index has no fold bit or array slot; skipping it keeps the
        // shift and the indexing below in range.
        if (section.index < 0) continue;
        const size_t k = static_cast<size_t>(section.index);
        const bool is_folded = (key.folds & (1u << section.index)) != 0;
        if (is_folded) folded.push_back(section.key);
        groups[section.key] = {{"heading", drawn ? RectOrNull(out, std::string("group_") + section.key) : json()},
                               {"folded", is_folded},
                               {"dot", drawn && output.section_modified[k]},
                               {"summary", drawn ? output.section_summary[k] : std::string("\xE2\x80\x94")}};
    }
    for (const StageRow& row : StageRowTable()) {
        // These names must match those the view records its rectangles under; a mismatch raises no
        // error and only gives null.
        const std::string base = std::string("stage_") + row.key + "_";
        stages[row.key] = {{"row", drawn ? RectOrNull(out, base + "row") : json()},
                           {"eye", drawn ? RectOrNull(out, base + "eye") : json()},
                           {"reset", drawn ? RectOrNull(out, base + "reset") : json()},
                           {"open", drawn && output.stage_open[static_cast<size_t>(row.stage)]}};
    }
    report["groups_folded"] = std::move(folded);
    report["groups"] = std::move(groups);
    report["stages"] = std::move(stages);
    for (const char* name : {"stack", "footer", "pipeline"}) report[name] = drawn ? RectOrNull(out, name) : json();
}

// Rectangles that belong together (tabs, handles) as one ordered array.
json RectArray(const NamedRects& out, bool drawn, std::initializer_list<const char*> names) {
    json list = json::array();
    // A control that was not drawn keeps its place as null, so a position means the same control
    // each time: the third scope tab is the waveform one whether drawn or not.
    for (const char* name : names) list.push_back(drawn ? RectOrNull(out, name) : json());
    return list;
}

// The members written from the panel's last drawing, as `key` names it.
json PanelDrawnJson(const PanelDrawnKey& key) {
    // The key carries only a revision number, while the content comes from the live output. The
    // key must therefore be taken just before the call, as both callers do.
    const ColorPanelOutput& output = ColourPanel().last_output;
    const NamedRects& out = output.rectangles;
    json drawn = json::object();
    json rects = json::object();
    if (key.drawn)
        for (const auto& [name, rect] : out) rects[name] = RectJson(rect);
    drawn["rects"] = std::move(rects);
    AddStackJson(drawn, key, output);
    drawn["scope_tabs"] = RectArray(
        out, key.drawn, {"scope_tab_histogram", "scope_tab_parade", "scope_tab_waveform", "scope_tab_vectorscope"});
    drawn["levels_handles"] = RectArray(out, key.drawn, {"handle_black", "handle_grey", "handle_white"});
    return drawn;
}

}  // namespace

json ColorPanelFiguresJson(const MainLoopState& state) {
    const ColourPanelLive& live = ColourPanel();
    const bool drawn = live.last_frame >= ImGui::GetFrameCount() - 1;
    const GradingParams& grade = ReferenceGrade(state);
    // "preview" marks a reading from a picture shown at reduced scale: 0.5 gives true and 1.0
    // false, and the limit just under 1 keeps a rounding error from counting as reduced.
    json pipette = {{"shown", live.pipette_shown},
                    {"text", live.pipette_text},
                    {"rgb", json::array({live.pipette_rgb[0], live.pipette_rgb[1], live.pipette_rgb[2]})},
                    {"read_scale", live.pipette_scale},
                    {"preview", live.pipette_scale > 0.0f && live.pipette_scale < 0.999999f}};
    // Members that describe the last drawing turn null, empty or 0 once it is no longer recent;
    // the remaining ones are read from the live state at each call.
    return {
        {"drawn", drawn},
        {"inspector_shown", live.inspector_shown},
        {"target", GradingTargetName(GradeTargetOf(state))},
        {"before_after", live.before_after},
        {"picker", PickerToJson(live.picker)},
        {"pick_why", CurrentPickerRefusal(state)},
        {"auto_why", CurrentAutoRefusal(state)},
        {"notice", live.notice},
        {"cdl_note", DrawCdlSection()},
        {"tooltip", drawn ? live.last_output.tooltip : std::string()},
        {"options_lines", drawn ? live.last_output.header_lines : 0},
        {"grade_copied", live.clipboard.full},
        {"presets", ColorPresetNames()},
        {"presets_folder", ColorPresetsFolderPath()},
        {"save_preset_open", SavePresetDialogOpen()},
        {"curves", CurvesWindowStateJson()},
        {"hue_ranges", HueRangesWindowStateJson()},
        {"levels",
         {{"in_black", grade.in_black},
          {"in_white", grade.in_white},
          {"in_gamma", grade.in_gamma},
          {"stage_on", (grade.stages_off & kStageLevels) == 0}}},
        {"rgb_gain", json::array({grade.rgb[0], grade.rgb[1], grade.rgb[2]})},
        {"exposure", grade.exposure},
        {"body", drawn ? RectJson(live.body) : json()},
        {"before_badge", live.before_badge_frame >= ImGui::GetFrameCount() - 1 ? RectJson(live.before_badge) : json()},
        {"pipette", pipette},
        {"highlight_clipping", MainViewerViewSwitches().show_clipping},
        {"scope_folded", ScopesBlockFolded(LoadColorPanelScopes(), InterfaceState().scopes.open)}};
}

json ColorPanelStateJson(const MainLoopState& state) {
    json report = ColorPanelFiguresJson(state);
    // update() replaces members of the same name. The two sets share none, and a member added to
    // either has to keep it so.
    report.update(PanelDrawnJson(PanelDrawnKeyNow()));
    return report;
}

std::vector<JsonMemberText> ColorPanelDrawnTexts() {
    // Static because the returned views point into the kept text. A change that moves neither the
    // drawn flag, the folds nor layout_revision does not show in the key, and so does not reach
    // this text.
    static KeptJsonMembers<PanelDrawnKey> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const PanelDrawnKey key = PanelDrawnKeyNow();
    return kept.For("color_panel", key, [&key] { return PanelDrawnJson(key); });
}
