/*
 * Turns the published RAM-fit results into what the media panel shows: facts per row, a memory
 * notice, a summary of the current row and the button that applies the suggested tier. The notice
 * passes through two stages: MemoryUsageSnapshot writes its text and keeps it until an input
 * changes, then MemoryNoticeApplies decides whether it may be shown. Two separate flags silence
 * it, one set on every ignore and one kept in the preferences. The hooks connected at the end call
 * these same functions.
 */
#include "app/media_panel/media_panel_ram_fit.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "app/shared_state/cache_tables.h"
#include "media/cache/ram_cache.h"
#include "app/memory/ram_fit_tick.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_budget_reading.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"
#include "settings/preference_words.h"
#include "settings/session_config.h"
#include "ui/media_panel/media_panel_hooks.h"

namespace {

constexpr double kReadingEveryS = 0.5;

uint64_t FreeRamNow() {
    static double taken_at = -1.0;
    DOVRANE_MAIN_THREAD_STATIC(taken_at);
    static SystemMemoryReading reading;
    DOVRANE_MAIN_THREAD_STATIC(reading);
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The negative start value makes the first call take a reading; later calls reuse it for half
    // a second.
    if (taken_at < 0.0 || now - taken_at > kReadingEveryS) {
        reading = ReadSystemMemory();
        taken_at = now;
    }
    // A failed reading counts as 0 free bytes and is kept for the same half second.
    return reading.valid ? reading.ram_free : 0;
}

bool RamFitDismissed() { return (Preferences().dismissed_notices.Load() & (1u << kDismissedRamFitBit)) != 0; }

int32_t ShownRamLimitGb() {
    const PreferenceValues& prefs = Preferences();
    // A limit counts when the user chose it and it lies below the ceiling. With a ceiling of 32, a
    // chosen 16 gives 16, while a chosen 32 gives 0, the value for no limit to show.
    return prefs.ram_limit_chosen && prefs.ram_limit_gb < HardCeilingGiB() ? prefs.ram_limit_gb : 0;
}

}  // namespace

RowRamFitFacts RowRamFitFactsOf(const std::string& row_path) {
    RowRamFitFacts facts;
    ReadRamFitWith([&](const RamFitPublished& fit) { facts = LookupRamFitRowFacts(fit, row_path); });
    // A row the fit does not know is not looked up, and its held frames stay at their default.
    if (facts.valid) facts.frames_held = PublishedCachedFrameCounts().CountOf(row_path);
    return facts;
}

MemoryNotice MemoryUsageSnapshot() {
    // The panel asks every frame; the texts are written again only when what
    // they say changes (the free memory is read at most twice a second).
    struct Inputs {
        RamFitSuggestion suggestion;
        int32_t screen_state = 0, screen_tier = -1;
        uint64_t free_bytes = 0;
        int32_t limit_gb = 0;
        // Every input of the text must be compared here; one left out would let an outdated notice
        // stay on screen.
        bool operator==(const Inputs& other) const {
            return suggestion.tier == other.suggestion.tier && suggestion.lowered == other.suggestion.lowered &&
                   screen_state == other.screen_state && screen_tier == other.screen_tier &&
                   free_bytes == other.free_bytes && limit_gb == other.limit_gb;
        }
    };
    Inputs inputs;
    ReadRamFitWith([&](const RamFitPublished& fit) {
        inputs.suggestion = {fit.suggestion_tier, fit.suggestion_rows};
        inputs.screen_state = fit.screen_state;
        inputs.screen_tier = fit.screen_tier;
    });
    // Cleared before the comparison, so the kept text is matched against what may be shown and not
    // against a dismissed suggestion.
    if (RamFitDismissed()) inputs.suggestion = {};
    inputs.free_bytes = FreeRamNow();
    inputs.limit_gb = ShownRamLimitGb();
    static std::optional<std::pair<Inputs, MemoryNotice>> kept;  // main thread, as the panel and "status" are
    DOVRANE_MAIN_THREAD_STATIC(kept);
    if (!kept || !(kept->first == inputs))
        kept.emplace(inputs, MemoryNoticeText(inputs.suggestion, inputs.screen_state, inputs.screen_tier,
                                              inputs.free_bytes, inputs.limit_gb));
    return kept->second;
}

bool MemoryNoticeApplies(const MemoryNotice& notice) {
    // A dismissal hides mere advice, but not the notice that the clip on screen does not fit. The
    // ignored flag and the notifications preference silence both kinds.
    return notice.applies && !RamFitNoticeIgnored().load() && Preferences().enable_chat_notifications &&
           (notice.screen_does_not_fit || !RamFitDismissed());
}

RamFitSummaryFacts RamFitSummary(int32_t decode_workers) {
    RamFitSummaryFacts facts;
    // Counts one thread beyond the workers, so 7 workers are reported as 8.
    facts.decode_threads = decode_workers + 1;
    const int32_t row = CurrentRowIndex();
    PlaylistManager& playlist = Playlist();
    {
        // The lock covers the range check and both reads, so the row cannot go away between them.
        // It is released before the fit tables are read, and the copied path is used from there
        // on.
        std::lock_guard lock(playlist.RowMutex);
        if (row >= 0 && static_cast<uint64_t>(row) < playlist.size()) {
            facts.row_valid = true;
            facts.path = playlist.at(static_cast<uint64_t>(row)).path;
            facts.frame_count = playlist.at(static_cast<uint64_t>(row)).duration;
        }
    }
    if (facts.row_valid) facts.frames_held = RowRamFitFactsOf(facts.path).frames_held;
    // These figures are filled in even when no row is current.
    ReadRamFitWith([&facts](const RamFitPublished& fit) {
        facts.any_fitted = fit.rows_fitted > 0;
        facts.state = fit.plan.verdict;
        facts.unmeasured = fit.plan.not_measured;
        facts.total_bytes = fit.plan.total;
        facts.budget_bytes = fit.plan.budget;
    });
    return facts;
}

int32_t ApplyRamFitSuggestion(RAMCache* ram_cache) {
    // Works on a copy of the results, so the checks and the tier applied belong to the same plan
    // even if a new one is published meanwhile.
    const RamFitPublished fit = ReadRamFit();
    // Returns 0 without touching the playlist unless a tier is suggested and the plan's verdict is
    // that it fits there.
    if (fit.suggestion_tier < 0 || fit.plan.verdict != kRamFitFitsAtSuggestedTier) return 0;
    return ApplyRamFitTier(Playlist(), ram_cache, fit.plan.suggested_tier);
}

void ConnectMediaPanelRamFit(MediaPanelHooks& hooks, const std::unique_ptr<RAMCache>& ram_cache,
                             const MainLoopState& state) {
    hooks.ram_fit = [] {
        MediaPanelRamFit ram;
        ReadRamFitWith([&](const RamFitPublished& fit) {
            ram.needed_bytes = fit.plan.total;
            ram.available_bytes = fit.plan.budget;
            // This is the same condition ApplyRamFitSuggestion tests, and the two must change
            // together, or the panel would offer a plan that does nothing.
            ram.plan_action_kind = fit.suggestion_tier >= 0 && fit.plan.verdict == kRamFitFitsAtSuggestedTier ? 1 : 0;
            ram.unmeasured = fit.plan.not_measured;
            ram.ceiling_px = fit.plan.ceiling;
        });
        return ram;
    };
    hooks.memory_notice = [] {
        const MemoryNotice notice = MemoryUsageSnapshot();
        MediaPanelMemoryNotice shown;
        shown.applies = MemoryNoticeApplies(notice);
        shown.plan_offered = notice.has_advice;
        shown.must_come_back = notice.screen_does_not_fit;
        shown.title = notice.headline;
        shown.body = notice.advice;
        return shown;
    };
    // Refers to the owning pointer itself, so the cache is looked up when the button is pressed;
    // that pointer must outlive the hooks.
    hooks.apply_ram_fit_plan = [&ram_cache] { ApplyRamFitSuggestion(ram_cache.get()); };
    hooks.ignore_memory_notice = [&state](const MediaPanelMemoryNotice& notice) {
        // Set for any notice, even one that must come back, which is why the lasting dismissal is
        // decided separately below.
        RamFitNoticeIgnored().store(true);
        if (!notice.applies || notice.must_come_back) return;
        // The bit is added to the stored ones, so notices dismissed earlier stay dismissed.
        Preferences().dismissed_notices.Store(Preferences().dismissed_notices.Load() | (1u << kDismissedRamFitBit));
        SaveSessionConfig(state.current_frame);
    };
}
