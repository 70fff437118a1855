/*
 * Gathers the player's cache, memory and decode figures into a model, has a view draw it, then
 * carries out what the view's output asks for. BuildCacheInspectorModel feeds both looks: the
 * themed tab draws its result directly, and the classic tab copies figures out of it into a model
 * of its own. Setting changes are made on a copy of the preferences and applied as a before and
 * after pair, followed by a session save. What the themed tab drew is kept in a function-local
 * static, from which CacheInspectorReportText later answers scripts without drawing anything.
 */
#include "app/inspector/cache_inspector_tab.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/preload/playback_proxy_tier.h"

#include <cstdio>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/diagnostics/playback_health_report.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preference_values/preference_values_live.h"
#include "app/preferences/preferences_window.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "media/cache/disk_cache.h"
#include "app/shared_state/track_load_state.h"
#include "platform/main_thread.h"
#include "ui/inspector/classic_cache_tab.h"
#include "viewer/gpu_capabilities.h"
#include "media/cache/memory_budget.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/vram_budget.h"
#include "media/cache/vram_clip_ring.h"
#include "app/memory/vram_ring_wiring.h"
#include "media/cache/memory_pool.h"
#include "playback/transport/playback_health.h"
#include "app/playback/displayed_frames.h"
#include "app/media_panel/media_panel_ram_fit.h"
#include "media/cache/ram_fit_state.h"
#include "platform/system_memory.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_queries.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "settings/interface_state_store.h"
#include "ui/preferences/preferences_page.h"
#include "settings/interface_state_level.h"
#include "ui/theme.h"
#include "viewer/cache_inspector_report.h"
#include "viewer/decode_health.h"

namespace {

// Handed to OpenPreferencesWindow, so it has to stay in step with the way that window numbers its
// sections.
constexpr int32_t kCachePreferencesSection = 6;

// The machine's memory, read again at most every half second of interface time.
struct MachineReading {
    // Interface time of the last reading; below zero means none has been taken, which forces the
    // first one.
    double at = -1.0;
    SystemMemory system;
    ProcessMemory process;
};

const MachineReading& MachineNow() {
    static MachineReading reading;
    DOVRANE_MAIN_THREAD_STATIC(reading);
    const double now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetTime() : 0.0;
    if (reading.at < 0.0 || now - reading.at >= 0.5) {
        reading.system = ReadSystemMemoryFigures(ReadMemorySimulation());
        reading.process = ReadProcessMemory();
        reading.at = now;
    }
    return reading;
}

// What the tab drew last, for the automation channel.
struct KeptDrawing {
    std::vector<CacheInspectorView> views;  // one per window that drew the tab
    OptionalRect tab;
    OptionalRect body;  // the part of the tab on screen (it scrolls)
};

// The single store between drawing and reporting: the draw functions and NoteCacheInspectorTab
// write it, CacheInspectorReportText reads it.
KeptDrawing& KeptCacheInspector() {
    static KeptDrawing kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

OptionalRect Published(const CacheInspectorRect& rect) { return rect; }

// The kept drawing of the window the tab is drawn in now (the inspector or a
// copy of it), keyed by its top-level window's name.
CacheInspectorView& CacheInspectorOutputForWindow() {
    // The tab's body may be drawn in a child window with a name of its own, so the name is taken
    // from the root window; otherwise the inspector and its copies could not be told apart by it.
    // The Read variant leaves the window unmarked as written to.
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    const std::string name = window != nullptr && window->RootWindow != nullptr ? window->RootWindow->Name : "";
    return KeptViewForWindow(KeptCacheInspector().views, name, static_cast<uint64_t>(ImGui::GetFrameCount()));
}

// Builds a fresh view and replaces the kept one whole, so no rectangle or text from an earlier
// frame survives when an item is no longer drawn. Call it inside the window that drew the tab,
// since the entry is found through the current window.
void PublishCacheInspector(const CacheInspectorOutput& out, const std::array<std::string, 7>& values) {
    CacheInspectorView& kept = CacheInspectorOutputForWindow();
    CacheInspectorView view;
    // The entry's window name and frame number come from the lookup, not from the view's output,
    // and would be lost in the replacement below if they were not carried over.
    view.window = kept.window;
    view.frame = kept.frame;
    view.verdict = out.health;
    view.fold = out.layout.fold;
    view.meters_side_by_side = out.layout.meters_side_by_side;
    view.summary_under = out.layout.summary_under;
    view.values_under = out.layout.values_under;
    view.pill_under = out.layout.pill_under;
    view.tier_combo = out.layout.tier_combo;
    view.overflows = out.layout.overflows;
    view.scrolls = out.layout.scrolls;
    // These loops run to the length of the output's arrays, so the kept view's arrays must be at
    // least as long.
    for (size_t i = 0; i < out.item_rects.size(); ++i) view.rects[i] = Published(out.item_rects[i]);
    for (size_t i = 0; i < out.tier_segment_rects.size(); ++i) view.tiers[i] = Published(out.tier_segment_rects[i]);
    for (size_t i = 0; i < out.card_rects.size(); ++i) view.cards[i] = Published(out.card_rects[i]);
    for (size_t i = 0; i < out.card_head_rects.size(); ++i) view.card_heads[i] = Published(out.card_head_rects[i]);
    for (size_t i = 0; i < out.detail_rects.size(); ++i) view.details[i] = Published(out.detail_rects[i]);
    // The detail texts are kept only if the first detail row was drawn; with the card folded the
    // report shows none, even if the model held some.
    if (out.detail_rects[0]) {
        for (size_t i = 0; i < values.size(); ++i) view.detail_values[i] = values[i];
    }
    view.notices = out.notices;
    kept = std::move(view);
}

// Takes its own snapshot of the preferences and changes one value in it, so the apply step sees a
// difference in the RAM limit alone.
void ApplyRamLimit(const InspectorPlayer& player, int32_t gigabytes) {
    const PreferenceValues before = CapturePreferenceValues();
    PreferenceValues after = before;
    after.ram_limit_gb = gigabytes;
    PreferenceApplyTargets targets;
    targets.ram_cache = player.ram_cache;
    targets.playhead = player.state.current_frame;
    ApplyPreferenceValues(before, after, targets);
    SaveSessionConfig(player.state.current_frame);
    // Logs the limit read back after the apply, which is the value in force rather than the number
    // asked for.
    WriteInfoLog("[Cache] RAM limit set to " + std::to_string(Preferences().ram_limit_gb) + " GB in the inspector");
}

// Gives the proxy tier of the playlist row on screen, or -1 when there is no such row; callers
// take a negative result as "no clip".
int32_t ClipTierOnScreen() {
    PlaylistManager& playlist = Playlist();
    // Held from finding the row to reading its tier, so the list cannot shrink between the bounds
    // check and the access.
    std::lock_guard lock(playlist.RowMutex);
    const int32_t row = CurrentRowOnScreen();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return -1;
    return playlist.at(static_cast<uint64_t>(row)).proxy_idx;
}

// The rows, notices and cadence line of "This clip", from the decode-speed
// snapshot; track B's row only while it decodes too.
void FillDecodeFigures(CacheInspectorModel& model, const DecodeHealth& health) {
    // Track A comes first, so leaving the loop at track B without a comparison still leaves one
    // row.
    for (const bool track_b : {false, true}) {
        if (track_b && !health.compare_on) break;
        const DecodeMeterRow row = MakeDecodeMeterRow(track_b, track_b ? health.track_b : health.track_a, health.fps);
        model.decode_rows.push_back({row.label, row.value, row.tooltip, row.fraction, row.level});
    }
    for (const DecodeTierNote& note : DecodeTierNotes(health))
        model.notices.push_back({note.text, note.kind, note.last ? 1 : 0});
    // Both notice lines are kept while the tier is lowered. Otherwise the first depends on
    // lowering being off, and the second on a change having happened (a time of zero or more) that
    // left a text.
    const bool lowered = DecodeTierLowered(health);
    model.keep_notice_line0 = lowered || health.lowering_off;
    model.keep_notice_line1 = lowered || (health.seconds_since_change >= 0.0 && !health.last_change_notice.empty());
    model.cadence =
        PlaybackSinceOpenText(health.frames_due, health.late_frames, health.lost_frames, health.longest_loop_ms);
    const PlaybackHealth& playback = ThePlaybackHealth();
    char tooltip[320];
    // The tolerance is held in seconds and shown in milliseconds: 0.02 reads as 20 ms. The text is
    // cut to the buffer if it outgrows it, so a longer wording needs a larger buffer.
    std::snprintf(tooltip, sizeof tooltip,
                  "Late: not on screen at its time (within %.0f ms at %d Hz). Lost: never on screen.\n"
                  "Counted on the playback clock, for track A, while playing.\n"
                  "Longest loop: the longest loop iteration over the last 10 s.",
                  playback.late_tolerance * 1000.0, playback.display_hz);
    model.cadence_tooltip = tooltip;
}

// What the system lets the cache hold now: its limit's working share, or the
// smaller cap the system has shown it allows.
void FillHeldFigures(CacheInspectorModel& model, const RAMCache& cache) {
    // The cap is loaded once, so both fields agree. With a share of 85 units, a cap of 60 gives 60
    // and held; a cap of 85 or more gives 85 and not held.
    const uint64_t share = cache.LimitShare(0.85);
    model.held_bytes = std::min(RamFitSystemCap().load(), share);
    model.held = model.held_bytes < share;
}

// Works from a model whose cache, recycled memory and frame rate figures are already filled in,
// and adds what only the player knows.
CacheInspectorDetailFacts DetailFactsOf(const InspectorPlayer& player, const CacheInspectorModel& model) {
    CacheInspectorDetailFacts f;
    f.ui_fps = model.ui_fps;
    f.display_texture_bytes = model.display_texture_bytes;
    f.recycled_bytes = model.recycled_bytes;
    f.recycled_capacity = model.recycled_capacity;
    f.ab_compare = model.ab_compare;
    // Track B's part is limited to the whole cache so that the subtraction for track A cannot go
    // below zero: 4 GB in use with 5 GB counted for B gives B 4 and A 0.
    f.track_b_bytes = model.ab_compare ? std::min(model.track_b_bytes, model.cache_bytes) : 0;
    f.track_a_bytes = model.cache_bytes - f.track_b_bytes;
    f.clip_known = model.row_valid && !player.facts.key_path_a.empty();
    if (f.clip_known && player.ram_cache) {
        f.clip_frames_in_ram =
            static_cast<int64_t>(player.ram_cache->CachedFrameList(player.facts.key_path_a, 0).size());
        f.clip_frame_count = player.facts.frame_count_a;
    }
    const RamFitSummaryFacts fit = RamFitSummary(0);
    f.plan_known = fit.any_fitted;
    f.plan_state = fit.state;
    f.not_measured = fit.unmeasured;
    f.need_bytes = fit.total_bytes;
    f.budget_bytes = fit.budget_bytes;
    f.decode_threads = player.decode_threads;
    return f;
}

}  // namespace

// The RAM cache and the memory pool may each be null; their figures then keep the model's
// defaults.
CacheInspectorModel BuildCacheInspectorModel(const InspectorPlayer& player) {
    CacheInspectorModel model;
    model.ui_scale = player.state.ui_scale;
    const DecodeHealth health = CaptureDecodeHealth(player.state, player.facts, player.clock);
    model.verdict = DecodeVerdict(health);
    model.verdict_sentence = DecodeVerdictSentence(model.verdict, health.fps);
    FillDecodeFigures(model, health);
    const int32_t tier = ClipTierOnScreen();
    model.row_valid = tier >= 0;
    // The choice and what takes effect are kept apart: a clip set to 2 in the Essential interface
    // has 2 chosen and 4 effective. With no clip the choice also reads 4, so row_valid has to be
    // asked to tell the cases apart.
    model.tier_chosen = tier >= 0 ? tier : 4;
    model.essential_decides = IsEssentialInterface();
    model.tier_effective = model.essential_decides ? 4 : model.tier_chosen;
    model.decode_scale = player.shown.shown_decode_scale.load();
    const PreferenceValues& preferences = Preferences();
    if (const RAMCache* cache = player.ram_cache) {
        model.cache_bytes = cache->UsedBytes();
        // Set before the call below, which passes it on to count track B's bytes.
        model.ab_compare = player.state.ab_compare_on;
        model.track_b_bytes = TrackBRamBytes(
            {cache, player.facts.key_path_a, player.facts.key_path_b, model.ab_compare, SecondsSinceStart()});
    }
    model.ram_limit_gb = preferences.ram_limit_gb;
    // At least 1, so the limit's range is never empty even if the ceiling comes out as 0.
    model.ram_limit_max_gb = std::max(HardCeilingGiB(), 1);
    model.vram_budget_bytes = VramRingBudget();
    model.vram_used_bytes = TheVramRing().vram_bytes();
    DiskCache& disk = ProcessDiskCache();
    model.disk_cache_on = preferences.disk_cache_enabled;
    model.disk_used_bytes = disk.UsedBytes();
    model.disk_limit_gb = preferences.disk_cache_max_gb;
    model.disk_frames_written = disk.WrittenCount();
    model.disk_frames_skipped = disk.SkippedCheapCount();
    const MachineReading& machine = MachineNow();
    model.machine_known = machine.system.valid && machine.system.total_bytes > 0;
    model.free_bytes = machine.system.ram_free_bytes;
    model.total_bytes = machine.system.total_bytes;
    model.player_resident_bytes = machine.process.resident_bytes;
    if (const RAMCache* cache = player.ram_cache) FillHeldFigures(model, *cache);
    model.essential = IsEssentialInterface();
    model.display_texture_bytes = DisplayTextureBytes(player.shown, player.state.ab_compare_on);
    if (player.pool != nullptr) {
        model.recycled_bytes = player.pool->HeldBytes();
        model.recycled_capacity = player.pool->KeepLimit();
    }
    model.ui_fps = static_cast<float>(InterfaceDrawingFrameRate());
    model.complete = InterfaceLevel() == kInterfaceComplete;
    model.settings_folded = InterfaceState().cache_inspector.settings_folded;
    model.details_folded = InterfaceState().cache_inspector.details_folded;
    // Has to stay below the figures above, because DetailFactsOf reads them back from the model.
    // It is skipped while the card is folded or absent, which also saves listing the clip's cached
    // frames.
    if (model.complete && !model.details_folded)
        model.detail_values = CacheInspectorDetailTexts(DetailFactsOf(player, model));
    model.settings_brief = CacheSettingsBriefText(preferences.ram_limit_gb, preferences.preload_all_to_ram,
                                                  preferences.video_lookahead_frames, preferences.vram_ring_manual_gb,
                                                  preferences.disk_cache_enabled, preferences.disk_cache_max_gb);
    return model;
}

void NoteCacheInspectorTab(const ItemRect& tab) {
    KeptCacheInspector().tab = std::array<float, 4>{tab.min_x, tab.min_y, tab.max_x, tab.max_y};
}

namespace {

// The settings card's page: the Preferences page of the cache settings drawn
// on a working copy with the inspector's own page state.
struct EmbeddedCachePage {
    PreferencesWindowState state;
    // Overwritten from the live preferences in each frame that draws the page, while the page
    // state beside it lasts from frame to frame.
    PreferenceValues values;
    PreferencesRequests requests;
};

EmbeddedCachePage& InspectorCachePage() {
    static EmbeddedCachePage page;
    DOVRANE_MAIN_THREAD_STATIC(page);
    return page;
}

// Carries out what the embedded page asked for in this frame; `before` must be the snapshot its
// working copy started from.
void ApplyEmbeddedCachePage(const InspectorPlayer& player, const PreferenceValues& before) {
    EmbeddedCachePage& page = InspectorCachePage();
    if (page.requests.clear_disk_cache) ProcessDiskCache().RemoveStoreFiles();
    if (page.requests.proxy_tier >= 0) SetPlaybackProxyTier(player.state, page.requests.proxy_tier);
    // Most frames end here, which keeps the session from being saved on every frame. A tier pick
    // alone ends here too, while clearing the disk cache goes on to the save.
    if (!page.requests.changed && !page.requests.clear_disk_cache) return;
    ApplyPreferenceValues(before, page.values, {player.ram_cache, player.state.current_frame});
    SaveSessionConfig(player.state.current_frame);
}

// Cards 3 and 4 are the ones that fold; another number changes no fold but still saves.
void ToggleCardFold(int32_t card, int32_t playhead) {
    CacheInspectorFolds& folds = InterfaceState().cache_inspector;
    if (card == 3) folds.settings_folded = !folds.settings_folded;
    if (card == 4) folds.details_folded = !folds.details_folded;
    SaveSessionConfig(playhead);
}

}  // namespace

// Draws first and acts afterwards, so the model stays the same throughout the view's drawing and a
// change shows from the next frame.
void DrawCacheInspectorTab(const InspectorPlayer& player) {
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    KeptCacheInspector().body = std::array<float, 4>{at.x, at.y, at.x + size.x, at.y + size.y};
    CacheInspectorModel model = BuildCacheInspectorModel(player);
    const PreferenceValues before = CapturePreferenceValues();
    EmbeddedCachePage& page = InspectorCachePage();
    // Cleared each frame, or a request such as clearing the disk cache would be carried out again
    // and again.
    page.requests = PreferencesRequests{};
    if (model.complete && !model.settings_folded) {
        page.values = before;
        // Captures by reference: the page is static and the player outlives this function's local
        // model, so the callback must not be kept beyond this call.
        model.draw_settings_page = [&player, &page] {
            const PreferencesModel facts =
                BuildPreferencesModel(player.state, player.facts, player.shown, player.ram_cache);
            prefs_page::Page drawer(page.state, facts, page.requests);
            DrawCachePage(drawer, page.values);
        };
    }
    const CacheInspectorOutput out = DrawCacheInspectorView(model);
    PublishCacheInspector(out, model.detail_values);
    if (out.tier_pick >= 0) SetPlaybackProxyTier(player.state, out.tier_pick);
    if (out.open_preferences) OpenPreferencesWindow(kCachePreferencesSection);
    if (out.card_toggle >= 0) ToggleCardFold(out.card_toggle, player.state.current_frame);
    // The callback is set only when the settings card is open, so this also tells whether the
    // working copy belongs to this frame; otherwise it may hold old values.
    if (model.draw_settings_page) ApplyEmbeddedCachePage(player, before);
    // Comes last and takes a new snapshot, so it builds on whatever the settings page has just
    // applied. A pick below 1 means none was made.
    if (out.ram_limit_pick >= 1) ApplyRamLimit(player, out.ram_limit_pick);
}

namespace {

// When "Clear Disk Cache Now" was last pressed (interface seconds; below 0 never).
double& DiskClearedAt() {
    static double at = -1.0;
    DOVRANE_MAIN_THREAD_STATIC(at);
    return at;
}

// Builds the full themed model first, so both looks take their shared figures from the same code.
ClassicCacheModel ClassicCacheModelOf(const InspectorPlayer& player) {
    const CacheInspectorModel themed = BuildCacheInspectorModel(player);
    ClassicCacheModel model;
    model.values = CapturePreferenceValues();
    model.tier = themed.tier_chosen;
    model.proxy_scale = themed.decode_scale;
    model.decode_line = themed.verdict_sentence;
    // The clip on screen is the one of the track the grade edits.
    const TrackPictureFlags& flags = player.state.edit_target == 1 ? TrackLoads().flags_b : TrackLoads().flags_a;
    model.high_bit_depth = flags.precise_source.load();
    model.clip_has_alpha = flags.has_alpha.load();
    model.bptc = BptcAvailable();
    model.machine_gb = themed.ram_limit_max_gb;
    const VramBudgetFigures vram = ReadVramBudgetFigures();
    // Bytes to units of 1024 x 1024 x 1024, divided in double so that fractions survive:
    // 1610612736 bytes gives 1.5.
    model.vram_auto_gb = static_cast<float>(static_cast<double>(vram.auto_budget) / 1073741824.0);
    model.vram_total_bytes = vram.process_budget;
    model.interface_fps = static_cast<float>(InterfaceDrawingFrameRate());
    TakeThemedCacheFigures(model, themed);
    model.disk_folder = DiskCacheFolderShown(ProcessDiskCache());
    // Stays -1 until the first clearing; cleared at 12.0 s and drawn at 15.5 s gives 3.5.
    model.seconds_since_disk_cleared = DiskClearedAt() < 0.0 ? -1.0 : ImGui::GetTime() - DiskClearedAt();
    return model;
}

}  // namespace

void DrawClassicCacheInspectorTab(const InspectorPlayer& player) {
    ClassicCacheModel model = ClassicCacheModelOf(player);
    // Copied before drawing, because the tab edits model.values in place and the apply below needs
    // both states.
    const PreferenceValues before = model.values;
    const ClassicCacheOutput out = DrawClassicCacheTab(model, player.state.ui_scale);
    if (out.tier_pick >= 0) SetPlaybackProxyTier(player.state, out.tier_pick);
    if (out.clear_disk_now) {
        ProcessDiskCache().RemoveStoreFiles();
        DiskClearedAt() = ImGui::GetTime();
    }
    // The tier pick and the clearing are handled above this return, since neither counts as a
    // changed setting.
    if (!out.settings_changed) return;
    // The Preferences window's apply runs each change's side effect (GPU
    // switches, RAM limit, disk cache, cache depth with its RAM clear).
    ApplyPreferenceValues(before, model.values, {player.ram_cache, player.state.current_frame});
    SaveSessionConfig(player.state.current_frame);
}

// Needs an interface context for the frame number. The views are those kept by earlier draws,
// while the verdict, tier, folds and RAM limit are read at the time of the call.
std::string CacheInspectorReportText(const MainLoopState& state, const ClipFacts& clip,
                                     const PlaybackClockStepState& clock) {
    CacheInspectorFacts facts;
    facts.skinned = ActiveThemeId() != 0;  // 0: the classic look
    facts.complete = InterfaceLevel() == kInterfaceComplete;
    facts.frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    facts.verdict = DecodeVerdict(CaptureDecodeHealth(state, clip, clock));
    facts.clip_tier = ClipTierOnScreen();
    facts.settings_folded = InterfaceState().cache_inspector.settings_folded;
    facts.details_folded = InterfaceState().cache_inspector.details_folded;
    facts.views = KeptCacheInspector().views;
    // The shared writer returns text, so it is parsed back into an object to add the members
    // below; parsing throws if that text is not valid JSON.
    nlohmann::json report = nlohmann::json::parse(CacheInspectorStateJson(facts));
    report["tab"] = KeptCacheInspector().tab ? nlohmann::json(*KeptCacheInspector().tab) : nlohmann::json(nullptr);
    report["body"] = KeptCacheInspector().body ? nlohmann::json(*KeptCacheInspector().body) : nlohmann::json(nullptr);
    report["ram_limit_gb"] = Preferences().ram_limit_gb;
    return JsonText(report);
}
