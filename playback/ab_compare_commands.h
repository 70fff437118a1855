#pragma once
// The automation commands of the A/B compare: each takes the command's JSON
// object and gives the answer object ("cmd", "status" "ok" or "error", and for
// an error a "reason"). The command server dispatches to them on the main thread.
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "playback/ab_compare_state.h"

// What the label-mode command needs of the main loop.
struct AbCommandHooks {
    std::function<double()> window_clock;    // seconds; 0 is stamped when empty
    std::function<void()> save_preferences;  // writes the settings file
};

// "set-ab-mode" {"value": bool} → "value".
nlohmann::json HandleSetAbModeCommand(AbCompareState& state, const nlohmann::json& request);

// "set-ab-view" {"value": "a" | "wipe" | "b" | "difference" | "true_difference"
// (any letter case), "gain": 1..16 optional} → "value" (the state's word), "gain".
// Refused while compare is off; a refusal changes nothing.
nlohmann::json HandleSetAbViewCommand(AbCompareState& state, const nlohmann::json& request);

// "ab-flip" → "value" (the new view's name). Refused while compare is off.
nlohmann::json HandleAbFlipCommand(AbCompareState& state, const nlohmann::json& request);

// "set-wipe" {"position", "angle"}: each taken only when it is a number →
// "position", "angle" (as stored).
nlohmann::json HandleSetWipeCommand(AbCompareState& state, const nlohmann::json& request);

// "set-ab-label-mode" {"value": "always" | "interaction" | "never"} → "value".
nlohmann::json HandleSetAbLabelModeCommand(AbCompareState& state, const nlohmann::json& request,
                                           const AbCommandHooks& hooks);
