#pragma once
// The automation command "set-ram-limit-gb": the user's RAM limit in whole
// GiB, clamped to 1 .. the hard ceiling in GiB, stored in the preferences,
// and the cache's limit recomputed at once. The automation server dispatches
// the request here and sends the answer.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

class RAMCache;

// The outcome of one "set-ram-limit-gb" request.
struct RamLimitCommandResult {
    // False when the request has no "value": nothing changed and no answer is sent.
    bool answered = false;
    // Set when "value" is not a number; nothing changed.
    std::string error;
    // The limit stored, in GiB.
    int32_t value = 0;
};

// Reads "value" as the JSON library reads an integer (a boolean gives 0 or 1,
// a fraction is cut toward zero), clamps it, stores it in ram_limit_gb and
// calls UpdateRamCacheLimit without the small-move filter. Main thread.
RamLimitCommandResult HandleSetRamLimitGbCommand(const nlohmann::json& request, RAMCache& cache);

// {"cmd":"set-ram-limit-gb","status":"ok","value":L}, or for an error
// {"cmd":"set-ram-limit-gb","reason":...,"status":"error"}. Only for an
// answered result.
std::string RamLimitCommandAnswer(const RamLimitCommandResult& result);
