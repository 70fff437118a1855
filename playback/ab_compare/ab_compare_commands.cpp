/*
 * Carries out the A/B compare commands on a caller-owned AbCompareState and answers in JSON.
 * Handlers that can refuse do so before their first write, so a refusal leaves the state as it
 * was. Successful answers are built from the state after the change, so the sender sees the stored
 * value, which may differ from the one sent.
 */
#include "playback/ab_compare/ab_compare_commands.h"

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

// A number member as a float, held inside the float range.
float FloatOf(double value) {
    // Converting a double outside float's range is undefined, so it is clamped first: 1e300
    // becomes about 3.4e38.
    constexpr double kLimit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

nlohmann::json HandleSetAbModeCommand(AbCompareState& state, bool value) {
    // Only the switch changes; view, difference flags, gain and wipe keep their values for the
    // next time compare is on.
    state.ab_mode = value;
    nlohmann::json answer = Ok("set-ab-mode");
    answer["value"] = state.ab_mode;
    return answer;
}

nlohmann::json HandleSetAbViewCommand(AbCompareState& state, const std::string& value, std::optional<int32_t> gain) {
    constexpr const char* kCommand = "set-ab-view";
    AbViewWordMeaning meaning;
    // The word is parsed into a local before the mode is looked at, so an unknown word gets the
    // word refusal even while compare is off.
    if (!ParseAbTrueDifference(value, meaning)) {
        return Refused(kCommand, kAbViewWordsRefusal);
    }
    if (!state.ab_mode) return Refused(kCommand, kCompareOffReason);
    state.view = meaning.view;
    state.difference = meaning.difference;
    state.true_difference = meaning.true_difference;
    // Without a gain the earlier one stays. No range is applied here; the caller has checked it.
    state.difference_gain = gain.value_or(state.difference_gain);
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbViewWord(state);
    answer["gain"] = state.difference_gain;
    return answer;
}

nlohmann::json HandleAbFlipCommand(AbCompareState& state) {
    constexpr const char* kCommand = "ab-flip";
    if (!state.ab_mode) return Refused(kCommand, kCompareOffReason);
    state.view = FlipAbView(state.view);
    // Both difference flags are cleared so that the flip ends on a plain view.
    state.difference = false;
    state.true_difference = false;
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbViewName(state.view);
    return answer;
}

nlohmann::json HandleSetWipeCommand(AbCompareState& state, std::optional<double> position,
                                    std::optional<double> angle) {
    // Position and angle are independent, and a missing one keeps its value. Unlike the view
    // commands, this works while compare is off.
    if (position) state.wipe_position = ClampWipePosition(FloatOf(*position));
    if (angle) state.wipe_angle = WrapDegrees(FloatOf(*angle));
    nlohmann::json answer = Ok("set-wipe");
    answer["position"] = state.wipe_position;
    answer["angle"] = state.wipe_angle;
    return answer;
}

nlohmann::json HandleSetAbLabelModeCommand(AbCompareState& state, const std::string& value,
                                           const AbCommandHooks& hooks) {
    constexpr const char* kCommand = "set-ab-label-mode";
    int32_t mode = state.label_mode;
    if (!ParseAbLabelMode(value, mode)) return Refused(kCommand, kAbLabelModeWordsRefusal);
    SetAbLabelMode(state, mode, hooks.window_clock ? hooks.window_clock() : 0.0);
    // Saved only after the state holds the new mode; an empty hook skips the saving.
    if (hooks.save_preferences) hooks.save_preferences();
    nlohmann::json answer = Ok(kCommand);
    answer["value"] = AbLabelModeName(state.label_mode);
    return answer;
}
