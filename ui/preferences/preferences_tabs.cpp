// The Preferences window as a plain window with six tabs: the classic
// theme's layout. Same working copy and requests as the sidebar layout, plain
// widgets, fewer settings, no search, no page reset and no Close button.
#include "ui/preferences/preferences_tabs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include <imgui.h>

#include "settings/burn_in_slots.h"
#include "settings/preference_keys.h"
#include "ui/inspector/cache_inspector_texts.h"
#include "ui/preferences/preferences_page.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/toolkit/readable_slider.h"
#include "ui/toolkit/escape_closes_menus.h"

namespace {

using V = PreferenceValues;

using prefs_page::SyncBuffer;

// The position of a name is its tab number: the switch in DrawPreferencesTabs draws General for 0
// and so on, with the cache tab as its default case for 5. Reordering names without the switch
// puts a page under the wrong title, and a count larger than the list leaves null names at the
// end.
constexpr const char* kTabNames[kPreferencesTabCount] = {
    "General", "Color", "Watermark", "Notifications", "Info Bar & Burn-in", "Cache & Performance"};

// Lives for one frame and owns nothing: edits go straight into the caller's values, and what must
// outlast the frame, such as text buffers and the time of the last disk clearing, is kept in the
// window state. The tab methods draw through the small helpers, which raise requests_.changed and
// record each control's rectangle.
class Tabs {
public:
    Tabs(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
         PreferencesRequests& requests)
        : state_(state), v(values), facts_(facts), requests_(requests), s_(facts.scale) {}

    // Reads the rectangle of the last submitted item, so it has to follow its widget directly,
    // before any other item is drawn. The rectangle is filed under the label without its ImGui id
    // part.
    void Note(const char* label) {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        state_.controls.emplace_back(StripImGuiId(label), ItemRect{a.x, a.y, b.x, b.y, true});
    }
    void Heading(const char* text) {
        ImGui::Spacing();
        ImGui::TextDisabled("%s", text);
        ImGui::Separator();
    }
    // The |= always calls the check box and keeps a change reported earlier in the frame. Note
    // submits no item, so the hover test after it still refers to this check box.
    void Check(const char* label, bool& value, const char* tooltip = nullptr) {
        requests_.changed |= ImGui::Checkbox(label, &value);
        Note(label);
        if (tooltip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    }
    // The list must not be empty, since the clamp's upper bound would then be -1, below its lower
    // one; callers with lists built at run time test for that first. The clamp works on a copy: a
    // stored 7 with three items shows the third entry, and stays 7 until the user picks something.
    void Combo(const char* label, int32_t& value, const std::vector<const char*>& items, float width) {
        int current = std::clamp<int>(value, 0, static_cast<int>(items.size()) - 1);
        ImGui::SetNextItemWidth(width);
        if (ImGui::Combo(label, &current, items.data(), static_cast<int>(items.size()))) {
            value = current;
            requests_.changed = true;
        }
        Note(label);
    }
    void Slider(const char* label, float& value, float low, float high, const char* format, float width) {
        ImGui::SetNextItemWidth(width);
        // AlwaysClamp also holds numbers typed into the slider with Ctrl+click to the range;
        // without it only dragging is limited. A value that is already outside is not altered
        // until it is edited.
        requests_.changed |= ReadableSliderFloat(label, &value, low, high, format, ImGuiSliderFlags_AlwaysClamp);
        Note(label);
    }
    void SliderInt(const char* label, int32_t& value, int32_t low, int32_t high, const char* format) {
        ImGui::SetNextItemWidth(std::round(200 * s_));
        requests_.changed |= ReadableSliderInt(label, &value, low, high, format, ImGuiSliderFlags_AlwaysClamp);
        Note(label);
    }
    // The declared toggles of the run `rows`: their check boxes, labelled as
    // their entries name them.
    void Rows(TabRows rows) {
        for (const PreferencePlace* place : DeclaredControls(rows))
            std::visit([&](auto setting) { DeclaredCheck(*place, setting); }, place->setting);
    }
    template <typename Setting>
    void DeclaredCheck(const PreferencePlace& place, Setting setting) {
        // The two compile-time tests are nested rather than joined with &&, because a joined
        // condition would still form SettingType for std::monostate. Settings that are not bool,
        // and bool settings whose control is not a Toggle, draw nothing here, so a run containing
        // them simply skips them.
        if constexpr (!std::is_same_v<Setting, std::monostate>) {
            if constexpr (std::is_same_v<SettingType<Setting>, bool>) {
                if (place.control.kind == ControlKind::Toggle)
                    EditSetting(v, setting, [&](bool& value) { Check(place.label, value); });
            }
        }
    }
    template <size_t N>
    void Field(const char* label, std::array<char, N>& buffer, std::string& taken, std::string& value,
               ItemRect* drawn_at = nullptr) {
        SyncBuffer(buffer, taken, value);
        // Leaves 140 scaled pixels for the label, which ImGui puts to the right of the field. At
        // scale 1 with 500 pixels available the field is 360 wide; with 200 available the
        // remainder of 60 is raised to the minimum of 80.
        ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 140 * s_, 80.0f));
        if (ImGui::InputText(label, buffer.data(), N)) {
            // The buffer holds at most N - 1 characters and the terminator. The taken copy is
            // updated together with the value, so the two agree after an edit made here.
            value = buffer.data();
            taken = value;
            requests_.changed = true;
        }
        if (drawn_at != nullptr) {
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            *drawn_at = {a.x, a.y, b.x, b.y, true};
        }
        Note(label);
    }

    void General();
    void Color();
    void Watermark();
    void Notifications();
    void InfoBar();
    void Cache();

    PreferencesWindowState& state_;
    PreferenceValues& v;
    const PreferencesModel& facts_;
    PreferencesRequests& requests_;
    float s_;
};

void Tabs::General() {
    Heading("Startup Behavior");
    // List index 1 stands for the stored value 2, and every other stored value is shown as index
    // 0. The line after the combo translates back on each frame, so the setting leaves this tab as
    // either 0 or 2.
    int32_t startup = v.startup_behavior == 2 ? 1 : 0;
    Combo("##startup", startup, {"Offer to reopen (default)", "Start empty"}, -1.0f);
    v.startup_behavior = startup == 1 ? 2 : 0;
    Rows(TabRows::Startup);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Updates");
    ImGui::SameLine();
    // The index runs opposite to the flag: true is entry 0, "Ask", and false is entry 1, "Never".
    int32_t updates = v.check_for_updates ? 0 : 1;
    Combo("##updates_choice", updates, {"Ask", "Never"}, 3 * ImGui::CalcTextSize("Never").x);
    v.check_for_updates = updates == 0;
    Heading("Playback Options");
    Rows(TabRows::PlaybackOptions);
    Rows(TabRows::VSync);
    // Refers to the last check box drawn by the run just above, so nothing that submits an item
    // may come between the two.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Waits for the monitor's refresh before showing a frame. Off, fast pans show a sweep\nacross the picture "
            "(tearing). Leave it on unless you are measuring raw decode speed.");
    Heading("Flash (SWF)");
    Field(PreferenceLabel(&V::ruffle_exporter_path), state_.ruffle_path, state_.ruffle_taken, v.ruffle_exporter_path);
    ImGui::SameLine();
    if (ImGui::Button("Browse...##ruffle")) requests_.browse_ruffle_exporter = true;
    Note("Browse...##ruffle");
    Heading("Defaults & UI");
    ImGui::SetNextItemWidth(100.0f);
    const std::string start_frame = PreferenceLabel(&V::default_start_number) + std::string(":");
    requests_.changed |=
        ImGui::InputInt((start_frame + "##default_start_frame").c_str(), &v.default_start_number, 1, 100);
    // InputInt accepts any typed number and its step buttons have no limits, so the range is
    // enforced here on each frame. Typing -5 stores 0.
    v.default_start_number = std::clamp(v.default_start_number, 0, 10000000);
    Note(start_frame.c_str());
    ImGui::SetNextItemWidth(100.0f);
    const std::string sequence_fps = PreferenceLabel(&V::sequence_default_fps) + std::string(":");
    // The zero steps leave out the plus and minus buttons. The clamp runs inside the edit, so the
    // setting receives the limited rate, not the number as typed.
    EditSetting(v, &V::sequence_default_fps, [&](float& fps) {
        requests_.changed |=
            ImGui::InputFloat((sequence_fps + "##sequence_default_fps").c_str(), &fps, 0.0f, 0.0f, "%.3f");
        fps = ClampSequenceFps(fps);
    });
    Note(sequence_fps.c_str());
    Rows(TabRows::Defaults);
    Combo(PreferenceLabel(&V::ab_label_mode), v.ab_label_mode, {"Always", "On interaction", "Never"},
          std::round(160 * s_));
    Rows(TabRows::DefaultsAfterAbMode);
    Heading("Scaling");
    ImGui::TextUnformatted((PreferenceLabel(&V::dpi_scale) + std::string(":")).c_str());
    Slider("##ui_scale", v.dpi_scale, 1.0f, 4.0f, "%.2fx", 150.0f);
    ImGui::SameLine();
    if (ImGui::Button("Reset##ui_scale")) {
        v.dpi_scale = 1.0f;
        requests_.changed = true;
    }
    ImGui::TextDisabled("(Requires restart to apply correctly to all fonts)");
    Heading("Appearance");
    std::vector<const char*> themes;
    // The list borrows the character pointers of the names held by the model, so it may be used
    // only while those strings stay unchanged, which holds for this call.
    for (const std::string& name : facts_.theme_names) themes.push_back(name.c_str());
    if (!themes.empty()) Combo("##appearance", v.theme_pos, themes, -1.0f);
    ImGui::TextUnformatted("Interface");
    int32_t level = v.essential_level ? 0 : 1;
    // Combo raises the shared change flag when a level is picked. Saving the flag before and
    // restoring it after drops only that one, while a change made further up the tab in the same
    // frame is kept.
    const bool was_changed = requests_.changed;
    Combo("##ui_level", level, {"Essential", "Complete"}, -1.0f);
    requests_.changed = was_changed;  // the level keeps itself, as on the card
    v.essential_level = level == 0;
    Heading("Identity");
    Field("Name", state_.user_name, state_.user_name_taken, v.user_name, &state_.name_field);
    Field("E-mail", state_.user_email, state_.user_email_taken, v.user_email, &state_.email_field);
}

void Tabs::Color() {
    Heading("Default Input Color Space");
    ImGui::TextWrapped("Used when a clip states no color space.");
    ImGui::Spacing();
    std::vector<const char*> names;
    for (const std::string& name : facts_.input_space_names) names.push_back(name.c_str());
    if (!names.empty()) {
        Combo(PreferenceLabel(&V::default_space_scene_linear), v.default_space_scene_linear, names, 240.0f);
        Combo(PreferenceLabel(&V::default_space_display), v.default_space_display, names, 240.0f);
    }
    ImGui::Spacing();
    ImGui::TextDisabled("Takes effect the next time a clip is loaded.");
}

void Tabs::Watermark() {
    Heading("Watermark Overlay");
    // The shared watermark controls report each label through the lambda, so their rectangles land
    // in the same list as those of the other tabs. Their actions come back in a separate struct,
    // and the browse click is merged into the requests after the call.
    ViewerWatermarkControlsContext context{state_.watermark, s_, [this](const char* label) { Note(label); }};
    ViewerWatermarkControlsActions actions;
    ImGui::PushItemWidth(std::round(200 * s_));
    requests_.changed |= DrawViewerWatermarkPreferences(v, context, actions, false);
    ImGui::PopItemWidth();
    requests_.browse_watermark_image |= actions.browse_logo;
}

void Tabs::Notifications() {
    Heading("Review Session Notifications");
    Rows(TabRows::Notifications);
    if (ImGui::Button("Reset Dismissed Notices")) requests_.reset_dismissed_notices = true;
    Note("Reset Dismissed Notices");
    // With chat notifications off the tab ends here. The choices for single events are hidden, not
    // changed, and return as they were when the switch goes on again.
    if (!v.enable_chat_notifications) return;
    ImGui::Spacing();
    ImGui::TextDisabled("Select Events to Notify:");
    ImGui::Indent(15.0f);
    Rows(TabRows::NotificationEvents);
    ImGui::Unindent(15.0f);
}

void Tabs::InfoBar() {
    Heading("Info Bar Under the Image");
    Rows(TabRows::InfoBarShown);
    ImGui::TextDisabled("The same layout is burned into exports when \"Burn-in\" is checked in the Export window.");
    ImGui::Spacing();
    static const char* const kSlots[6] = {"Top Left",    "Top Center",    "Top Right",
                                          "Bottom Left", "Bottom Center", "Bottom Right"};
    // The names must keep the order of the slots in the burn-in spec, because one index selects
    // the label, the edit buffer, its taken copy and the stored text.
    for (size_t i = 0; i < 6; ++i)
        Field(kSlots[i], state_.info_bar_texts[i], state_.info_bar_taken[i], v.info_bar.slots[i]);
    Slider(PreferenceLabel(In(&V::info_bar, &BurnInSpec::scale)), v.info_bar.scale, 0.5f, 2.5f, "%.2fx",
           std::round(200 * s_));
    Rows(TabRows::InfoBarLook);
    // Two radio buttons share one flag: this one is lit while it is false, the other while it is
    // true. RadioButton reports a click even on the lit button, so the second condition keeps such
    // a click from counting as a change.
    if (ImGui::RadioButton(PreferenceLabel(&V::info_bar_on_top), !v.info_bar_on_top) && v.info_bar_on_top) {
        v.info_bar_on_top = false;
        requests_.changed = true;
    }
    Note(PreferenceLabel(&V::info_bar_on_top));
    ImGui::SameLine();
    if (ImGui::RadioButton("Above the image", v.info_bar_on_top) && !v.info_bar_on_top) {
        v.info_bar_on_top = true;
        requests_.changed = true;
    }
    Note("Above the image");
    ImGui::TextDisabled("In A/B the bar describes the editing track (Track A / Track B in the Inspector).");
    if (ImGui::Button("Reset to the Dailies Layout")) {
        // Only the six texts return to their defaults; the scale and the other looks of the bar
        // stay as set.
        v.info_bar.slots = BurnInSpec{}.slots;
        requests_.changed = true;
    }
    Note("Reset to the Dailies Layout");
}

void Tabs::Cache() {
    const PreferencesModel& f = facts_;
    constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
    Heading("RAM Cache (L1)");
    const double held = static_cast<double>(f.ram_cache_bytes) / kGiB;
    ImGui::Text("RAM Cache Usage: %.2f GB / %d GB", held, v.ram_limit_gb);
    // The limit is clamped only further down, so a stored 0 can still arrive here and max keeps
    // the division defined. With 6 GB held and a limit of 8 the bar stands at 0.75. The empty
    // overlay text suppresses ImGui's percentage.
    ImGui::ProgressBar(static_cast<float>(held / std::max(v.ram_limit_gb, 1)), ImVec2(-1.0f, std::round(14 * s_)), "");
    if (!f.biggest_other_program.empty())
        ImGui::Text("Most memory elsewhere: %s (%.2f GB)", f.biggest_other_program.c_str(),
                    static_cast<double>(f.biggest_other_bytes) / kGiB);
    ImGui::Text("Recycled Buffer Pool: %.2f GB / %.2f GB", static_cast<double>(f.pool_bytes) / kGiB,
                static_cast<double>(f.pool_limit_bytes) / kGiB);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "Idle pixel buffers kept warm for reuse. Bounded automatically\nas a fraction of the RAM Cache limit "
            "above.");
    // A memory size of 0 becomes 1, which keeps the range of the slider and of the clamp below
    // valid: both then run from 1 to 1.
    const int32_t machine = std::max(f.machine_ram_gb, 1);
    ImGui::Text("RAM Limit (GB, %d GB available):", machine);
    SliderInt("##ram_limit", v.ram_limit_gb, 1, machine, "%d GB");
    // The slider limits only edits, so a limit that came in too large is cut here: 64 becomes 32
    // on a machine with 32 GB.
    v.ram_limit_gb = std::clamp(v.ram_limit_gb, 1, machine);
    Check(PreferenceLabel(&V::preload_all_to_ram), v.preload_all_to_ram,
          "Continuously loads the entire video or image sequence into RAM.\nEnables smooth reverse playback, real-time "
          "FPS scrubbing and zero latency.");
    Heading("When Decoding Is Too Slow");
    const int32_t shown_tier = v.slow_decode_tier == 0 ? 0 : 1;
    int32_t slow = shown_tier;
    Combo("##slow_decode_tier", slow, {"Auto (lower the proxy tier, and say so)", "Off (warn only)"},
          std::round(300 * s_));
    // Any tier other than 0 is shown as the second entry. Writing back only on a real change keeps
    // such a value: a stored 3 stays 3 while the tab is merely open, and becomes 0 when "Auto" is
    // picked.
    if (slow != shown_tier) v.slow_decode_tier = slow;
    // The scratch disk's two switches stand one under the other with words of
    // their own, and its quota slider under them with the declared label, so
    // they are drawn here by hand rather than from their declarations.
    Heading("Scratch Disk Cache (L2)");
    Check("Enable L2 Disk Cache (Fast Playlist & Frame Reloading)", v.disk_cache_enabled);
    // Tested after the check box has been drawn, so the block below appears or disappears in the
    // very frame of the click.
    if (v.disk_cache_enabled) {
        ImGui::Indent(15.0f);
        Check("Clear disk cache on exit (Keep SSD clean)", v.disk_cache_clear_on_exit, kClearDiskCacheOnExitTooltip);
        ImGui::TextUnformatted((PreferenceLabel(&V::disk_cache_max_gb) + std::string(":")).c_str());
        SliderInt("##disk_quota", v.disk_cache_max_gb, 5, 250, "%d GB");
        const double used = static_cast<double>(f.disk_cache_bytes) / kGiB;
        ImGui::Text("Disk Cache Usage: %.2f GB / %d GB", used, v.disk_cache_max_gb);
        ImGui::ProgressBar(static_cast<float>(used / std::max(v.disk_cache_max_gb, 1)), ImVec2(-1.0f, 0.0f), "");
        if (ImGui::Button("Clear Disk Cache Now", ImVec2(std::round(180 * s_), std::round(28 * s_)))) {
            requests_.clear_disk_cache = true;
            state_.disk_cleared_at = f.now_seconds;
        }
        Note("Clear Disk Cache Now");
        // A negative time means no clearing to report. After a click at 100.0 seconds the message
        // stands beside the button until the clock reaches 103.0.
        if (state_.disk_cleared_at >= 0.0 && f.now_seconds - state_.disk_cleared_at < 3.0) {
            ImGui::SameLine();
            ImGui::TextUnformatted("Disk cache cleared! (0 MB)");
        }
        ImGui::TextDisabled("Location: %s", f.disk_cache_folder.c_str());
        ImGui::TextDisabled(
            "%s Persists across sessions unless cleared on exit; a frame is never served for a "
            "modified source file.",
            DiskCacheCountsText(f.disk_frames_written, f.disk_frames_skipped).c_str());
        ImGui::Unindent(15.0f);
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::TextDisabled("Tracker Previews");
    ImGui::SetNextItemWidth(std::round(120 * s_));
    requests_.changed |= ImGui::InputInt(PreferenceLabel(&V::tracker_cache_days), &v.tracker_cache_days, 1, 100);
    // Holds typed numbers and steps to between one day and a year; an entry of 0 becomes 1.
    v.tracker_cache_days = std::clamp(v.tracker_cache_days, 1, 365);
    Note(PreferenceLabel(&V::tracker_cache_days));
}

}  // namespace

void DrawPreferencesTabs(PreferencesWindowState& state, PreferenceValues& values, const PreferencesModel& facts,
                         PreferencesRequests& requests, bool& open) {
    // The size applies only when ImGui has none remembered for this window; afterwards the user's
    // own size is kept.
    ImGui::SetNextWindowSize(ImVec2(460, 360), ImGuiCond_FirstUseEver);
    if (state.focus_request) {
        ImGui::SetNextWindowFocus();
        state.focus_request = false;
    }
    // The part after ### alone forms the window's identity, so this window and the sidebar layout
    // keep separate sizes and positions although both are titled Preferences.
    if (ImGui::Begin("Preferences###prefs_tabs", &open, ImGuiWindowFlags_NoCollapse)) {
        if (EscapeClosesFocusedWindow()) open = false;
        const ImVec2 pos = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        state.window = ItemRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y, true};
        Tabs tabs(state, values, facts, requests);
        if (ImGui::BeginTabBar("PreferencesTabs")) {
            for (int32_t tab = 0; tab < kPreferencesTabCount; ++tab) {
                const bool selected = ImGui::BeginTabItem(kTabNames[tab]);
                const ImVec2 a = ImGui::GetItemRectMin();
                const ImVec2 b = ImGui::GetItemRectMax();
                // Recorded for each tab, selected or not, and before the page is drawn, since the
                // page's own items would replace the last-item rectangle.
                state.rows.emplace_back(kTabNames[tab], ItemRect{a.x, a.y, b.x, b.y, true});
                // EndTabItem may be called only for a tab whose BeginTabItem returned true, so an
                // unselected tab leaves the loop body here.
                if (!selected) continue;
                state.tab = tab;
                switch (tab) {
                    case 0: tabs.General(); break;
                    case 1: tabs.Color(); break;
                    case 2: tabs.Watermark(); break;
                    case 3: tabs.Notifications(); break;
                    case 4: tabs.InfoBar(); break;
                    default: tabs.Cache(); break;
                }
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui requires End after every Begin, even one that returned false for a collapsed or
    // clipped window, so it stands outside the condition.
    ImGui::End();
}
