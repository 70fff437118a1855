#include "model/track_b_state.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/ab_compare_values.h"

namespace {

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
    return static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

GradingParams ReadGrade(const nlohmann::json& object, const GradeJsonCodec& grades) {
    const auto found = object.find("grade");
    if (found == object.end() || !grades.read) return GradingParams{};
    try {
        return grades.read(*found);
    } catch (const std::exception&) {
        return GradingParams{};
    }
}

}  // namespace

nlohmann::json TrackBState::ToJson(const GradeJsonCodec& grades) const {
    nlohmann::json object{
        {"path", SanitizeUtf8(path)},
        {"is_video", is_video},
        {"ab_mode", ab_mode},
        {"edit_target", edit_target},
        {"wipe", {{"position", wipe_position}, {"angle", wipe_angle}}},
        {"view", AbViewName(view)},
        {"pinned", pinned},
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
    state.edit_target = BoolMember(object, "edit_target", state.edit_target);
    if (const auto wipe = object.find("wipe"); wipe != object.end() && wipe->is_object()) {
        state.wipe_position = ClampWipePosition(NumberMember(*wipe, "position", state.wipe_position));
        state.wipe_angle = WrapDegrees(NumberMember(*wipe, "angle", state.wipe_angle));
    }
    if (const auto found = object.find("view"); found != object.end() && found->is_string()) {
        state.view = AbViewOfName(found->get_ref<const std::string&>(), 1);
    }
    state.pinned = BoolMember(object, "pinned", state.pinned);
    state.grade = ReadGrade(object, grades);
    return state;
}
