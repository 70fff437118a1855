#pragma once
// Taking JSON numbers into the members they fill without a blind cast: a value
// that does not fit the member's type gives no value, never a wrapped or
// undefined one.
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

// A number or a boolean (true counts as 1, false as 0): the value that the
// playlist's number keys accept.
bool IsNumberOrBool(const nlohmann::json& value);

// The value as a 32-bit integer, fractions cut toward zero; none when it is
// not a number or boolean, or lies outside -2147483648 .. 2147483647.
std::optional<int32_t> Int32OfNumber(const nlohmann::json& value);

// The value as a 64-bit integer, fractions cut toward zero; none when it is
// not a number or boolean, or does not fit.
std::optional<int64_t> Int64OfNumber(const nlohmann::json& value);

// The value as a single-precision float; none when it is not a number or
// boolean, or lies beyond the largest float either way.
std::optional<float> FloatOfNumber(const nlohmann::json& value);
