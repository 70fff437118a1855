/*
 * Each handler reads its members from the request, checks them, writes the compare state and
 * answers with the values now stored. A refusal returns before the state is touched, so handlers
 * collect their input in locals first. Setting the wipe has no refusal: members that do not fit
 * are skipped.
 */
#include "playback/ab_compare_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "settings/interface_state_words.h"

namespace {

constexpr const char* kCompareOffReason = "A/B mode is off (set-ab-mode first)";

nlohmann::json Ok(const char* command) { return CommandOkObject(command); }

nlohmann::json Refused(const char* command, const char* reason) { return CommandRefusalObject(command, reason); }

// The pointer leads into the request and lives no longer than it. A member holding JSON null still
// gives a pointer, so a null gain is refused, not treated as absent.
const nlohmann::json* MemberOf(const nlohmann::json& request, const char* key) {
    if (!request.is_object()) return nullptr;
    const auto found = request.find(key);
    return found == request.end() ? nullptr : &*found;
}

// The gain when the value is a whole number from 1 to 16 (2.0 counts, 2.5 does not).
bool ReadGain(const nlohmann::json& value, int32_t& gain) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    // The number is tested as a double and converted last, because converting an out-of-range
    // double to an integer is undefined. The gain is written only on success.
    if (!std::isfinite(number) || number != std::floor(number)) return false;
    if (number < kAbDifferenceGainMin || number > kAbDifferenceGainMax) return false;
    gain = static_cast<int32_t>(number);
    return true;
}

// A number member as a float, held inside the float range.
float FloatOf(const nlohmann::json& value) {
    // Converting a double beyond the float range is undefined, so 1e300 becomes the largest float
    // first.
    constexpr double kLimit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value.get<double>(), -kLimit, kLimit));
}

}  // namespace

nlohmann::json HandleSetAbModeCommand(AbCompareState& state, const nlohmann::json& request) {
    constexpr const char* kCommand = "set-ab-mode";
    const nlohmann::json* value = MemberOf(request, "value");
    if (value == nullptr || !value->is_boolean()) return Refused(kCommand, "value must be true or false");
    state.ab_mode = value->get<bool>();
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = state.ab_mode;
    return answer;
}

nlohmann::json HandleSetAbViewCommand(AbCompareState& state, const nlohmann::json& request) {
    constexpr const char* kCommand = "set-ab-view";
    const nlohmann::json* value = MemberOf(request, "value");
    AbViewWordMeaning meaning;
    // The order matters: the type is tested before get_ref, which throws when the value is not a
    // string.
    if (value == nullptr || !value->is_string() ||
        !ParseAbTrueDifference(value->get_ref<const std::string&>(), meaning)) {
        return Refused(kCommand, "value must be \"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\"");
    }
    // Starting from the stored gain keeps it when the request names none. ReadGain writes to this
    // copy, so a later refusal cannot alter the state.
    int32_t gain = state.difference_gain;
    if (const nlohmann::json* given = MemberOf(request, "gain"); given != nullptr && !ReadGain(*given, gain)) {
        return Refused(kCommand, "gain must be a whole number from 1 to 16");
    }
    // Asked after the word and the gain, so a malformed request hears about its value even while
    // compare is off.
    if (!state.ab_mode) return Refused(kCommand, kCompareOffReason);
    state.view = meaning.view;
    state.difference = meaning.difference;
    state.true_difference = meaning.true_difference;
    state.difference_gain = gain;
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbViewWord(state);
    answer["gain"] = state.difference_gain;
    return answer;
}

nlohmann::json HandleAbFlipCommand(AbCompareState& state, const nlohmann::json& /*request*/) {
    constexpr const char* kCommand = "ab-flip";
    if (!state.ab_mode) return Refused(kCommand, kCompareOffReason);
    state.view = FlipAbView(state.view);
    // The difference belongs to the wipe view, and a flip always lands on A alone or B alone, so
    // both switches go off.
    state.difference = false;
    state.true_difference = false;
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbViewName(state.view);
    return answer;
}

nlohmann::json HandleSetWipeCommand(AbCompareState& state, const nlohmann::json& request) {
    constexpr const char* kCommand = "set-wipe";
    // A missing or non-numeric member leaves its stored value alone, so a request with only an
    // angle keeps the position.
    if (const nlohmann::json* position = MemberOf(request, "position"); position && position->is_number()) {
        state.wipe_position = ClampWipePosition(FloatOf(*position));
    }
    if (const nlohmann::json* angle = MemberOf(request, "angle"); angle && angle->is_number()) {
        state.wipe_angle = WrapDegrees(FloatOf(*angle));
    }
    nlohmann::json answer = Ok(kCommand);
    answer["position"] = state.wipe_position;
    answer["angle"] = state.wipe_angle;
    return answer;
}

nlohmann::json HandleSetAbLabelModeCommand(AbCompareState& state, const nlohmann::json& request,
                                           const AbCommandHooks& hooks) {
    constexpr const char* kCommand = "set-ab-label-mode";
    const nlohmann::json* value = MemberOf(request, "value");
    int32_t mode = state.label_mode;
    if (value == nullptr || !value->is_string() || !ParseAbLabelMode(value->get_ref<const std::string&>(), mode)) {
        return Refused(kCommand, "value must be \"always\", \"interaction\" or \"never\"");
    }
    // The mode is set before the save hook runs. Both hooks are tested first because calling an
    // empty std::function throws.
    SetAbLabelMode(state, mode, hooks.window_clock ? hooks.window_clock() : 0.0);
    if (hooks.save_preferences) hooks.save_preferences();
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbLabelModeName(state.label_mode);
    return answer;
}
