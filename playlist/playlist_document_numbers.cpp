/*
 * Converts JSON numbers and booleans by testing the range before each cast. The 32-bit reader
 * narrows the 64-bit reader's result, so both cut fractions alike, while the float reader goes
 * through a double.
 */
#include "playlist/playlist_document_numbers.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

// Powers of two, so the bounds are exact in a double.
constexpr double kInt64Bound = 9223372036854775808.0;  // 2^63

std::optional<double> DoubleOfNumber(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

}  // namespace

bool IsNumberOrBool(const nlohmann::json& value) { return value.is_number() || value.is_boolean(); }

std::optional<int64_t> Int64OfNumber(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Must precede the is_number_integer test, which is true for unsigned values too: 2^63 would
    // wrap to a negative number there.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double cut = std::trunc(value.get<double>());
    // The bounds differ because -2^63 fits an int64_t and 2^63 does not. Cutting comes first, so
    // -2.9 gives -2.
    if (!std::isfinite(cut) || cut < -kInt64Bound || cut >= kInt64Bound) return std::nullopt;
    return static_cast<int64_t>(cut);
}

std::optional<int32_t> Int32OfNumber(const nlohmann::json& value) {
    const std::optional<int64_t> number = Int64OfNumber(value);
    if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

std::optional<float> FloatOfNumber(const nlohmann::json& value) {
    const std::optional<double> number = DoubleOfNumber(value);
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Tested as a double, since casting a value beyond float's range is undefined; 1e39 gives
    // none, while 0.1 is merely rounded.
    if (!number || !std::isfinite(*number) || *number > kLargest || *number < -kLargest) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}
