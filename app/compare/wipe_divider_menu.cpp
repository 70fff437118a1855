/*
 * Builds the divider's popup and the toolbar's popup from shared pieces: the split directions with
 * their angle slider, and the frame locks. Opening and drawing are separate calls: opening marks a
 * popup by its id, and the matching draw function, called each frame, returns at once while it is
 * closed. Choices go straight into the wipe angle, the viewer's switches, the preferences or the
 * locks in the cache, except that the plain difference entry presses a command. The wipe line
 * switch is kept here as well, and the divider asks it whether to appear.
 */
#include "app/compare/wipe_divider_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "app/compare/compare_commands.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "media/cache/ram_cache.h"
#include "platform/main_thread.h"
#include "playback/toolbar/frame_counter_texts.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_loading_chooser.h"
#include "playback/track_b/track_b_words.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "ui/command_triggers.h"
#include "ui/shortcut_label.h"
#include "viewer/small_display_helpers.h"
#include "viewer/viewer_draw_state.h"
#include "ui/toolkit/readable_slider.h"

namespace {

constexpr const char* kMenuId = "ABSwipeContextMenu";
constexpr const char* kToolbarMenuId = "ABMenu";

// Hands out a reference, so the getter and the setter work on one value. It starts on, and nothing
// here saves it between runs.
bool& WipeLineSwitch() {
    static bool shown = true;
    DOVRANE_MAIN_THREAD_STATIC(shown);
    return shown;
}

struct SplitChoice {
    const char* label;
    float angle;
};

// The angles double as the test for the tick mark, so they must stay the exact values that are
// written to the state. The escaped bytes are the degree sign in UTF-8, which ImGui expects.
constexpr SplitChoice kSplits[] = {{"Horizontal Split", 0.0f},
                                   {"Vertical Split", 90.0f},
                                   {"Diagonal \\ Split (45\xC2\xB0)", 45.0f},
                                   {"Diagonal / Split (135\xC2\xB0)", 135.0f}};
// The same four directions as the toolbar's A/B menu names them.
constexpr SplitChoice kToolbarSplits[] = {{"Horizontal (A/B Left-Right)", 0.0f},
                                          {"Vertical (A/B Top-Bottom)", 90.0f},
                                          {"Diagonal \\ (Top-Left to Bottom-Right)", 45.0f},
                                          {"Diagonal / (Bottom-Left to Top-Right)", 135.0f}};

void LoadMenuItems() {
    const char* label = VersionBMenuLabel(TrackBHasSource());
    // The choosers take the one-chooser flag themselves.
    if (ImGui::MenuItem(label)) AskVersionBFile();
    if (ImGui::MenuItem("Load Version B Folder...")) AskVersionBFolder();
}

// Takes the table by reference to an array, so its length comes with it and a new direction needs
// no count changed.
template <size_t N>
void SplitItems(MainLoopState& state, const SplitChoice (&splits)[N], const char* slider) {
    // The comparison is exact: after choosing 45 the diagonal entry is ticked, while a custom 44.9
    // ticks none.
    for (const SplitChoice& split : splits)
        if (ImGui::MenuItem(split.label, nullptr, state.wipe_angle == split.angle)) state.wipe_angle = split.angle;
    ImGui::Separator();
    ImGui::TextUnformatted("Custom Angle:");
    float angle = state.wipe_angle;
    // Keeps the stored angle from 0 up to but not including 360. A full turn is the same direction
    // as none, so 360 is stored as 0 and ticks the 0 degree entry; a negative value becomes 0 too.
    if (ReadableSliderFloat(slider, &angle, 0.0f, 360.0f, "%.1f deg"))
        state.wipe_angle = angle >= 360.0f ? 0.0f : std::max(angle, 0.0f);
}

// One track's lock: ticking it on locks the track at the playhead; the field
// keeps the frame inside the track's clip.
void LockControls(RAMCache& cache, ScreenSlot slot, const char* label, const char* field, const std::string& key,
                  int32_t frame_count, int32_t playhead) {
    // This is a copy, so changes go through SetLockedFrame. Unlocking passes the old frame and
    // path along with the cleared flag, while locking takes the playhead and the track's present
    // key.
    LockedFrame lock = cache.LockedFrameOf(slot);
    bool on = lock.set;
    if (ImGui::Checkbox(label, &on)) {
        if (on) cache.SetLockedFrame(slot, true, playhead, key);
        else
            cache.SetLockedFrame(slot, false, lock.frame, lock.path);
        // Read again so that the frame field below appears or goes in the same frame as the click.
        lock = cache.LockedFrameOf(slot);
    }
    if (!lock.set) return;
    ImGui::SameLine();
    int32_t frame = lock.frame;
    ImGui::SetNextItemWidth(80.0f);
    // With 100 frames the limits are 0 and 99. The inner max covers a count of 0, where the upper
    // limit would be -1 and std::clamp would be undefined. The lock keeps its own path here, not
    // the present key.
    if (ImGui::InputInt(field, &frame, 1, 100))
        cache.SetLockedFrame(slot, true, std::clamp(frame, 0, std::max(frame_count - 1, 0)), lock.path);
}

void FrameLockItems(const MainLoopState& state, const ClipFacts& facts, RAMCache* ram_cache, const char* suffix) {
    if (ram_cache == nullptr) return;
    RAMCache& cache = *ram_cache;
    // ImGui hides what follows the ## but still uses it as the id, so A and B need different
    // names.
    const std::string field_a = std::string("##LockFrameAInput") + suffix;
    const std::string field_b = std::string("##LockFrameBInput") + suffix;
    LockControls(cache, ScreenSlot::A, "Lock Track A Frame", field_a.c_str(), facts.key_path_a, facts.frame_count_a,
                 state.current_frame);
    LockControls(cache, ScreenSlot::B, "Lock Track B Frame", field_b.c_str(), facts.key_path_b, facts.frame_count_b,
                 state.current_frame);
}

// The entry presses the view command, so the next frame's view commands make
// the switch as the keys do: back to the plain wipe while the difference shows.
void DifferenceItems(MainLoopState& state) {
    constexpr int32_t kCommandDifferenceView = 95;
    const AbCompareState compare = CompareOf(state);
    // The true difference is left out because the entry drawn below carries its own tick.
    const bool difference =
        compare.ab_mode && compare.view == AbView::Wipe && compare.difference && !compare.true_difference;
    const std::string shortcut = ShortcutLabelForCommand(kCommandDifferenceView);
    if (ImGui::MenuItem("Difference (A in Gray, Changes in Color)", shortcut.c_str(), difference))
        PressCommand(DifferenceToggleCommand(compare));
    DrawDifferenceControl(state);
}

}  // namespace

void DrawDifferenceControl(MainLoopState& state) {
    ViewerViewSwitches& view = MainViewerViewSwitches();
    const bool true_difference = state.ab_view == 1 && view.wipe_difference && view.true_difference;
    // Choosing it also switches to the wipe view. Both flags change together, so turning it off
    // gives the plain wipe and not the gray difference.
    if (ImGui::MenuItem("True Difference (|A-B| x Gain)", nullptr, true_difference, state.ab_compare_on)) {
        state.ab_view = 1;
        view.wipe_difference = !true_difference;
        view.true_difference = !true_difference;
    }
    // The tooltip also shows on the greyed entry, so it can be read while compare is off.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Each channel: |A - B| of the displayed values, times the gain (%s)",
                          DifferenceGainLabel(view.difference_gain).c_str());
    // False while the submenu is closed or disabled; EndMenu may be called only after a true
    // result.
    if (!ImGui::BeginMenu("Difference Gain", state.ab_compare_on)) return;
    for (const int32_t gain : {1, 2, 4, 8, 16}) {
        if (ImGui::MenuItem(DifferenceGainLabel(gain).c_str(), nullptr, view.difference_gain == gain))
            view.difference_gain = gain;
    }
    ImGui::EndMenu();
}

bool WipeLineShown() { return WipeLineSwitch(); }

void SetWipeLineShown(bool shown) { WipeLineSwitch() = shown; }

// ImGui forms the popup's id from the current id stack, so this has to be called at the same
// window level as DrawWipeDividerMenu, or the menu would not be found.
void OpenWipeDividerMenu() { ImGui::OpenPopup(kMenuId); }

void OpenToolbarAbMenu() { ImGui::OpenPopup(kToolbarMenuId); }

void DrawWipeDividerMenu(MainLoopState& state, const ClipFacts& facts, RAMCache* cache) {
    // EndPopup belongs to a true result alone, hence the return before it.
    if (!ImGui::BeginPopup(kMenuId)) return;
    ImGui::TextUnformatted("Swipe Comparison");
    ImGui::Separator();
    LoadMenuItems();
    ImGui::Separator();
    SplitItems(state, kSplits, "##SwipeAngleSlider");
    ImGui::Separator();
    ImGui::TextUnformatted("Reference / Frame Lock");
    FrameLockItems(state, facts, cache, "");
    ImGui::EndPopup();
}

void DrawToolbarAbMenu(MainLoopState& state, const ClipFacts& facts, RAMCache* cache) {
    if (!ImGui::BeginPopup(kToolbarMenuId)) return;
    DifferenceItems(state);
    ImGui::Separator();
    ImGui::TextUnformatted("Load Version B");
    if (ImGui::MenuItem("Load File...")) AskVersionBFile();
    if (ImGui::MenuItem("Load Folder...")) AskVersionBFolder();
    ImGui::Separator();
    ImGui::TextUnformatted("Swipe Comparison Direction");
    ImGui::Separator();
    SplitItems(state, kToolbarSplits, "##ABMenuAngleSlider");
    if (ImGui::MenuItem("Show Wipe Line", nullptr, WipeLineShown())) SetWipeLineShown(!WipeLineShown());
    ImGui::Separator();
    ImGui::TextUnformatted("Reference / Frame Lock");
    // The changed preference is saved at once, together with the current frame.
    if (ImGui::MenuItem("Align Start Frames", nullptr, Preferences().align_start_frames)) {
        Preferences().align_start_frames = !Preferences().align_start_frames;
        SaveSessionConfig(state.current_frame);
    }
    // Asks about the last item submitted, so it has to follow the menu entry directly.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("On: B starts with A's first frame.\nOff: B shows its frame of A's frame number.");
    FrameLockItems(state, facts, cache, "Toolbar");
    ImGui::EndPopup();
}
