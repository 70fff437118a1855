/*
 * Turns the matrix into nested JSON, one function per level, each calling the next level down
 * until single versions are reached. The names that key the maps become object keys, while
 * versions stay an array in their stored order. The pending requests are passed down through every
 * level so that each version can be marked as requested or not.
 */
#include "versions/version_matrix_json.h"

#include <nlohmann/json.hpp>

#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"

namespace {

nlohmann::json VersionJson(const MatchedShot& version, const PendingMediaRequests& pending) {
    return {{"name", version.name},           {"id", version.version_id},
            {"path", version.item.path},      {"status", version.item.status},
            {"available", version.available}, {"requested", pending.Contains(version.version_id)}};
}

nlohmann::json DepartmentJson(const VersionMatrix::Department& department, const PendingMediaRequests& pending) {
    // Created as an array up front, so a department without versions gives [] and not null.
    nlohmann::json versions = nlohmann::json::array();
    for (const MatchedShot& version : department.versions) versions.push_back(VersionJson(version, pending));
    // The stored index, unclamped: readers decide what an index out of range means.
    return {{"id", department.id}, {"active_version", department.active_version}, {"versions", std::move(versions)}};
}

nlohmann::json ShotJson(const VersionMatrix::Shot& shot, const PendingMediaRequests& pending) {
    // An explicit object gives {} for a shot without departments, where a default value would be
    // null.
    nlohmann::json departments = nlohmann::json::object();
    for (const auto& [name, department] : shot.departments) departments[name] = DepartmentJson(department, pending);
    return {{"id", shot.id}, {"departments", std::move(departments)}};
}

}  // namespace

nlohmann::json VersionMatrixSequencesJson(const VersionMatrix& matrix, const PendingMediaRequests& pending) {
    nlohmann::json sequences = nlohmann::json::object();
    for (const auto& [sequence_name, sequence] : matrix.sequences) {
        nlohmann::json shots = nlohmann::json::object();
        for (const auto& [shot_name, shot] : sequence.shots) shots[shot_name] = ShotJson(shot, pending);
        sequences[sequence_name] = {{"id", sequence.id}, {"shots", std::move(shots)}};
    }
    return sequences;
}
