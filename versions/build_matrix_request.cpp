/*
 * Walks a request without altering it and gives back the first problem found as a sentence, or an
 * empty string. Types are checked shot by shot while departments and versions are added up; the
 * totals are compared with the limits only after the last shot. The count of versions already in
 * the matrix comes from the caller, who can get it by the full walk at the end.
 */
#include "versions/build_matrix_request.h"

#include <nlohmann/json.hpp>

#include "versions/version_matrix.h"

namespace {

using nlohmann::json;

// A key that is present with null is not absent: it fails like a number would.
bool IsTextOrAbsent(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_string();
}

// The number of version records a department's value holds.
size_t RecordCount(const json& versions) { return versions.is_array() ? versions.size() : 1; }

std::string ShotProblem(const json& shot, size_t index) {
    // Shots are numbered from 1 in the message, so index 0 reads "shot 1".
    const std::string where = "shot " + std::to_string(index + 1);
    if (!shot.is_object()) return where + " is not an object";
    if (!IsTextOrAbsent(shot, "name")) return where + ": \"name\" is not a text";
    if (!IsTextOrAbsent(shot, "id")) return where + ": \"id\" is not a text";
    const auto departments = shot.find("departments");
    if (departments != shot.end() && !departments->is_object())
        return where + ": \"departments\" is not an object of department names to their versions";
    return {};
}

std::string CountProblem(const char* what, size_t count, size_t limit) {
    return std::string("the request holds ") + std::to_string(count) + " " + what + ", more than " +
           std::to_string(limit);
}

}  // namespace

std::string BuildMatrixRequestProblem(const json& request, size_t versions_in_matrix, const BuildMatrixLimits& limits) {
    if (!IsTextOrAbsent(request, "sequence")) return "\"sequence\" is not a text";
    if (!IsTextOrAbsent(request, "id")) return "\"id\" is not a text";
    const auto shots = request.find("shots");
    if (shots == request.end() || !shots->is_array()) return {};
    // Tested before the loop, so an oversized list is refused without looking at its shots.
    if (shots->size() > limits.shots_per_request) return CountProblem("shots", shots->size(), limits.shots_per_request);
    size_t departments = 0;
    size_t versions = 0;
    for (size_t index = 0; index < shots->size(); ++index) {
        const json& shot = (*shots)[index];
        if (std::string problem = ShotProblem(shot, index); !problem.empty()) return problem;
        const auto members = shot.find("departments");
        if (members == shot.end()) continue;
        departments += members->size();
        // An array counts with its full length, even elements that would give no record; anything
        // else counts as one.
        for (const auto& [name, value] : members->items()) versions += RecordCount(value);
    }
    if (departments > limits.departments_per_request)
        return CountProblem("departments", departments, limits.departments_per_request);
    if (versions > limits.versions_per_request) return CountProblem("versions", versions, limits.versions_per_request);
    // An upper bound, since replaced versions count as new: 99995 stored and 6 sent make 100001
    // and are refused.
    if (versions_in_matrix + versions > limits.versions_in_all)
        return "the version matrix would hold more than " + std::to_string(limits.versions_in_all) + " versions";
    return {};
}

size_t CountMatrixVersions(const VersionMatrix& matrix) {
    size_t count = 0;
    for (const auto& [sequence_name, sequence] : matrix.sequences)
        for (const auto& [shot_name, shot] : sequence.shots)
            for (const auto& [department_name, department] : shot.departments) count += department.versions.size();
    return count;
}
