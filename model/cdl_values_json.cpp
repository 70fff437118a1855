/*
 * Turns CDL values into a JSON object and back. Reading fills a fresh record key by key and passes
 * it through the same range check that ValidateCdlValues uses; only then is the caller's record
 * written. Errors travel as text, with the empty text meaning success, and the first problem found
 * is the one reported. Writing checks no ranges.
 */
#include "model/cdl_values_json.h"

#include <array>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

// Upper limit of all ten numbers and, negated, the lower limit of the offsets.
constexpr double kLimit = 100.0;
// Same order as the channels in each triple, so one index serves both.
constexpr std::array<const char*, 3> kColourWords = {"red", "green", "blue"};

nlohmann::json TripleToJson(const std::array<double, 3>& triple) {
    return nlohmann::json::array({triple[0], triple[1], triple[2]});
}

// Reads `key` as a list of exactly three numbers when present.
bool ReadTriple(const nlohmann::json& object, const char* key, std::array<double, 3>& out, std::string& error) {
    const auto found = object.find(key);
    // A missing key leaves `out` as the caller set it, which is the identity here.
    if (found == object.end()) return true;
    const nlohmann::json& value = *found;
    bool ok = value.is_array() && value.size() == 3;
    // `ok` stops the loop before an element is touched when the value is no array or has another
    // length.
    for (size_t i = 0; ok && i < 3; ++i) ok = value[i].is_number();
    if (!ok) {
        error = std::string(key) + " is not a list of three numbers";
        return false;
    }
    // Stored only after all three passed, so `out` is never half new.
    for (size_t i = 0; i < 3; ++i) out[i] = value[i].get<double>();
    return true;
}

std::string FormatNumber(double value) {
    char text[64];
    // %g drops trailing zeros, so the limit reads "100" in the messages.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool Within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

std::string RangeError(const std::string& what, double value, const std::string& allowed) {
    return "the " + what + " " + FormatNumber(value) + " is not " + allowed;
}

// The first value outside its range, red to blue (slope, offset, power each),
// then saturation; empty when all are accepted.
std::string CheckRanges(const CdlValues& values) {
    const std::string between_zero = "between 0 and " + FormatNumber(kLimit);
    const std::string between_signed = "between -" + FormatNumber(kLimit) + " and " + FormatNumber(kLimit);
    const std::string above_zero = "above 0 and at most " + FormatNumber(kLimit);
    // Goes colour by colour: a bad red power is reported before a bad green slope.
    for (size_t i = 0; i < 3; ++i) {
        const std::string colour = kColourWords[i];
        if (!Within(values.slope[i], 0.0, kLimit)) {
            return RangeError(colour + " slope", values.slope[i], between_zero);
        }
        if (!Within(values.offset[i], -kLimit, kLimit)) {
            return RangeError(colour + " offset", values.offset[i], between_signed);
        }
        // Within accepts its lower end, so a power of 0 needs a test of its own; 0.001 passes.
        if (!Within(values.power[i], 0.0, kLimit) || values.power[i] == 0.0) {
            return RangeError(colour + " power", values.power[i], above_zero);
        }
    }
    if (!Within(values.saturation, 0.0, kLimit)) {
        return RangeError("saturation", values.saturation, between_zero);
    }
    return {};
}

}  // namespace

nlohmann::json CdlValuesToJson(const CdlValues& values) {
    return nlohmann::json{
        {"slope", TripleToJson(values.slope)},
        {"offset", TripleToJson(values.offset)},
        {"power", TripleToJson(values.power)},
        {"saturation", values.saturation},
    };
}

std::string CdlValuesFromJson(const nlohmann::json& object, CdlValues& values) {
    if (!object.is_object()) return "the CDL is not a JSON object with slope, offset, power and saturation";
    CdlValues read;
    std::string error;
    // The || stops at the first bad key, so `error` still holds that key's text.
    if (!ReadTriple(object, "slope", read.slope, error) || !ReadTriple(object, "offset", read.offset, error) ||
        !ReadTriple(object, "power", read.power, error)) {
        return error;
    }
    if (const auto found = object.find("saturation"); found != object.end()) {
        if (!found->is_number()) return "saturation is not a number";
        read.saturation = found->get<double>();
    }
    error = CheckRanges(read);
    if (error.empty()) values = read;
    return error;
}

std::string ValidateCdlValues(const CdlValues& values) { return CheckRanges(values); }
