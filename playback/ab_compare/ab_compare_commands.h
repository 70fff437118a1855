#pragma once
// The automation commands of the A/B compare: each takes the command's
// members, read and checked by the dispatcher, and gives the answer object ("cmd", "status" "ok" or "error", and for
// an error a "reason"). The command server dispatches to them on the main thread.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "playback/ab_compare/ab_compare_state.h"

// What the label-mode command needs of the main loop.
struct AbCommandHooks {
    std::function<double()> window_clock;    // seconds; 0 is stamped when empty
    std::function<void()> save_preferences;  // writes the settings file
};

// The refusals of a word the view and the label mode do not know, said by
// the handlers and, for a value that is no text at all, by their entries.
inline constexpr const char* kAbViewWordsRefusal =
    "value must be \"a\", \"wipe\", \"b\", \"difference\" or \"true_difference\"";
inline constexpr const char* kAbLabelModeWordsRefusal = "value must be \"always\", \"interaction\" or \"never\"";

// "set-ab-mode" → "value".
nlohmann::json HandleSetAbModeCommand(AbCompareState& state, bool value);

// "set-ab-view" with "value" "a" | "wipe" | "b" | "difference" |
// "true_difference" (any letter case) and the gain, 1..16, when given →
// "value" (the state's word), "gain". Refused for another word and while
// compare is off; a refusal changes nothing.
nlohmann::json HandleSetAbViewCommand(AbCompareState& state, const std::string& value, std::optional<int32_t> gain);

// "ab-flip" → "value" (the new view's name). Refused while compare is off.
nlohmann::json HandleAbFlipCommand(AbCompareState& state);

// "set-wipe" with the position and angle given → "position", "angle" (as stored).
nlohmann::json HandleSetWipeCommand(AbCompareState& state, std::optional<double> position, std::optional<double> angle);

// "set-ab-label-mode" with "value" "always" | "interaction" | "never" → "value".
nlohmann::json HandleSetAbLabelModeCommand(AbCompareState& state, const std::string& value,
                                           const AbCommandHooks& hooks);
