#include "versions/neighbour_shots.h"

#include <algorithm>
#include <set>

std::vector<std::string>& NeighbourShotVersionPaths(const VersionMatrix& matrix,
                                                    const std::vector<std::string>& row_paths,
                                                    const std::string& clip_path, std::vector<std::string>& out) {
    out.clear();
    if (matrix.sequences.empty()) return out;
    const auto& shots = matrix.sequences.begin()->second.shots;
    std::vector<const VersionMatrix::Shot*> order;
    std::set<std::string> placed;
    for (const std::string& row : row_paths) {
        for (const auto& [name, shot] : shots) {
            if (!ShotPlaysPath(shot, row)) continue;
            if (placed.insert(name).second) order.push_back(&shot);
            break;
        }
    }
    for (const auto& [name, shot] : shots)
        if (placed.insert(name).second) order.push_back(&shot);
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const VersionMatrix::Shot* shot) { return ShotPlaysPath(*shot, clip_path); });
    if (at == order.end()) return out;
    const size_t place = static_cast<size_t>(at - order.begin());
    auto append_current = [&](const VersionMatrix::Shot& shot) {
        for (const auto& [name, department] : shot.departments) {
            if (department.versions.empty()) continue;
            const int32_t active = department.active_version;
            const bool valid = active >= 0 && static_cast<size_t>(active) < department.versions.size();
            out.push_back(department.versions[valid ? static_cast<size_t>(active) : 0].item.path);
        }
    };
    if (place > 0) append_current(*order[place - 1]);
    if (place + 1 < order.size()) append_current(*order[place + 1]);
    return out;
}
