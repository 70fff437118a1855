/*
 * Converts track B's kept state to JSON and back. The grade passes through the codec handed in,
 * while the other members are handled here. Both directions apply the same limits to the wipe, the
 * edit target, the view and the pin, so a state outside them is brought back into range whether it
 * is written or read.
 */
#include "model/track_b_state.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/ab_compare_values.h"

namespace {

// Only a JSON boolean counts; 1 or "true" gives the fallback.
bool BoolMember(const nlohmann::json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// A number member as a float; a value beyond the float range is held at its
// edge rather than converted out of range.
float NumberMember(const nlohmann::json& object, const char* key, float fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return fallback;
    const double value = found->get<double>();
    constexpr double kLimit = std::numeric_limits<float>::max();
    // A double beyond the float range has no defined conversion, so 1e39 is held at the largest
    // float first.
    return static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

GradingParams ReadGrade(const nlohmann::json& object, const GradeJsonCodec& grades) {
    const auto found = object.find("grade");
    // Calling an empty std::function would throw, so a missing reader is handled like a missing
    // grade.
    if (found == object.end() || !grades.read) return GradingParams{};
    try {
        return grades.read(*found);
    } catch (const std::exception&) {
        return GradingParams{};
    }
}

}  // namespace

nlohmann::json TrackBState::ToJson(const GradeJsonCodec& grades) const {
    // With the compare off the view is written as the wipe, whatever the member holds, which
    // matches what FromJson gives in that case.
    nlohmann::json object{
        {"path", SanitizeUtf8(path)},
        {"is_video", is_video},
        {"ab_mode", ab_mode},
        {"edit_target", edit_target == 1 ? 1 : 0},
        {"wipe", {{"position", ClampWipePosition(wipe_position)}, {"angle", WrapDegrees(wipe_angle)}}},
        {"view", AbViewName(ab_mode ? view : 1)},
        {"pinned", pinned && !path.empty()},
    };
    if (grades.write) object["grade"] = grades.write(grade);
    return object;
}

TrackBState TrackBState::FromJson(const nlohmann::json& object, const GradeJsonCodec& grades) {
    TrackBState state;
    if (!object.is_object()) return state;
    if (const auto found = object.find("path"); found != object.end() && found->is_string()) {
        state.path = found->get<std::string>();
    }
    state.is_video = BoolMember(object, "is_video", state.is_video);
    state.ab_mode = BoolMember(object, "ab_mode", state.ab_mode);
    // Both 1 and 1.0 select track B; 2, true and "1" all give 0.
    state.edit_target = NumberMember(object, "edit_target", 0.0f) == 1.0f ? 1 : 0;
    if (const auto wipe = object.find("wipe"); wipe != object.end() && wipe->is_object()) {
        state.wipe_position = ClampWipePosition(NumberMember(*wipe, "position", state.wipe_position));
        state.wipe_angle = WrapDegrees(NumberMember(*wipe, "angle", state.wipe_angle));
    }
    const auto view = object.find("view");
    // Until this point the view is the default wipe, so leaving the branch out keeps it.
    if (state.ab_mode && view != object.end() && view->is_string()) {
        ParseAbView(view->get_ref<const std::string&>(), state.view);
    }
    // The path must have been read by now, as a pin without one is dropped.
    state.pinned = BoolMember(object, "pinned", state.pinned) && !state.path.empty();
    state.grade = ReadGrade(object, grades);
    return state;
}
