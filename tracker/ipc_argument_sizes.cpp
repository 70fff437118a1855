/*
 * Measures the texts of four automation commands and answers with a refusal sentence, or an empty
 * string when nothing is too long. The function at the end picks the field limits for the command;
 * tracking objects are handed on to CheckTrackingJson, and a version matrix is walked from request
 * to shot to department to version. Each level returns the first refusal it meets, so later fields
 * are not looked at.
 */
#include "tracker/ipc_argument_sizes.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/tracking_metadata_json.h"

namespace {

using Limits = std::initializer_list<std::pair<const char*, std::size_t>>;

std::string TooLong(std::string_view name, std::size_t length, std::size_t limit) {
    return std::string(name) + " is " + std::to_string(length) + " bytes, more than " + std::to_string(limit);
}

// The first member of `limits` that is a string longer than its limit.
std::string CheckTexts(const nlohmann::json& object, Limits limits) {
    if (!object.is_object()) return {};
    for (const auto& [name, limit] : limits) {
        const auto found = object.find(name);
        // A missing or non-string member is passed over, so a pass says nothing about presence or
        // type.
        if (found == object.end() || !found->is_string()) continue;
        const std::size_t length = found->get_ref<const std::string&>().size();
        // The limit itself is allowed: with 256, a text of 256 bytes passes and one of 257 is
        // refused. Bytes count, not characters.
        if (length > limit) return TooLong(name, length, limit);
    }
    return {};
}

std::string CheckVersion(const nlohmann::json& version) {
    std::string refusal = CheckTexts(version, {{"version_id", 256}, {"id", 256}, {"version", 4096}, {"path", 4096}});
    // The tracking check runs only once the version's own texts have passed.
    return refusal.empty() ? CheckTrackingJson(version) : refusal;
}

std::string CheckDepartments(const nlohmann::json& departments) {
    for (const auto& [name, value] : departments.items()) {
        if (name.size() > 4096)
            return "a department's name is " + std::to_string(name.size()) + " bytes, more than 4096";
        // A department holds one version or an array of them; both shapes get the same check.
        if (value.is_array()) {
            for (const auto& version : value)
                if (std::string refusal = CheckVersion(version); !refusal.empty()) return refusal;
        } else if (std::string refusal = CheckVersion(value); !refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

std::string CheckBuildMatrix(const nlohmann::json& request) {
    if (std::string refusal = CheckTexts(request, {{"sequence", 4096}, {"id", 256}}); !refusal.empty()) return refusal;
    const auto shots = request.find("shots");
    if (shots == request.end() || !shots->is_array()) return {};
    for (const auto& shot : *shots) {
        if (std::string refusal = CheckTexts(shot, {{"name", 4096}, {"id", 256}}); !refusal.empty()) return refusal;
        if (!shot.is_object()) continue;
        const auto departments = shot.find("departments");
        if (departments == shot.end() || !departments->is_object()) continue;
        if (std::string refusal = CheckDepartments(*departments); !refusal.empty()) return refusal;
    }
    return {};
}

}  // namespace

std::string CheckIpcArgumentSizes(std::string_view command, const nlohmann::json& request) {
    if (command == "playlist-add") {
        std::string refusal = CheckTexts(request, {{"path", 4096}});
        return refusal.empty() ? CheckTrackingJson(request) : refusal;
    }
    if (command == "play-version") return CheckTexts(request, {{"version_id", 256}});
    if (command == "media-ready") return CheckTexts(request, {{"version_id", 256}, {"path", 4096}, {"error", 4096}});
    if (command == "build-matrix") return CheckBuildMatrix(request);
    return {};
}
