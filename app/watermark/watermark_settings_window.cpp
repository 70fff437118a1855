/*
 * Keeps one record for the window across frames: opening it only sets flags there, and the
 * per-frame draw turns them into a window. A draw copies the live preference values, lets the
 * controls edit the copy, and applies and saves it when a control reports a change or the copy
 * differs. An image chosen in the file picker comes back through the same record and is taken up
 * by a later draw. The JSON report reads the rectangles that the last shown frame left behind.
 */
#include "app/watermark/watermark_settings_window.h"

#include <cmath>
#include <map>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/preference_values/preference_values_live.h"
#include "app/preference_values/watermark_image_pick.h"
#include "app/preferences/preferences_window.h"
#include "platform/main_thread.h"
#include "review/notes/item_rect_json.h"
#include "settings/session_config.h"
#include "ui/preferences/preferences_window.h"
#include "ui/preferences/viewer_watermark_controls.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

struct WatermarkSettingsRun {
    bool open = false;
    bool appearing = false;
    ViewerWatermarkControlsState controls;
    std::string picked_image;
    // Starts far below zero so that a window never shown reads as closed: at frame 5 the distance
    // is 1005, over the report's limit of 2.
    int frame = -1000;
    ItemRect window;
    std::map<std::string, ItemRect> drawn;
};

WatermarkSettingsRun& SettingsRun() {
    static WatermarkSettingsRun run;
    DOVRANE_MAIN_THREAD_STATIC(run);
    return run;
}

}  // namespace

void OpenWatermarkSettingsWindow() {
    WatermarkSettingsRun& run = SettingsRun();
    run.appearing = !run.open;
    run.open = true;
}

void DrawWatermarkSettingsWindow(const MainLoopState& state, const ClipFacts& clip,
                                 const DisplayedFramesState& displayed, RAMCache* ram_cache) {
    WatermarkSettingsRun& run = SettingsRun();
    if (!run.open) return;
    const PreferencesModel model = BuildPreferencesModel(state, clip, displayed, ram_cache);
    // A scale of zero or less would collapse the sizes below, so it counts as 1.
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    if (run.appearing) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
                                ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowFocus();
        run.appearing = false;
    }
    // The width stays between 440 and 640 at scale 1, or 660 and 960 at scale 1.5; the height
    // follows the content.
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::round(440 * s), 0), ImVec2(std::round(640 * s), 1e6f));
    run.drawn.clear();
    if (!ImGui::Begin(
            "Watermark Settings", &run.open,
            ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        // ImGui wants End for every Begin, even one that returned false.
        ImGui::End();
        return;
    }
    // An auto-sized window spends the frame it opens hidden, measuring itself,
    // and is centred only on the next: what it lays out then is not where it
    // will be, so it is reported open from the frame it shows.
    const bool shown = !ImGui::GetCurrentWindowRead()->Hidden;
    if (shown) run.frame = ImGui::GetFrameCount();
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    run.window = ItemRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y, true};
    PreferenceValues values = CapturePreferenceValues();
    const PreferenceValues before = values;
    // Runs before the controls are drawn, so that they already start from what it puts into the
    // values.
    bool changed = TakeWatermarkImagePath(run.picked_image, values);
    ViewerWatermarkControlsContext context{
        run.controls, s, [&run](const char* label) { run.drawn[StripImGuiId(label)] = LastItemRect(); }};
    ViewerWatermarkControlsActions actions;
    ImGui::PushItemWidth(std::round(230 * s));
    // The |= does not short-circuit: the controls are drawn even when a picked image has already
    // set the flag.
    changed |= DrawViewerWatermarkPreferences(values, context, actions, false);
    ImGui::PopItemWidth();
    if (!shown) run.drawn.clear();
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        run.open = false;
    ImGui::End();
    // The callback looks the record up itself and captures nothing of this call, so it may run
    // after the function has returned.
    if (actions.browse_logo) BrowseWatermarkImage([](const std::string& path) { SettingsRun().picked_image = path; });
    if (!changed && values == before) return;
    PreferenceApplyTargets targets;
    targets.ram_cache = ram_cache;
    targets.playhead = state.current_frame;
    ApplyPreferenceValues(before, values, targets);
    SaveSessionConfig(state.current_frame);
}

nlohmann::json WatermarkSettingsWindowJson() {
    const WatermarkSettingsRun& run = SettingsRun();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    // A frame or two without a draw is tolerated: a window last shown at frame 100 is open through
    // 102 and closed at 103.
    if (!run.open || frame - run.frame > 2) return {{"open", false}};
    nlohmann::json controls = nlohmann::json::object();
    for (const auto& [label, rect] : run.drawn) controls[label] = ItemRectJson(rect);
    return {{"open", true}, {"window", ItemRectJson(run.window)}, {"controls", controls}};
}
