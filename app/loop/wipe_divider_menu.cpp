/*
 * Draws the wipe view's popup and applies each choice at once: angles go to the loop state, frame
 * locks to the RAM cache and load requests to the track-B chooser. Opening only marks the popup's
 * id as open, so drawing must follow every frame and from the same ImGui id scope, or the popup is
 * not found.
 */
#include "app/loop/wipe_divider_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "app/loop/player_loop.h"
#include "media/cache/ram_cache.h"
#include "playback/track_b_loading.h"
#include "playback/track_b_loading_chooser.h"

namespace {

constexpr const char* kMenuId = "ABSwipeContextMenu";

bool& WipeLineSwitch() {
    static bool shown = true;
    return shown;
}

struct SplitChoice {
    const char* label;
    float angle;
};

constexpr SplitChoice kSplits[] = {{"Horizontal Split", 0.0f},
                                   {"Vertical Split", 90.0f},
                                   {"Diagonal \\ Split (45\xC2\xB0)", 45.0f},
                                   {"Diagonal / Split (135\xC2\xB0)", 135.0f}};

void LoadMenuItems() {
    const char* label = TrackBHasSource() ? "Replace Version B..." : "Load Version B...";
    // The chooser is begun only after a click, and the file is asked for only if that succeeds.
    if (ImGui::MenuItem(label) && TryBeginVersionBChooser(label)) AskVersionBFile();
    if (ImGui::MenuItem("Load Version B Folder...") && TryBeginVersionBChooser("Load Version B Folder..."))
        AskVersionBFolder();
}

void SplitItems(MainLoopState& state) {
    // Exact comparison works because a pick stores the table's own value; a custom 45.1 ticks none
    // of the four.
    for (const SplitChoice& split : kSplits)
        if (ImGui::MenuItem(split.label, nullptr, state.wipe_angle == split.angle)) state.wipe_angle = split.angle;
    ImGui::Separator();
    ImGui::TextUnformatted("Custom Angle:");
    float angle = state.wipe_angle;
    // A full turn is stored as 0, so 360 ticks the horizontal split. Typing into the slider can
    // pass its ends, so -5 becomes 0 as well.
    if (ImGui::SliderFloat("##SwipeAngleSlider", &angle, 0.0f, 360.0f, "%.1f deg"))
        state.wipe_angle = angle >= 360.0f ? 0.0f : std::max(angle, 0.0f);
}

// One track's lock: ticking it on locks the track at the playhead; the field
// keeps the frame inside the track's clip.
void LockControls(RAMCache& cache, ScreenSlot slot, const char* label, const char* field, const std::string& key,
                  int32_t frame_count, int32_t playhead) {
    LockedFrame lock = cache.LockedFrameOf(slot);
    bool on = lock.set;
    if (ImGui::Checkbox(label, &on)) {
        if (on) cache.SetLockedFrame(slot, true, playhead, key);
        else cache.SetLockedFrame(slot, false, lock.frame, lock.path);
        // Read again after the change, so the frame field appears or goes in this same frame and
        // shows the stored value.
        lock = cache.LockedFrameOf(slot);
    }
    if (!lock.set) return;
    ImGui::SameLine();
    int32_t frame = lock.frame;
    ImGui::SetNextItemWidth(80.0f);
    // In a clip of 100 frames a typed 250 becomes 99. A count of 0 gives frame 0, since the inner
    // max keeps the upper bound from falling below the lower. The lock keeps its own path, not the
    // key passed in.
    if (ImGui::InputInt(field, &frame, 1, 100))
        cache.SetLockedFrame(slot, true, std::clamp(frame, 0, std::max(frame_count - 1, 0)), lock.path);
}

}  // namespace

bool WipeLineShown() { return WipeLineSwitch(); }

void SetWipeLineShown(bool shown) { WipeLineSwitch() = shown; }

void OpenWipeDividerMenu() { ImGui::OpenPopup(kMenuId); }

void DrawWipeDividerMenu(PlayerLoop& loop) {
    // ImGui wants EndPopup only after BeginPopup returned true, hence the plain return here.
    if (!ImGui::BeginPopup(kMenuId)) return;
    MainLoopState& state = loop.state;
    ImGui::TextUnformatted("Swipe Comparison");
    ImGui::Separator();
    LoadMenuItems();
    ImGui::Separator();
    SplitItems(state);
    ImGui::Separator();
    ImGui::TextUnformatted("Reference / Frame Lock");
    if (loop.owner.ram_cache) {
        RAMCache& cache = *loop.owner.ram_cache;
        LockControls(cache, ScreenSlot::A, "Lock Track A Frame", "##LockFrameAInput", loop.facts.key_path_a,
                     loop.facts.frame_count_a, state.current_frame);
        LockControls(cache, ScreenSlot::B, "Lock Track B Frame", "##LockFrameBInput", loop.facts.key_path_b,
                     loop.facts.frame_count_b, state.current_frame);
    }
    ImGui::EndPopup();
}
