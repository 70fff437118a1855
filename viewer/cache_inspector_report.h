#pragma once
// The cache inspector's state for scripts: the decode health of the clip on
// screen, its tier, and the layout each window that drew the inspector
// published in the last frames, as the "inspector_cache_ui" object. Main thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The inspector's sections by index: 0 "clip", 1 "memory", 2
// "global_settings", 3 "settings", 4 "details"; any other index "".
const char* InspectorSectionName(int32_t index);

using OptionalRect = std::optional<std::array<float, 4>>;

inline constexpr int kInspectorRectCount = 23;
inline constexpr int kInspectorDetailCount = 7;

// One window's drawing of the inspector, as it published it.
struct CacheInspectorView {
    std::string window;
    uint64_t frame = 0;
    int32_t verdict = -1;
    int32_t fold = 0;
    bool meters_side_by_side = false;
    bool summary_under = false;
    bool values_under = false;
    bool pill_under = false;
    bool tier_combo = false;
    bool overflows = false;
    bool scrolls = false;
    std::vector<std::string> notices;
    std::array<OptionalRect, kInspectorRectCount> rects{};
    std::array<OptionalRect, 5> tiers{};
    std::array<OptionalRect, 5> cards{};
    std::array<OptionalRect, 2> card_heads{};  // "settings", "details"
    std::vector<std::pair<std::string, OptionalRect>> settings;
    std::array<OptionalRect, kInspectorDetailCount> details{};
    std::array<std::optional<std::string>, kInspectorDetailCount> detail_values{};
};

struct CacheInspectorFacts {
    bool skinned = false;
    int32_t verdict = -1;
    int32_t clip_tier = 0;
    bool complete = true;
    bool settings_folded = false;
    bool details_folded = false;
    uint64_t frame = 0;  // the interface frame now
    std::vector<CacheInspectorView> views;
};

// The kept drawing of `window` among `kept`, one per window that draws the
// tab (the inspector and its copies): entries more than 3 frames behind
// `frame` are dropped first; the entry found or appended is stamped with
// `frame`.
CacheInspectorView& KeptViewForWindow(std::vector<CacheInspectorView>& kept, const std::string& window, uint64_t frame);

// The report; views drawn more than 3 frames ago are left out.
std::string CacheInspectorStateJson(const CacheInspectorFacts& facts);
