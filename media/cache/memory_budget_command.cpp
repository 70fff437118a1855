#include "media/cache/memory_budget_command.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "media/cache/memory_budget.h"
#include "foundation/command_answer.h"
#include "settings/preference_store.h"

namespace {

constexpr const char* kCommand = "set-ram-limit-gb";

// The value clamped to [low, high]; read as the JSON library reads an int, but
// without its wrap-around for numbers outside the int range.
std::optional<int32_t> ClampedWholeNumber(const nlohmann::json& value, int32_t low, int32_t high) {
    auto clamp = [&](auto number) -> int32_t {
        if (std::cmp_less(number, low)) return low;
        if (std::cmp_greater(number, high)) return high;
        return static_cast<int32_t>(number);
    };
    switch (value.type()) {
        case nlohmann::json::value_t::boolean: return clamp(value.get<bool>() ? 1 : 0);
        case nlohmann::json::value_t::number_integer: return clamp(value.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: return clamp(value.get<uint64_t>());
        case nlohmann::json::value_t::number_float: {
            const double number = std::trunc(value.get<double>());
            if (number < low) return low;
            if (number > high) return high;
            return static_cast<int32_t>(number);
        }
        default: return std::nullopt;
    }
}

}  // namespace

RamLimitCommandResult HandleSetRamLimitGbCommand(const nlohmann::json& request, RAMCache& cache) {
    RamLimitCommandResult result;
    if (!request.is_object() || !request.contains("value")) return result;
    result.answered = true;
    const nlohmann::json& value = request["value"];
    const std::optional<int32_t> limit = ClampedWholeNumber(value, 1, std::max(1, HardCeilingGiB()));
    if (!limit) {
        result.error = std::string("type must be number, but is ") + value.type_name();
        return result;
    }
    Preferences().ram_limit_gb = *limit;
    UpdateRamCacheLimit(cache, false);
    result.value = *limit;
    return result;
}

std::string RamLimitCommandAnswer(const RamLimitCommandResult& result) {
    if (!result.error.empty()) return CommandRefusal(kCommand, result.error);
    return CommandOk(kCommand, {{"value", result.value}});
}
