/*
 * Looks up members of a JSON request and checks the type of each before reading its value, since
 * nlohmann's typed getters throw on a mismatch. Failure shows as -1, an empty text, false or
 * TextArg::Refused, and an error text is written only on failure. Integers stored as unsigned are
 * bounded before they are cast to a signed type, where a large one could turn negative.
 */
#include "automation/ipc_arguments.h"

#include <array>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/name_checks.h"
#include "model/grading_params.h"

namespace {

using nlohmann::json;

// The pointer leads into the request and is good only while that lives unchanged. A member holding
// JSON null is found, not absent: ReadIntArg and ReadTextArg refuse it even where the member is
// optional.
const json* FindMember(const json& request, std::string_view name) {
    if (!request.is_object()) return nullptr;
    const auto found = request.find(name);
    return found == request.end() ? nullptr : &*found;
}

bool HasControlByte(std::string_view text) {
    for (char byte : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and would
        // count as below 32 without this cast.
        const auto value = static_cast<unsigned char>(byte);
        if (value < 32 || value == 127) return true;
    }
    return false;
}

std::string Named(std::string_view name, std::string_view rest) {
    std::string text(name);
    text += ' ';
    text += rest;
    return text;
}

}  // namespace

// A member that really holds -1 reads the same as a missing or unusable one, so this suits values
// where -1 has no meaning of its own.
int64_t JsonIntOr(const json& request, std::string_view name) {
    const json* value = FindMember(request, name);
    if (value == nullptr) return -1;
    if (value->is_number_unsigned()) {
        const uint64_t number = value->get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? -1 : static_cast<int64_t>(number);
    }
    return value->is_number_integer() ? value->get<int64_t>() : -1;
}

std::string JsonStringField(const json& request, std::string_view name) {
    const json* value = FindMember(request, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

bool ReadFiniteNumber(const json& value, double& number) {
    if (!value.is_number()) return false;
    // Integers are converted too; beyond 2^53 they may be rounded to the nearest double.
    number = value.get<double>();
    return std::isfinite(number);
}

bool ReadIntArg(const json& request, std::string_view name, int64_t low, int64_t high, bool required, int64_t& out,
                std::string& error) {
    const json* member = FindMember(request, name);
    if (member == nullptr) {
        if (!required) return true;
        error = "give \"" + std::string(name) + "\"";
        return false;
    }
    if (!member->is_number_integer()) {
        error = Named(name, "must be an integer");
        return false;
    }
    // Capping comes before the cast, so a huge unsigned value cannot wrap to a negative one. With
    // the range 0..100, 5000000000 is refused as "1073741824 is not in 0..100".
    constexpr int64_t kLargestRead = int64_t{1} << 30;
    const int64_t number = member->is_number_unsigned()
                               ? static_cast<int64_t>(std::min<uint64_t>(member->get<uint64_t>(), kLargestRead))
                               : member->get<int64_t>();
    if (number < low || number > high) {
        error = Named(name, std::to_string(number) + " is not in " + std::to_string(low) + ".." + std::to_string(high));
        return false;
    }
    out = number;
    return true;
}

TextArg ReadTextArg(const json& request, std::string_view name, std::string& text, std::string& error) {
    const json* member = FindMember(request, name);
    if (member == nullptr) return TextArg::Absent;
    if (!member->is_string()) {
        error = Named(name, "is not a string");
        return TextArg::Refused;
    }
    // A reference, so a refused text is never copied. The length check comes before the two
    // content checks, which therefore scan at most 255 bytes.
    const std::string& value = member->get_ref<const std::string&>();
    if (value.empty()) {
        error = Named(name, "is empty");
    } else if (value.size() > kTextArgLimitBytes) {
        error = Named(name, "is longer than " + std::to_string(kTextArgLimitBytes) + " bytes");
    } else if (HasControlByte(value)) {
        error = Named(name, "has a control character");
    } else if (!IsValidUtf8(value)) {
        error = Named(name, "is not UTF-8");
    } else {
        text = value;
        return TextArg::Stored;
    }
    return TextArg::Refused;
}

int ParseIpcTrackArg(const json& request) {
    const json* track = FindMember(request, "track");
    if (track == nullptr) return 0;
    if (track->is_number_integer()) {
        const int64_t number = JsonIntOr(request, "track");
        // Compared at 64 bits before narrowing: 4294967296 cast to int first would usually become
        // 0 and pass as a track.
        return number == 0 || number == 1 ? static_cast<int>(number) : -1;
    }
    if (!track->is_string()) return -1;
    const std::string& text = track->get_ref<const std::string&>();
    if (text == "A" || text == "a") return 0;
    if (text == "B" || text == "b") return 1;
    return -1;
}

// The result is a position in kGradeStageNames, so reordering that array changes what callers get.
int GradeStageIndex(std::string_view name) {
    for (std::size_t i = 0; i < kGradeStageNames.size(); ++i) {
        if (kGradeStageNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

bool JsonRowIndex(const json& value, std::size_t count, int32_t& row) {
    row = -1;
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // With a count of 3 the rows 0, 1 and 2 pass; with 0 every row is refused, and row keeps
        // the -1 set above.
        if (number >= count) return false;
        row = static_cast<int32_t>(number);
        return true;
    }
    const int64_t number = value.get<int64_t>();
    if (number < 0 || static_cast<uint64_t>(number) >= count) return false;
    row = static_cast<int32_t>(number);
    return true;
}
