/*
 * Keeps the preferences window's state between frames, gathers the facts its view shows, and
 * carries an edit through to the live settings and the session file. On each open frame
 * DrawPreferencesWindow captures the live values, lets the view edit that copy, carries out the
 * view's requests, applies the difference and asks the pacer whether to save. File dialogs answer
 * later, so their callbacks leave the picked path in the shared run record, where the next open
 * frame takes it in. The proxy tier goes another way: it is written straight to the playlist row
 * under its lock.
 */
#include "app/loop/preferences_window.h"
#include "media/cache/ram_scan.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/cache_tables.h"
#include "foundation/debug_log.h"
#include "app/loop/player_loop.h"
#include "app/loop/row_switch_tracks.h"
#include "app/loop/session_panels_window.h"
#include "media/gpu/gpu_beta_status.h"
#include "media/readers/picture_buffer_pool.h"
#include "playback/playlist_access.h"
#include "playback/track_b_queries.h"
#include "playlist/playlist_manager.h"
#include "viewer/gpu_capabilities.h"
#include "app/loop/preference_values_live.h"
#include "app/loop/tracker_wiring.h"
#include "app/loop/watermark_settings_window.h"
#include "colour/builtin_colour_spaces.h"
#include "media/cache/disk_cache.h"
#include "media/cache/ram_cache.h"
#include "settings/interface_state_appearance.h"
#include "settings/machine_ram_limit.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/fonts.h"
#include "ui/keymap_window.h"
#include "ui/preferences/preferences_save_pacer.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_window.h"
#include "ui/shell/dialog_works.h"
#include "ui/theme_names.h"

namespace {

struct PreferencesWindowRun {
    bool open = false;
    PreferencesWindowState state;
    PreferencesSavePacer pacer;
    // Stays -1 until the window has been drawn once; PreferencesWindowJson answers "{}" until
    // then.
    int frame = -1;
    // A path picked in a file dialog, taken into the working copy at the next frame.
    std::string picked_ruffle_exporter;
    std::string picked_watermark_image;
};

// The static record is built at the first call and lasts as long as the process, so a dialog
// callback that ends after the window was closed still has a place to write.
PreferencesWindowRun& PreferencesRun() {
    static PreferencesWindowRun run;
    return run;
}

// What the Cache & Performance page shows of the memory and the clip on screen.
void AddClipAndMemoryFacts(const PlayerLoop& loop, PreferencesFacts& facts) {
    // Compare mode alone is not enough: without a path for the second track there is nothing to
    // report.
    facts.track_b_present = loop.state.ab_compare_on && !loop.facts.key_path_b.empty();
    facts.track_b_bytes = TrackBRamBytes({loop.owner.ram_cache.get(), loop.facts.key_path_a, loop.facts.key_path_b,
                                          loop.state.ab_compare_on, SecondsSinceStart()});
    ScratchBufferPool& pool = PictureScratchPool();
    facts.pool_bytes = ReadScratchPoolFigures(pool).held_bytes;
    facts.pool_limit_bytes = pool.limit_bytes;
    facts.ui_fps = ImGui::GetIO().Framerate;
    facts.bptc_available = BptcAvailable();
    facts.gpu_video_decode_status = GpuVideoDecodeStatusText();
    facts.gpu_yuv_status = GpuYuvStatusText();
    facts.kvor_gpu_status = GpuDecodeStatusText();
    facts.gpu_prores_status = GpuProResStatusText();
    facts.clip_has_alpha = TrackLoads().flags_a.has_alpha.load();
    facts.clip_high_bit_depth = TrackLoads().flags_a.precise_source.load();
    facts.now_seconds = glfwGetTime();
    const int32_t row = CurrentRowOnScreen();
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    // Without a valid row the clip fields keep their defaults, clip_on_screen among them, while
    // the facts filled in above stay. The size is checked under the same lock that covers reading
    // the row.
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
    facts.clip_on_screen = true;
    facts.proxy_tier = playlist.at(static_cast<uint64_t>(row)).proxy_idx;
    facts.effective_proxy_tier = facts.proxy_tier;
}

PreferencesFacts FactsOf(const PlayerLoop& loop) {
    PreferencesFacts facts;
    facts.scale = loop.state.ui_scale;
    facts.title_font = LockupFont600();
    facts.defaults = &FirstStartPreferenceValues();
    for (const int32_t id : OfferedThemeIds()) facts.theme_names.emplace_back(ThemeDisplayName(id));
    facts.input_space_names = BuiltinInputSpaceNames();
    // A limit of 0 or less counts as unknown and becomes 64; a limit of 32 stays 32.
    facts.machine_ram_gb = MachineRamLimitGb() > 0 ? MachineRamLimitGb() : 64;
    // Without a RAM cache the field keeps its default.
    if (loop.owner.ram_cache) facts.ram_cache_bytes = loop.owner.ram_cache->UsedBytes();
    // Looked at again at most every 2 s while the window is open.
    StartRamScan();
    const BiggestProgram biggest = LastRamScan();
    facts.biggest_other_program = biggest.name;
    facts.biggest_other_bytes = biggest.bytes;
    facts.keyboard_mapping_built = true;
    DiskCache& disk = ProcessDiskCache();
    facts.disk_cache_bytes = disk.UsedBytes();
    facts.disk_cache_folder = disk.Folder();
    facts.disk_frames_written = disk.WrittenCount();
    facts.disk_frames_skipped = disk.SkippedCheapCount();
    AddClipAndMemoryFacts(loop, facts);
    return facts;
}

// The requests are independent of each other, so several can be carried out in one frame. The
// playhead is needed only for the session save.
void CarryOutRequests(const PreferencesRequests& requests, int32_t playhead) {
    if (requests.browse_ruffle_exporter)
        StartDialogOffRenderThread("Ruffle exporter", MakeDialogWork(RuffleExporterDialogRequest()),
                                   [](const DialogPaths& paths) {
                                       // An empty list leaves the slot as it was, so a dialog
                                       // closed without a choice changes nothing.
                                       if (!paths.empty()) PreferencesRun().picked_ruffle_exporter = paths[0];
                                   });
    if (requests.browse_watermark_image)
        BrowseWatermarkImage([](const std::string& path) { PreferencesRun().picked_watermark_image = path; });
    if (requests.clear_disk_cache) ProcessDiskCache().RemoveStoreFiles();
    if (requests.reset_dismissed_notices) {
        // This goes straight to the live preferences, not to the working copy, and is saved at
        // once without waiting for the pacer.
        Preferences().dismissed_notices = 0;
        SaveSessionConfig(playhead);
    }
    if (requests.open_tracker) OpenTrackerWindow(false);
    if (requests.open_keyboard_mapping) OpenKeymapWindow();
    if (requests.open_session_review) ShowSessionReview(true);
    // A negative tier means none was chosen; 0 is a real choice and is carried out.
    if (requests.proxy_tier >= 0) SetProxyTierOfClipOnScreen(requests.proxy_tier);
}

// When "valid" is false the item was not drawn, so a reader should not use the corners.
nlohmann::json PrefsRectJson(const ItemRect& rect) {
    return {{"valid", rect.drawn}, {"x0", rect.min_x}, {"y0", rect.min_y}, {"x1", rect.max_x}, {"y1", rect.max_y}};
}

nlohmann::json ProxySegmentsJson(const PreferencesWindowState& state) {
    nlohmann::json segments = nlohmann::json::array();
    for (const ItemRect& rect : state.proxy_segments) segments.push_back(PrefsRectJson(rect));
    return segments;
}

}  // namespace

// Stores the tier as given on the row on screen. Without a valid row it returns before publishing
// or logging anything.
void SetProxyTierOfClipOnScreen(int32_t tier) {
    const int32_t row = CurrentRowOnScreen();
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        playlist.at(static_cast<uint64_t>(row)).proxy_idx = tier;
    }
    // Runs after the block has released the row lock, and after the row holds its new tier, so
    // what is published includes it.
    PublishClipProxyTiers(Playlist());
    WriteDebugLog("[Preferences] proxy resolution of the clip on screen: tier " + std::to_string(tier));
}

void OpenPreferencesWindow(int32_t section) {
    PreferencesWindowRun& run = PreferencesRun();
    run.open = true;
    run.state.focus_request = true;
    // A negative section reopens the window on the section and search text last used. A named
    // section also empties the search text by ending it at its first character.
    if (section >= 0) {
        run.state.section = section;
        run.state.query[0] = '\0';
    }
}

bool PreferencesWindowOpen() { return PreferencesRun().open; }

void DrawPreferencesWindow(PlayerLoop& loop) {
    PreferencesWindowRun& run = PreferencesRun();
    // Read once, so each save made in this frame records the same playhead.
    const int32_t playhead = loop.state.current_frame;
    const double now = glfwGetTime();
    if (!run.open) {
        // A change still held back by the pacer when the window is closed is written here.
        if (run.pacer.Flush(now)) SaveSessionConfig(playhead);
        return;
    }
    PreferenceValues values = CapturePreferenceValues();
    // Taken before the picked paths and the view touch the values, so ApplyPreferenceValues sees
    // both as differences.
    const PreferenceValues before = values;
    PreferencesRequests requests;
    if (!run.picked_ruffle_exporter.empty()) {
        values.ruffle_exporter_path = std::move(run.picked_ruffle_exporter);
        // A moved-from string may hold anything; without the clear the same path could be taken in
        // again next frame.
        run.picked_ruffle_exporter.clear();
        requests.changed = true;
    }
    if (TakeWatermarkImagePath(run.picked_watermark_image, values)) requests.changed = true;
    // The view is handed run.open and can close the window, which is why it is tested again at the
    // end of this function.
    DrawPreferencesWindowView(run.state, values, FactsOf(loop), requests, run.open);
    run.frame = ImGui::GetFrameCount();
    CarryOutRequests(requests, playhead);
    PreferenceApplyTargets targets;
    targets.ram_cache = loop.owner.ram_cache.get();
    targets.playhead = playhead;
    ApplyPreferenceValues(before, values, targets);
    const bool changed = requests.changed || !(values == before);
    // A frame with a change reports it to the pacer; a quiet frame asks whether an earlier change
    // is now due. Either answer can lead to a save, so a drag over many frames need not write the
    // file on each one.
    if (changed ? run.pacer.Changed(now) : run.pacer.Due(now)) SaveSessionConfig(playhead);
    // A window closed during this frame does not leave its last change waiting.
    if (!run.open && run.pacer.Flush(now)) SaveSessionConfig(playhead);
}

std::string PreferencesWindowJson() {
    const PreferencesWindowRun& run = PreferencesRun();
    if (!run.open || run.frame < 0) return "{}";
    const PreferencesWindowState& state = run.state;
    nlohmann::json rows = nlohmann::json::object();
    // An object keyed by title holds one rectangle per title; the matches below go into an array,
    // which keeps their order and repeated labels.
    for (const auto& [title, rect] : state.rows) rows[title] = PrefsRectJson(rect);
    nlohmann::json matched = nlohmann::json::array();
    for (const auto& [label, rect] : state.matched) matched.push_back({{"label", label}, {"rect", PrefsRectJson(rect)}});
    return nlohmann::json{{"frame", run.frame},
                          {"section", PreferencesSectionAt(state.section).key},
                          {"query", std::string(state.query.data())},
                          {"window", PrefsRectJson(state.window)},
                          {"search", PrefsRectJson(state.search_field)},
                          {"close", PrefsRectJson(state.close_button)},
                          {"rows", rows},
                          {"matched", matched},
                          {"proxy_tiers", ProxySegmentsJson(state)},
                          {"proxy_tier", state.proxy_tier_shown}}
        .dump();
}
