/*
 * Reads the onion skin settings over a set of current values and writes them back as one object. A
 * member that is missing or of the wrong type leaves its current value alone.
 */
#include "settings/onion_skin.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

// The range is tested before narrowing, so 3000000000 is refused instead of wrapping. A double
// holds every 32-bit integer exactly, which keeps the limits precise. A number such as 2.0 is
// stored as a float and is refused too.
bool IsInt32(const nlohmann::json& value) {
    if (!value.is_number_integer()) return false;
    const double number = value.get<double>();
    return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
}

}  // namespace

OnionSkinSettings ReadOnionSkinSettings(const nlohmann::json& value, OnionSkinSettings current) {
    if (!value.is_object()) return current;
    if (const auto before = value.find("before"); before != value.end() && IsInt32(*before))
        current.before = before->get<int32_t>();
    if (const auto after = value.find("after"); after != value.end() && IsInt32(*after))
        current.after = after->get<int32_t>();
    if (const auto opacity = value.find("opacity"); opacity != value.end() && opacity->is_number())
        current.opacity = opacity->get<float>();
    if (const auto tint = value.find("tint"); tint != value.end() && tint->is_boolean())
        current.tint = tint->get<bool>();
    return current;
}

nlohmann::json OnionSkinSettingsToJson(const OnionSkinSettings& onion_skin) {
    return {{"before", onion_skin.before},
            {"after", onion_skin.after},
            {"opacity", onion_skin.opacity},
            {"tint", onion_skin.tint}};
}
