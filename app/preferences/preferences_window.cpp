/*
 * Runs the Preferences window as a round trip in each frame: the live settings are captured, the
 * view edits a copy, its requests are carried out and the difference between the two copies is
 * applied. A model of facts about memory, the clip, the GPU and the identity is built first, for
 * the view to draw from. What outlives a frame sits in one static run: the window's state, the
 * paths that file dialogs deliver between frames, and the last model, which the script listing
 * reads. A pacer spaces out the writes of the settings file.
 */
#include "app/preferences/preferences_window.h"
#include "app/playback/displayed_frames.h"
#include "foundation/truthy_text.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/memory/vram_ring_wiring.h"
#include "media/cache/vram_clip_ring.h"
#include "media/cache/ram_scan.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/cache_tables.h"
#include "app/preload/playback_proxy_tier.h"
#include "foundation/debug_log.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/track_load_state.h"
#include "app/session/window/session_windows_shown.h"
#include "media/gpu/gpu_beta_status.h"
#include "media/readers/picture_buffer_pool.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_queries.h"
#include "playlist/playlist_manager.h"
#include "viewer/gpu_capabilities.h"
#include "app/preference_values/preference_values_live.h"
#include "app/tracker/tracker_wiring.h"
#include "app/session/window/session_sign_in.h"
#include "export/burnin/burn_in_text.h"
#include "export/flash_render.h"
#include "media/gpu/vram_budget.h"
#include "platform/folders.h"
#include "platform/user_name.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_level.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/shared_helpers.h"
#include "app/preference_values/watermark_image_pick.h"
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

// Outlives the window being closed, so reopening finds the page last shown, and a path picked but
// not yet taken in waits for the next open frame.
struct PreferencesWindowRun {
    bool open = false;
    PreferencesWindowState state;
    PreferencesSavePacer pacer;
    // ImGui's frame count at the last draw; -1 until the first one, which the listings test before
    // they report anything.
    int frame = -1;
    // A path picked in a file dialog, taken into the working copy at the next frame.
    std::string picked_ruffle_exporter;
    // Emptied by TakeWatermarkImagePath, whether it accepts the path or refuses it.
    std::string picked_watermark_image;
    PreferencesModel model;  // what the last frame drew from, for a script's listing
    KeptFlashExporter flash_exporter;
};

// Created at the first call and kept until the program ends, so pointers into it, such as the
// model's `open`, stay valid between frames.
PreferencesWindowRun& PreferencesRun() {
    static PreferencesWindowRun run;
    DOVRANE_MAIN_THREAD_STATIC(run);
    return run;
}

// Commands whose shortcuts the pages name.
constexpr int32_t kToggleTimelineCommand = 6;
constexpr int32_t kToggleMediaPanelCommand = 7;
constexpr int32_t kToggleInspectorCommand = 8;
constexpr int32_t kPreviousVersionOnBCommand = 75;
constexpr int32_t kNextVersionOnBCommand = 76;

void AddShortcutLabels(PreferencesModel& model) {
    model.previous_version_shortcut = ShortcutLabelForCommand(kPreviousVersionOnBCommand);
    model.next_version_shortcut = ShortcutLabelForCommand(kNextVersionOnBCommand);
    model.fullscreen_shortcut = ShortcutLabelSkippingEscape(true);
    model.timeline_shortcut = ShortcutLabelForLevel(kToggleTimelineCommand);
    model.media_panel_shortcut = ShortcutLabelForLevel(kToggleMediaPanelCommand);
    model.inspector_shortcut = ShortcutLabelForLevel(kToggleInspectorCommand);
}

// What the Cache & Performance page shows of the memory and the clip on screen.
void AddClipAndMemoryFacts(const MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                           RAMCache* ram_cache, PreferencesModel& facts) {
    // A key alone is not enough: with comparing off, a clip still named for track B does not count
    // as present.
    facts.track_b_present = state.ab_compare_on && !clip.key_path_b.empty();
    facts.track_b_bytes =
        TrackBRamBytes({ram_cache, clip.key_path_a, clip.key_path_b, state.ab_compare_on, SecondsSinceStart()});
    ScratchBufferPool& pool = PictureScratchPool();
    facts.pool_bytes = ReadScratchPoolFigures(pool).held_bytes;
    facts.pool_limit_bytes = pool.limit_bytes;
    facts.ui_fps = static_cast<float>(InterfaceDrawingFrameRate());
    facts.texture_bytes = DisplayTextureBytes(shown, state.ab_compare_on);
    const VramBudgetFigures vram = ReadVramBudgetFigures();
    facts.vram_ring_budget = vram.ring_budget;
    facts.vram_ring_bytes = TheVramRing().vram_bytes();
    facts.vram_auto_allowance = vram.auto_budget;
    facts.vram_budget_source = vram.source;
    facts.vram_total_bytes = vram.process_budget;
    facts.bptc_available = BptcAvailable();
    facts.gpu_video_decode_status = GpuVideoDecodeStatusText();
    facts.gpu_yuv_status = GpuYuvStatusText();
    facts.kvor_gpu_status = GpuDecodeStatusText();
    facts.gpu_prores_status = GpuProResStatusText();
    // The clip flags of the track the grade edits.
    const TrackPictureFlags& flags = state.edit_target == 1 ? TrackLoads().flags_b : TrackLoads().flags_a;
    // Read from track B only when edit_target is exactly 1; any other value means track A.
    facts.clip_has_alpha = flags.has_alpha.load();
    facts.clip_high_bit_depth = flags.precise_source.load();
    facts.proxy_scale = shown.shown_decode_scale.load();
    facts.essential_level = InterfaceLevel() == kInterfaceEssential;
    facts.now_seconds = glfwGetTime();
    const int32_t row = CurrentRowOnScreen();
    PlaylistManager& playlist = Playlist();
    // Held to the end of the function, so that the size check and the at() below see the same
    // playlist. The row number was read before the lock, which is why it has to be checked under
    // it.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    // With no valid row the three fields below keep the model's own defaults. Facts that do not
    // depend on a row must be filled in above this return.
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
    facts.clip_on_screen = true;
    facts.proxy_tier = playlist.at(static_cast<uint64_t>(row)).proxy_idx;
    // Both tiers are kept: at the Essential level a row set to 1 gives a proxy_tier of 1 and an
    // effective tier of 4.
    facts.effective_proxy_tier = PreferencesShownProxyTier(facts.proxy_tier, facts.essential_level);
}

// Who the player says the user is: the signed-in account, else the system's user.
void AddIdentity(PreferencesModel& model) {
    // Asked of the system once, at the first call, and reused by every later model.
    static const std::string system_user = OsUserName();
    const std::optional<UserIdentity> account = sso_ui::SignedInAccount();
    model.signed_in = account.has_value();
    const UserIdentity resolved = ResolveUserIdentity({}, account.value_or(UserIdentity{}), system_user);
    model.identity_name = resolved.name;
    model.identity_email = resolved.email;
}

}  // namespace

// Runs for each drawn frame, so slow lookups are kept between calls, as with the Flash exporter. A
// null RAM cache leaves its byte count at the model's default.
PreferencesModel BuildPreferencesModel(const MainLoopState& state, const ClipFacts& clip,
                                       const DisplayedFramesState& shown, RAMCache* ram_cache) {
    PreferencesModel facts;
    facts.scale = state.ui_scale;
    facts.title_font = LockupFont600();
    // A pointer to the run's own flag and not a copy, so it refers to the live state even in the
    // model kept after the frame.
    facts.open = &PreferencesRun().open;
    facts.defaults = &FirstStartPreferenceValues();
    facts.built = true;
    // The search is passed as a function so that the disk is touched only when the kept answer is
    // due. The first program found is taken, and none found gives an empty string.
    facts.flash_exporter = FoundFlashExporter(PreferencesRun().flash_exporter, Preferences().ruffle_exporter_path,
                                              glfwGetTime(), [](const std::string& configured) {
                                                  const std::vector<std::string> found =
                                                      FindFlashExporter(configured, ExecutableFolder());
                                                  return found.empty() ? std::string() : found.front();
                                              });
    AddShortcutLabels(facts);
    facts.burn_in_token_names = BurnInTokenNames();
    // Must keep the order of OfferedThemeIds(): the edited theme_pos is a position in that list,
    // so sorting the names would make a pick set another theme.
    for (const int32_t id : OfferedThemeIds()) facts.theme_names.emplace_back(ThemeDisplayName(id));
    facts.input_space_names = BuiltinInputSpaceNames();
    // Stands in with 64 while the machine's limit is zero or negative, so the page always gets a
    // positive size.
    facts.machine_ram_gb = MachineRamLimitGb() > 0 ? MachineRamLimitGb() : 64;
    if (ram_cache) facts.ram_cache_bytes = ram_cache->UsedBytes();
    // Looked at again at most every 2 s while the window is open.
    const TopProcessSample biggest = RamScanTopProcess();
    facts.biggest_other_program = biggest.name;
    facts.biggest_other_bytes = biggest.bytes;
    DiskCache& disk = ProcessDiskCache();
    facts.disk_cache_bytes = disk.UsedBytes();
    facts.disk_cache_folder = DiskCacheFolderShown(disk);
    facts.disk_frames_written = disk.WrittenCount();
    facts.disk_frames_skipped = disk.SkippedCheapCount();
    AddClipAndMemoryFacts(state, clip, shown, ram_cache, facts);
    facts.tracker_label = ConnectedTrackerKindLabel();
    AddIdentity(facts);
    facts.update_check_note = UpdateChecksOffNote(std::getenv("DOVRANE_NO_UPDATE_CHECK"));
    return facts;
}

// The returned reference points into `kept`, so its text changes with the next look. The clock is
// passed in, which leaves the caller free to choose it.
const std::string& FoundFlashExporter(KeptFlashExporter& kept, const std::string& configured, double now,
                                      const std::function<std::string(const std::string&)>& look) {
    // Looked at 10.0, a call at 11.5 reuses the answer and one at 12.0 looks again. The second
    // test covers a clock that went back: with 100 kept and 5 now, the old answer would otherwise
    // stand for another 97 seconds.
    const bool due = now - kept.looked_at >= KeptFlashExporter::kLookAgainSeconds || now < kept.looked_at;
    // The test for a negative time is needed apart from `due`: at 0.5 seconds the starting -1 is
    // only 1.5 seconds away, which would not count as due.
    if (kept.looked_at < 0.0 || due || configured != kept.configured) {
        // An empty answer is kept like any other, so a missing exporter is not searched for at
        // every frame.
        kept.found = look(configured);
        kept.configured = configured;
        kept.looked_at = now;
    }
    return kept.found;
}

int32_t PreferencesShownProxyTier(int32_t chosen, bool essential_level) { return essential_level ? 4 : chosen; }

std::string UpdateChecksOffNote(const char* switch_text) {
    // std::getenv gives null for a variable that is not set, so that is tested before the text is
    // read. A variable set to a text that is not truthy gives no note either.
    if (switch_text == nullptr || !IsTruthyText(switch_text)) return {};
    return "Update checks are turned off on this computer (DOVRANE_NO_UPDATE_CHECK).";
}

namespace {

// Gives scripts a selection of the model, as plain values; its pointers, such as `open` and
// `defaults`, are left out.
nlohmann::json PreferencesModelJson(const PreferencesModel& model) {
    return {{"built", model.built},
            {"display_texture_bytes", model.texture_bytes},
            {"shown_tier", model.effective_proxy_tier},
            {"essential_level", model.essential_level},
            {"fullscreen_shortcut", model.fullscreen_shortcut},
            {"timeline_shortcut", model.timeline_shortcut},
            {"previous_version_shortcut", model.previous_version_shortcut},
            {"next_version_shortcut", model.next_version_shortcut},
            {"flash_exporter", model.flash_exporter},
            {"tracker_label", model.tracker_label},
            {"disk_cache_folder", model.disk_cache_folder},
            {"signed_in", model.signed_in},
            {"identity_name", model.identity_name},
            {"identity_email", model.identity_email},
            {"update_check_note", model.update_check_note},
            {"vram_budget_source", model.vram_budget_source}};
}

// The requests are tested one by one and not as alternatives, so several raised in the same frame
// are all carried out.
void CarryOutRequests(const PreferencesRequests& requests, MainLoopState& state) {
    const int32_t playhead = state.current_frame;
    if (requests.browse_ruffle_exporter)
        StartDialogOffRenderThread("Ruffle exporter", MakeDialogWork(RuffleExporterDialogRequest()),
                                   [](const DialogPaths& paths) {
                                       // The dialog's answer is only parked here. It goes through
                                       // PreferencesRun() because nothing local to this call can
                                       // be relied on by then, and the next frame drawn with the
                                       // window open moves it into the working copy.
                                       if (!paths.empty()) PreferencesRun().picked_ruffle_exporter = paths[0];
                                   });
    if (requests.browse_watermark_image)
        BrowseWatermarkImage([](const std::string& path) { PreferencesRun().picked_watermark_image = path; });
    if (requests.clear_disk_cache) ProcessDiskCache().RemoveStoreFiles();
    if (requests.reset_dismissed_notices) {
        Preferences().dismissed_notices = 0;
        SaveSessionConfig(playhead);
    }
    if (requests.open_tracker) ShowTrackerWindow(false);
    if (requests.open_keyboard_mapping) OpenKeymapWindow();
    if (requests.open_session_review) ShowSessionReview(true);
    // Tier 0 is a valid request; a negative value means that none was made.
    if (requests.proxy_tier >= 0) SetPlaybackProxyTier(state, requests.proxy_tier);
}

nlohmann::json PrefsRectJson(const ItemRect& rect) {
    return {{"valid", rect.drawn}, {"x0", rect.min_x}, {"y0", rect.min_y}, {"x1", rect.max_x}, {"y1", rect.max_y}};
}

nlohmann::json ProxySegmentsJson(const PreferencesWindowState& state) {
    nlohmann::json segments = nlohmann::json::array();
    // Segments that were not drawn are listed too, with "valid" false, so a position in the array
    // still names the same segment.
    for (const ItemRect& rect : state.proxy_segments) segments.push_back(PrefsRectJson(rect));
    return segments;
}

}  // namespace

// Draws nothing itself: the flags take effect at the next DrawPreferencesWindow. On a window
// already open it asks for the focus again and, given a section, changes the page.
void OpenPreferencesWindow(int32_t section) {
    PreferencesWindowRun& run = PreferencesRun();
    run.open = true;
    run.state.focus_request = true;
    if (section >= 0) {
        run.state.section = section;
        // A terminator in the first place is enough to empty the search text.
        run.state.query[0] = '\0';
    }
}

bool PreferencesWindowOpen() { return PreferencesRun().open; }

// The order of the steps carries the result: capture, take in picked paths, build the model, draw,
// carry out requests, apply, save. While the window is closed none of this runs except the save of
// a change still held.
void DrawPreferencesWindow(MainLoopState& state, const ClipFacts& clip, const DisplayedFramesState& shown,
                           RAMCache* ram_cache) {
    PreferencesWindowRun& run = PreferencesRun();
    const int32_t playhead = state.current_frame;
    const double now = glfwGetTime();
    if (!run.open) {
        // Reached when the window was closed from outside the draw; a change the pacer still holds
        // is written here and not lost.
        if (run.pacer.Flush(now)) SaveSessionConfig(playhead);
        return;
    }
    PreferenceValues values = CapturePreferenceValues();
    // Copied before the picked paths go in, so that those count as edits and the apply sees them
    // as a difference.
    const PreferenceValues before = values;
    PreferencesRequests requests;
    if (!run.picked_ruffle_exporter.empty()) {
        values.ruffle_exporter_path = std::move(run.picked_ruffle_exporter);
        // A moved-from string has unspecified contents; without the clear, a leftover could be
        // taken in again at the next frame.
        run.picked_ruffle_exporter.clear();
        requests.changed = true;
    }
    if (TakeWatermarkImagePath(run.picked_watermark_image, values)) requests.changed = true;
    // Kept in the run and not in a local, since PreferencesWindowJson reads it between draws.
    run.model = BuildPreferencesModel(state, clip, shown, ram_cache);
    // Changes `values` and `requests` in place and may set run.open to false, which the last line
    // of this function looks at.
    DrawPreferencesWindowView(run.state, values, run.model, requests, run.open);
    run.frame = ImGui::GetFrameCount();
    CarryOutRequests(requests, state);
    PreferenceApplyTargets targets;
    targets.ram_cache = ram_cache;
    targets.playhead = playhead;
    // Called at every open frame, edited or not. It needs the untouched copy as well, as only
    // fields that differ from it run their side effects.
    ApplyPreferenceValues(before, values, targets);
    // Judged by the edited copy, not by the live result: a value that the apply clamps back to
    // what was in force still counts as a change.
    const bool changed = requests.changed || !(values == before);
    // One of the two is asked in each frame: Changed during an edit, Due otherwise. Without the
    // second, the last step of a slider drag could stay unsaved until the window closes.
    if (changed ? run.pacer.Changed(now) : run.pacer.Due(now)) SaveSessionConfig(playhead);
    // When the view closed the window in this very frame, a held change is written now and does
    // not wait for the closed branch of the next call.
    if (!run.open && run.pacer.Flush(now)) SaveSessionConfig(playhead);
}

nlohmann::json PreferencesIdentityFieldsJson() {
    const PreferencesWindowRun& run = PreferencesRun();
    // Covers this frame and the two before it: at frame count 100 a window last drawn at 98 is
    // fresh, one drawn at 97 is not.
    const bool fresh = run.open && run.frame >= 0 && run.frame >= ImGui::GetFrameCount() - 2;
    const auto field = [fresh](const ItemRect& rect) {
        // A default-built json value is null, which is what a stale or undrawn field reports.
        return fresh && rect.drawn ? nlohmann::json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y})
                                   : nlohmann::json();
    };
    return {{"name_field", field(run.state.name_field)}, {"email_field", field(run.state.email_field)}};
}

std::string PreferencesWindowJson() {
    const PreferencesWindowRun& run = PreferencesRun();
    // A window opened but not yet drawn also gives the empty object, as there are no drawn
    // rectangles to report so far.
    if (!run.open || run.frame < 0) return "{}";
    const PreferencesWindowState& state = run.state;
    nlohmann::json rows = nlohmann::json::object();
    // Rows are keyed by title, so a title that occurs twice would keep its last rectangle; the
    // matches below form a list, where equal labels stay apart and in order.
    for (const auto& [title, rect] : state.rows) rows[title] = PrefsRectJson(rect);
    nlohmann::json matched = nlohmann::json::array();
    for (const auto& [label, rect] : state.matched)
        matched.push_back({{"label", label}, {"rect", PrefsRectJson(rect)}});
    return nlohmann::json{{"frame", run.frame},
                          {"section", PreferencesSectionAt(state.section).key},
                          {"query", std::string(state.query.data())},
                          {"window", PrefsRectJson(state.window)},
                          {"search", PrefsRectJson(state.search_field)},
                          {"close", PrefsRectJson(state.close_button)},
                          {"rows", rows},
                          {"matched", matched},
                          {"watermark_label_shown", state.watermark.label_shown},
                          {"watermark_preset_name_shown", state.watermark.preset_name_shown},
                          {"watermark_presets_shown", state.watermark.presets_shown},
                          {"watermark_image_path_shown", state.watermark.image_path_shown},
                          {"proxy_tiers", ProxySegmentsJson(state)},
                          {"proxy_tier", state.proxy_tier_shown},
                          {"model", PreferencesModelJson(run.model)}}
        .dump();
}
