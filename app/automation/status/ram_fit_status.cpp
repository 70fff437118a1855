#include "app/automation/status/ram_fit_status.h"

#include <string>

#include "foundation/json_text.h"

#include "app/shared/cache_tables.h"
#include "app/media_panel/media_panel_ram_fit.h"
#include "app/preload/slow_decode_tick.h"
#include "app/preload/slow_decode_tiers.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_fit_state.h"
#include "media/decode/original_frame_reads.h"

namespace {

using nlohmann::json;

const char* VerdictName(int32_t verdict) {
    switch (verdict) {
        case kRamFitFits: return "fits";
        case kRamFitFitsAtSuggestedTier: return "fits_at_suggested_tier";
        case kRamFitDoesNotFit: return "does_not_fit";
        case kRamFitFitsAsMeasured: return "not_all_measured";
        default: return "unknown";
    }
}

json ItemJson(const RamFitPublished& fit, size_t i) {
    const PlaylistRamFit& plan = fit.plan;
    return {{"path", fit.paths[i]},
            {"scale", i < plan.scales.size() ? plan.scales[i] : 0.0f},
            {"bytes", i < plan.bytes.size() ? plan.bytes[i] : 0},
            {"streamed", i < plan.streamed.size() && plan.streamed[i]},
            {"measured", i < plan.measured.size() && plan.measured[i]},
            {"tier_setting", i < fit.tier_settings.size() ? fit.tier_settings[i] : kRamFitAutoTier},
            {"stored_tier", i < fit.stored_tiers.size() ? fit.stored_tiers[i] : kRamFitAutoTier}};
}

// One row of the fit's per-row plan, as the top-level "playlist" gives it.
json PlanRowJson(const RamFitPublished& fit, size_t i) {
    const PlaylistRamFit& plan = fit.plan;
    const float scale = i < plan.scales.size() ? plan.scales[i] : 0.0f;
    const int32_t effective = i < fit.tier_settings.size() ? fit.tier_settings[i] : kRamFitAutoTier;
    return {{"index", i},
            {"path", fit.paths[i]},
            {"effective_proxy_scale", scale},
            {"effective_proxy_idx", NearestProxyTier(scale)},
            {"estimated_bytes", static_cast<double>(i < plan.bytes.size() ? plan.bytes[i] : 0)},
            {"measured", i < plan.measured.size() && plan.measured[i]},
            {"streamed", i < plan.streamed.size() && plan.streamed[i]},
            {"proxy_idx", i < fit.stored_tiers.size() ? fit.stored_tiers[i] : effective},
            {"proxy_idx_effective", effective}};
}

// The RAM notice as the media panel shows it.
json NoticeJson() {
    const MemoryNotice notice = MemoryUsageSnapshot();
    return {{"shown", MemoryNoticeApplies(notice)},
            {"has_advice", notice.has_advice},
            {"headline", notice.headline},
            {"advice", notice.advice}};
}

// What the report says of one publication of the fit. The tick publishes
// only when its weighing changed, so at a thousand rows the answer keeps this
// and builds it again only for a new publication; the per-row lists are
// kept as text.
struct KeptFitReport {
    uint64_t publication = UINT64_MAX;
    json fit;
    std::string rows;  // "ram_fit" › "rows"
    std::string plan;  // the top-level "playlist"
};

json FitJson(const RamFitPublished& fit) {
    json track_b = {{"present", false}};
    if (fit.track_b_index >= 0 && static_cast<size_t>(fit.track_b_index) < fit.paths.size()) {
        track_b = ItemJson(fit, static_cast<size_t>(fit.track_b_index));
        track_b["present"] = true;
        track_b["row"] = fit.track_b_row;
        track_b["shares_row_frames"] = fit.track_b_shares;
        track_b["cached_bytes"] = fit.track_b_cached_bytes;
    }
    return {{"state", fit.plan.verdict},
            {"verdict", VerdictName(fit.plan.verdict)},
            {"total_bytes", fit.plan.total},
            {"budget_bytes", fit.plan.budget},
            {"unmeasured", fit.plan.not_measured},
            {"suggested_scale", fit.plan.suggested_tier},
            {"suggestion", {{"tier", fit.suggestion_tier}, {"rows", fit.suggestion_rows}}},
            {"screen_state", fit.screen_state},
            {"screen_tier", fit.screen_tier},
            {"track_b", track_b}};
}

template <typename RowJson>
std::string RowsText(const RamFitPublished& fit, RowJson row_json) {
    json rows = json::array();
    for (size_t i = 0; i < fit.paths.size() && i < fit.rows_fitted; ++i) rows.push_back(row_json(fit, i));
    return JsonText(rows);
}

const KeptFitReport& KeptFit() {
    static KeptFitReport kept;
    ReadNumberedRamFit([](const RamFitPublished& fit, uint64_t publication) {
        if (publication == kept.publication) return;
        kept.fit = FitJson(fit);
        kept.rows = RowsText(fit, ItemJson);
        kept.plan = RowsText(fit, PlanRowJson);
        kept.publication = publication;
    });
    return kept;
}

}  // namespace

json RamFitStatusJson() {
    json report = KeptFit().fit;
    // The live figures beside the publication.
    if (report["track_b"]["present"].get<bool>()) report["track_b"]["resident"] = TrackBResidentFrameCount().load();
    const uint64_t cap = RamFitSystemCap().load();
    report["screen_scale"] = RamFitScreenScale().load();
    report["system_cap_bytes"] = cap == UINT64_MAX ? json(nullptr) : json(cap);
    report["notice_ignored"] = RamFitNoticeIgnored().load();
    report["notice"] = NoticeJson();
    report["original_decoder_releases"] = OriginalFrameDecoderReleases();
    return report;
}

const std::string& RamFitRowsText() { return KeptFit().rows; }

const std::string& RamFitPlanText() { return KeptFit().plan; }

json SlowDecodeStatusJson() {
    const SlowDecodeStatus status = PublishedSlowDecodeStatus();
    return {{"too_slow", status.too_slow},
            {"ms_per_frame", status.ms_per_frame},
            {"frames_skipped", status.frames_skipped},
            {"fps", status.fps},
            {"effective_scale", status.effective_scale},
            {"limit", status.limit},
            {"lowered", SlowDecodeTierLowered()},
            {"managed", status.managed},
            {"fits", status.fits},
            {"clip", status.clip_key},
            {"last_event", SlowDecodeEventName(status.last_event)},
            {"last_notice", status.last_notice}};
}
