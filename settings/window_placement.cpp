/*
 * Reads and writes the main window's placement in the settings JSON, merges a fresh capture into
 * the last saved placement, and holds that placement for the run. Reading is all or nothing: one
 * missing or out-of-range member discards the whole placement. Merging works field by field, so
 * whatever a capture cannot tell is kept from the previous save.
 */
#include "settings/window_placement.h"

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "settings/interface_state_json.h"
#include "settings/interface_state_keys.h"

namespace {

constexpr int64_t kMaxCorner = 32767;
constexpr int64_t kMinSize = 320;
constexpr int64_t kMaxSize = 32768;

// The member as an integer when it is a JSON integer within [low, high].
bool ReadBoundedInteger(const nlohmann::json& object, const char* key, int64_t low, int64_t high, int32_t& value) {
    const nlohmann::json* member = detail::MemberOf(object, key);
    if (member == nullptr) return false;
    int64_t number = 0;
    // Asked first because is_number_integer is true for unsigned numbers as well. Read as signed,
    // 18446744073709551615 would wrap to -1 and pass as a corner.
    if (member->is_number_unsigned()) {
        const uint64_t unsigned_number = member->get<uint64_t>();
        // The cast needs a `high` that is not negative, which holds for both upper limits used
        // here.
        if (unsigned_number > static_cast<uint64_t>(high)) return false;
        number = static_cast<int64_t>(unsigned_number);
    } else if (member->is_number_integer()) {
        number = member->get<int64_t>();
    } else {
        return false;
    }
    if (number < low || number > high) return false;
    // Written only on success; the limits passed in all fit an int32_t.
    value = static_cast<int32_t>(number);
    return true;
}

}  // namespace

WindowPlacement ReadWindowPlacement(const nlohmann::json& settings) {
    const nlohmann::json* window = detail::ObjectMemberOf(settings, kWindowPlacementKey);
    if (window == nullptr) return {};
    WindowPlacement placement;
    const bool complete = ReadBoundedInteger(*window, "x", -kMaxCorner, kMaxCorner, placement.x) &&
                          ReadBoundedInteger(*window, "y", -kMaxCorner, kMaxCorner, placement.y) &&
                          ReadBoundedInteger(*window, "w", kMinSize, kMaxSize, placement.w) &&
                          ReadBoundedInteger(*window, "h", kMinSize, kMaxSize, placement.h) &&
                          ReadBoundedInteger(*window, "max_x", -kMaxCorner, kMaxCorner, placement.max_x) &&
                          ReadBoundedInteger(*window, "max_y", -kMaxCorner, kMaxCorner, placement.max_y) &&
                          detail::ReadBoolMember(*window, "maximized", placement.maximized);
    // Members read before the failing one are already in `placement`, so a fresh value is returned
    // in its place.
    if (!complete) return {};
    placement.valid = true;
    return placement;
}

void WriteWindowPlacement(nlohmann::json& settings, const WindowPlacement& placement) {
    // Replaces the whole member. `valid` is not written: a placement that was never filled has a
    // width of 0, below the minimum of 320, and so reads back as not valid.
    settings[kWindowPlacementKey] = {
        {"x", placement.x},
        {"y", placement.y},
        {"w", placement.w},
        {"h", placement.h},
        {"max_x", placement.max_x},
        {"max_y", placement.max_y},
        {"maximized", placement.maximized},
    };
}

WindowPlacement MergeWindowPlacement(const WindowState& captured, const WindowPlacement& last_saved) {
    if (!captured.shown || captured.minimized || captured.full_screen) return last_saved;

    // Starting from the saved placement keeps the old maximised corner when the window is not
    // maximised now.
    WindowPlacement merged = last_saved;
    merged.maximized = captured.zoomed;
    if (captured.zoomed) {
        merged.max_x = captured.max_x;
        merged.max_y = captured.max_y;
    }
    // A capture of 200 by 100 is too small to come back to: a valid saved rectangle then stays,
    // and only without one does the default size apply.
    if (captured.w >= kMinSize && captured.h >= kMinSize) {
        merged.x = captured.x;
        merged.y = captured.y;
        merged.w = captured.w;
        merged.h = captured.h;
    } else if (!last_saved.valid) {
        // Uses the corner merged above, so the default rectangle starts where the window was
        // maximised.
        merged.x = merged.max_x;
        merged.y = merged.max_y;
        merged.w = kDefaultWindowWidth;
        merged.h = kDefaultWindowHeight;
    }
    merged.valid = true;
    return merged;
}

// Callers assign through the reference to replace the stored placement; it starts out not valid.
WindowPlacement& LastSavedWindowPlacement() {
    static WindowPlacement placement;
    DOVRANE_MAIN_THREAD_STATIC(placement);
    return placement;
}
