/*
 * Turns the drawings kept per window into one JSON text for scripts. KeptViewForWindow hands out
 * the entry for a window and stamps it with the frame; CacheInspectorStateJson filters the views
 * it is given by that same stamp and sends the fresh ones through ViewJson. A rectangle goes out
 * as four numbers, or as null when the drawing left it unset, so the named keys are there whatever
 * was drawn. The name tables and the arrays of a view are matched by index alone.
 */
#include "viewer/cache_inspector_report.h"

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "media/decode/clip_records/decode_verdict_texts.h"

namespace {

using nlohmann::json;

// With the interface at frame 100, a view stamped 97 is reported and one stamped 96 is not.
// KeptViewForWindow drops entries at the same distance through its own literal 3, so the two
// change together.
constexpr uint64_t kFreshFrames = 3;

// Entry i names rects[i] of a view. The array bound refuses a name too many but not one too few: a
// missing name would be a null pointer used as a key, so the table grows together with
// kInspectorRectCount.
constexpr const char* kRectNames[kInspectorRectCount] = {"clip_title",
                                                         "health",
                                                         "decode_a",
                                                         "decode_b",
                                                         "notices",
                                                         "cadence",
                                                         "resolution",
                                                         "tier",
                                                         "in_effect",
                                                         "memory_title",
                                                         "meter_ram",
                                                         "meter_vram",
                                                         "meter_disk",
                                                         "memory_free",
                                                         "memory_computer",
                                                         "memory_held",
                                                         "memory_limit",
                                                         "memory_limit_auto",
                                                         "memory_limit_minus",
                                                         "memory_limit_plus",
                                                         "memory_footer",
                                                         "global_settings",
                                                         "global_summary"};
// Names both the detail rectangles and the detail value texts, so those two arrays share this
// order.
constexpr const char* kDetailNames[kInspectorDetailCount] = {
    "ui_fps", "display_texture", "recycled_buffers", "track_memory", "clip_in_ram", "ram_fit", "decode_threads"};

json RectJson(const OptionalRect& rect) { return rect ? json(*rect) : json(nullptr); }

// N is deduced from the rectangles and from the names, so tables of different lengths do not
// compile.
template <std::size_t N>
json Named(const std::array<OptionalRect, N>& rects, const char* const (&names)[N]) {
    json object = json::object();
    for (std::size_t i = 0; i < N; ++i) object[names[i]] = RectJson(rects[i]);
    return object;
}

json SectionsJson(const std::array<OptionalRect, 5>& rects) {
    json object = json::object();
    // The loop stays within the five indexes that have a name; a sixth rectangle would land under
    // the key "".
    for (int32_t i = 0; i < 5; ++i) object[InspectorSectionName(i)] = RectJson(rects[static_cast<std::size_t>(i)]);
    return object;
}

json ViewJson(const CacheInspectorView& view) {
    // Made an array up front because a default json value is null, and a view without settings
    // still has to give [].
    json settings = json::array();
    // One object per setting, rather than one object keyed by label, keeps the order and lets two
    // equal labels both through.
    for (const auto& [label, rect] : view.settings) settings.push_back({{"label", label}, {"rect", RectJson(rect)}});
    json tiers = json::array();
    for (const OptionalRect& rect : view.tiers) tiers.push_back(RectJson(rect));
    json values = json::object();
    for (int i = 0; i < kInspectorDetailCount; ++i)
        values[kDetailNames[i]] = view.detail_values[i] ? json(*view.detail_values[i]) : json(nullptr);
    // The library reads a braced list as an object when each element is a pair starting with a
    // string; one entry of another shape would turn the whole list into an array.
    return {{"window", view.window},
            {"health", DecodeVerdictKey(view.verdict)},
            {"fold", view.fold},
            {"meters_side_by_side", view.meters_side_by_side},
            {"summary_under", view.summary_under},
            {"values_under", view.values_under},
            {"tier_combo", view.tier_combo},
            {"pill_under", view.pill_under},
            {"overflows", view.overflows},
            {"scrolls", view.scrolls},
            {"notices", view.notices},
            {"rects", Named(view.rects, kRectNames)},
            {"tiers", tiers},
            {"cards", SectionsJson(view.cards)},
            {"card_heads", {{"settings", RectJson(view.card_heads[0])}, {"details", RectJson(view.card_heads[1])}}},
            {"settings", settings},
            {"details", Named(view.details, kDetailNames)},
            {"detail_values", values}};
}

}  // namespace

// The names are literals, so the returned pointer stays valid for the whole run.
const char* InspectorSectionName(int32_t index) {
    static constexpr const char* kNames[5] = {"clip", "memory", "global_settings", "settings", "details"};
    return index >= 0 && index < 5 ? kNames[index] : "";
}

std::string CacheInspectorStateJson(const CacheInspectorFacts& facts) {
    json folded = json::array();
    if (facts.settings_folded) folded.push_back("settings");
    if (facts.details_folded) folded.push_back("details");
    json views = json::array();
    // The sum stands on the view's side because the counters are unsigned: at frame 1, subtracting
    // 3 would wrap to a huge number and drop every view.
    for (const CacheInspectorView& view : facts.views)
        if (view.frame + kFreshFrames >= facts.frame) views.push_back(ViewJson(view));
    json report = {{"skinned", facts.skinned},
                   {"health", DecodeVerdictKey(facts.verdict)},
                   {"health_words", DecodeVerdictTitle(facts.verdict)},
                   {"clip_tier", facts.clip_tier},
                   {"complete", facts.complete},
                   {"folded", folded},
                   {"views", views}};
    return JsonText(report);
}

// The reference points into `kept`, so it holds until the next call, which may erase entries or
// move them by growing the vector.
CacheInspectorView& KeptViewForWindow(std::vector<CacheInspectorView>& kept, const std::string& window,
                                      uint64_t frame) {
    // Runs before the search, so a window coming back after a longer pause starts from a default
    // view instead of its old layout.
    std::erase_if(kept, [frame](const CacheInspectorView& view) { return view.frame + 3 < frame; });
    for (CacheInspectorView& view : kept) {
        if (view.window != window) continue;
        // The other fields still hold the window's previous drawing.
        view.frame = frame;
        return view;
    }
    CacheInspectorView& added = kept.emplace_back();
    added.window = window;
    added.frame = frame;
    return added;
}
