/*
 * Turns a requested number of GiB into the stored RAM limit, then has the cache allowance
 * recomputed from it before answering.
 */
#include "media/cache/memory_budget_command.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "media/cache/memory_budget.h"
#include "foundation/command_answer.h"
#include "settings/preference_store.h"

namespace {

constexpr const char* kCommand = "set-ram-limit-gb";

}  // namespace

int32_t SetRamLimitGb(int64_t gib, RAMCache& cache) {
    // The inner max keeps the upper bound at 1 or more, because std::clamp needs an upper bound
    // not below the lower one.
    const int32_t limit = static_cast<int32_t>(std::clamp<int64_t>(gib, 1, std::max(1, HardCeilingGiB())));
    Preferences().ram_limit_gb = limit;
    UpdateRamCacheLimit(cache, false);
    return limit;
}

std::string RamLimitCommandAnswer(int32_t value) { return CommandOk(kCommand, {{"value", value}}); }
