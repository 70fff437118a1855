/*
 * Walks every department of the board, compares each listed path in normalized form until one
 * matches, and moves the generation at most once however many departments change.
 */
#include "versions/version_board_select.h"

#include "foundation/paths.h"

int32_t SelectVersionOnBoard(VersionMatrix& board, const std::string& slashed_path, std::atomic<uint64_t>& generation) {
    int32_t changed = 0;
    for (auto& [sequence_name, sequence] : board.sequences) {
        for (auto& [shot_name, shot] : sequence.shots) {
            for (auto& [department_name, department] : shot.departments) {
                for (size_t index = 0; index < department.versions.size(); ++index) {
                    if (NormalizePathKey(department.versions[index].item.path) != slashed_path) continue;
                    const auto chosen = static_cast<int32_t>(index);
                    // A department already on this version is not counted, so repeating the call
                    // leaves the generation alone.
                    if (department.active_version != chosen) {
                        department.active_version = chosen;
                        ++changed;
                    }
                    break;
                }
            }
        }
    }
    if (changed > 0) generation.fetch_add(1);
    return changed;
}
