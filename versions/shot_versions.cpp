#include "versions/shot_versions.h"

#include <mutex>

#include "model/frame_id.h"

ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path) {
    ShotVersionList list;
    if (clip_path.empty()) return list;
    const std::string key = FrameID(clip_path).path;
    for (const auto& [sequence_id, sequence] : matrix.sequences) {
        for (const auto& [shot_id, shot] : sequence.shots) {
            for (const auto& [department_id, department] : shot.departments) {
                const std::vector<MatchedShot>& versions = department.versions;
                for (size_t i = 0; i < versions.size(); ++i) {
                    if (versions[i].item.path.empty() || FrameID(versions[i].item.path).path != key) continue;
                    const auto index = static_cast<int32_t>(i);
                    list.versions = versions;
                    list.current = index;
                    list.previous = index - 1;
                    list.next = index + 1 < static_cast<int32_t>(versions.size()) ? index + 1 : -1;
                    return list;
                }
            }
        }
    }
    return list;
}

ShotVersionList CollectOnScreenShotVersions(const std::string& clip_path) {
    std::lock_guard<std::mutex> lock(VersionMatrixMutex());
    return CollectShotVersionsOf(TheVersionMatrix(), clip_path);
}
