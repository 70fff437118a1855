/*
 * Builds the fit and slow-decode parts of the status answer from what the player last published.
 * The fit getters go through KeptFit, which compares the publication's number with the last one
 * handled and calls RefreshKeptFit only when it differs. That call rewrites the summary object,
 * refreshes the rows one by one and joins the two list texts again if something moved.
 * RamFitStatusJson then lays figures read at call time over a copy of the summary. The kept report
 * is one main-thread static shared by these getters, so they must be called on that thread.
 */
#include "app/automation/status/ram_fit_status.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/json_text.h"

#include "app/shared_state/cache_tables.h"
#include "app/media_panel/media_panel_ram_fit.h"
#include "app/preload/slow_decode_tick.h"
#include "app/preload/slow_decode_tiers.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_fit_state.h"
#include "media/decode/decode_workers/original_frame_reads.h"
#include "platform/main_thread.h"

namespace {

using nlohmann::json;

// The number itself also goes out as "state", so two values that both read "unknown" here can
// still be told apart.
const char* VerdictName(int32_t verdict) {
    switch (verdict) {
        case kRamFitFits: return "fits";
        case kRamFitFitsAtSuggestedTier: return "fits_at_suggested_tier";
        case kRamFitDoesNotFit: return "does_not_fit";
        case kRamFitFitsAsMeasured: return "not_all_measured";
        default: return "unknown";
    }
}

// The caller must keep `i` below fit.paths.size(), since the path is read unchecked. The other
// lists may be shorter, and a row past their end reports 0, false or the auto tier.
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
    // Serves twice: as "proxy_idx_effective" and as the fallback for "proxy_idx". With
    // tier_settings[2] = 1 and only two stored tiers, row 2 reports 1 for both, where ItemJson
    // would give the auto tier as "stored_tier".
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

json FitJson(const RamFitPublished& fit) {
    // A negative index, or one at or past the end of the paths, leaves this object with "present"
    // false and nothing else, so readers must test "present" before the other members.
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

// The figures a row's two texts are written from, beside its path.
struct RowFigures {
    float scale = 0.0f;
    int64_t bytes = 0;
    bool streamed = false;
    bool measured = false;
    int32_t tier_setting = kRamFitAutoTier;
    int32_t stored_tier = kRamFitAutoTier;
    // Compares every field, so one added here joins the change test by itself. The path is not
    // among them and RefreshRow compares it separately.
    bool operator==(const RowFigures&) const = default;
};

// Must gather every fact that ItemJson and PlanRowJson write, with the same fallbacks: a fact left
// out could change without the row's texts being written again. The values follow the field order
// of RowFigures.
RowFigures FiguresOf(const RamFitPublished& fit, size_t i) {
    const PlaylistRamFit& plan = fit.plan;
    return {i < plan.scales.size() ? plan.scales[i] : 0.0f,
            i < plan.bytes.size() ? plan.bytes[i] : 0,
            i < plan.streamed.size() && plan.streamed[i],
            i < plan.measured.size() && plan.measured[i],
            i < fit.tier_settings.size() ? fit.tier_settings[i] : kRamFitAutoTier,
            i < fit.stored_tiers.size() ? fit.stored_tiers[i] : kRamFitAutoTier};
}

// One row's texts in both lists, and what they were written from.
struct KeptRow {
    // Tells a new row from one whose real figures happen to equal the defaults, which would
    // otherwise pass as unchanged and keep empty texts.
    bool written = false;
    std::string path;
    RowFigures figures;
    std::string item;  // its entry in "ram_fit" › "rows"
    std::string plan;  // its entry in the top-level "playlist"
};

// Brings `row` up to the fit's row `i`; true when its texts were written again.
bool RefreshRow(KeptRow& row, const RamFitPublished& fit, size_t i) {
    const RowFigures figures = FiguresOf(fit, i);
    if (row.written && figures == row.figures && row.path == fit.paths[i]) return false;
    row.written = true;
    row.path = fit.paths[i];
    row.figures = figures;
    row.item = JsonText(ItemJson(fit, i));
    row.plan = JsonText(PlanRowJson(fit, i));
    return true;
}

// `piece` picks which of a row's texts to join. The reserve counts two brackets and a comma per
// row, so texts of 5 and 7 characters reserve 16 for a result of 15. No rows give "[]".
template <typename Piece>
std::string JoinedArray(const std::vector<KeptRow>& rows, Piece piece) {
    size_t size = 2;
    for (const KeptRow& row : rows) size += (row.*piece).size() + 1;
    std::string text;
    text.reserve(size);
    text += '[';
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += ',';
        text += rows[i].*piece;
    }
    text += ']';
    return text;
}

// What the report says of one publication of the fit. The tick publishes
// whenever its weighing changed (a few times a second while a paused player
// fills its cache), and a publication mostly moves the figures of a few rows:
// each row keeps its own texts, written again only when its facts moved, and
// the lists are joined again only when a row's text did.
struct KeptFitReport {
    // The largest value means that no publication has been handled yet.
    uint64_t publication = UINT64_MAX;
    json fit;
    std::vector<KeptRow> kept_rows;
    std::string rows;  // "ram_fit" › "rows"
    std::string plan;  // the top-level "playlist"
};

void RefreshKeptFit(KeptFitReport& kept, const RamFitPublished& fit) {
    kept.fit = FitJson(fit);
    // Stays within the paths, as the row writers require: 12 paths with 10 rows fitted give 10
    // entries.
    const size_t count = std::min<size_t>(fit.paths.size(), fit.rows_fitted);
    // A changed count needs a new join even if the remaining rows kept their texts, as when the
    // last row goes. The first refresh joins too, so an empty playlist gives "[]" and not an empty
    // text.
    bool moved = kept.kept_rows.size() != count || kept.publication == UINT64_MAX;
    kept.kept_rows.resize(count);
    // RefreshRow stands left of the || so that it runs for each row. The other way round, the
    // first moved row would stop the refresh of those after it.
    for (size_t i = 0; i < count; ++i) moved = RefreshRow(kept.kept_rows[i], fit, i) || moved;
    if (!moved) return;
    kept.rows = JoinedArray(kept.kept_rows, &KeptRow::item);
    kept.plan = JoinedArray(kept.kept_rows, &KeptRow::plan);
}

const KeptFitReport& KeptFit() {
    static KeptFitReport kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    ReadNumberedRamFit([](const RamFitPublished& fit, uint64_t publication) {
        if (publication == kept.publication) return;
        RefreshKeptFit(kept, fit);
        // Stored last, because RefreshKeptFit still needs the old number to recognise the first
        // refresh.
        kept.publication = publication;
    });
    return kept;
}

}  // namespace

json RamFitStatusJson() {
    // A copy, so the live figures added below never enter the kept summary.
    json report = KeptFit().fit;
    // The live figures beside the publication.
    if (report["track_b"]["present"].get<bool>()) report["track_b"]["resident"] = TrackBResidentFrameCount().load();
    // Loaded once, so the test and the reported value agree even if the cap changes meanwhile. The
    // largest value is reported as null, not as a number.
    const uint64_t cap = RamFitSystemCap().load();
    report["screen_scale"] = RamFitScreenScale().load();
    report["system_cap_bytes"] = cap == UINT64_MAX ? json(nullptr) : json(cap);
    report["notice_ignored"] = RamFitNoticeIgnored().load();
    report["notice"] = NoticeJson();
    report["original_decoder_releases"] = OriginalFrameDecoderReleases();
    return report;
}

// Refers to the kept string itself, which a later call to any of the fit getters may rewrite. Copy
// it if it has to last longer.
const std::string& RamFitRowsText() { return KeptFit().rows; }

const std::string& RamFitPlanText() { return KeptFit().plan; }

json SlowDecodeStatusJson() {
    // One copy feeds the fields below except "lowered", which is asked for separately and may
    // reflect a slightly different moment.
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
