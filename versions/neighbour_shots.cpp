#include "versions/neighbour_shots.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

using ShotOf = const VersionMatrix::Shot*;

// Each path any version plays, to the first shot in map order that plays it:
// a row finds its shot in one look-up instead of a walk over every shot,
// which a long playlist paid once per row each time its rows changed.
std::unordered_map<std::string_view, ShotOf> FirstShotPlayingEachPath(
    const std::map<std::string, VersionMatrix::Shot>& shots) {
    std::unordered_map<std::string_view, ShotOf> first;
    for (const auto& [name, shot] : shots)
        for (const auto& [department_name, department] : shot.departments)
            for (const MatchedShot& version : department.versions) first.emplace(version.item.path, &shot);
    return first;
}

// Shots ordered by the first row that plays each, then the others in map order.
std::vector<ShotOf> ShotsInPlayOrder(const std::map<std::string, VersionMatrix::Shot>& shots,
                                     const std::vector<std::string>& row_paths) {
    const std::unordered_map<std::string_view, ShotOf> first = FirstShotPlayingEachPath(shots);
    std::vector<ShotOf> order;
    std::unordered_set<ShotOf> placed;
    for (const std::string& row : row_paths) {
        const auto found = first.find(row);
        if (found != first.end() && placed.insert(found->second).second) order.push_back(found->second);
    }
    for (const auto& [name, shot] : shots)
        if (placed.insert(&shot).second) order.push_back(&shot);
    return order;
}

void AppendCurrentVersions(const VersionMatrix::Shot& shot, std::vector<std::string>& out) {
    for (const auto& [name, department] : shot.departments) {
        if (department.versions.empty()) continue;
        const int32_t active = department.active_version;
        const bool valid = active >= 0 && static_cast<size_t>(active) < department.versions.size();
        out.push_back(department.versions[valid ? static_cast<size_t>(active) : 0].item.path);
    }
}

}  // namespace

std::vector<std::string>& NeighbourShotVersionPaths(const VersionMatrix& matrix,
                                                    const std::vector<std::string>& row_paths,
                                                    const std::string& clip_path, std::vector<std::string>& out) {
    out.clear();
    if (matrix.sequences.empty()) return out;
    const std::vector<ShotOf> order = ShotsInPlayOrder(matrix.sequences.begin()->second.shots, row_paths);
    const auto at =
        std::find_if(order.begin(), order.end(), [&](ShotOf shot) { return ShotPlaysPath(*shot, clip_path); });
    if (at == order.end()) return out;
    const auto place = static_cast<size_t>(at - order.begin());
    if (place > 0) AppendCurrentVersions(*order[place - 1], out);
    if (place + 1 < order.size()) AppendCurrentVersions(*order[place + 1], out);
    return out;
}
