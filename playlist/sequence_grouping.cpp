/*
 * Folds each accepted group of numbered still pictures into one entry and leaves the other paths
 * in their order. GroupFilesIntoSequences first collects the candidates and gets a group number
 * for each, then decides once per group whether it merges, then walks the input again to build the
 * result. The passes are tied by position: group_of runs parallel to the candidates, not to the
 * input paths.
 */
#include "playlist/sequence_grouping.h"

#include <cstdint>
#include <string_view>
#include <map>
#include <unordered_map>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "media/readers/image_sequence.h"

namespace {

constexpr std::size_t kMostFrameDigits = 8;

std::string_view GroupedFileNameOf(std::string_view path, bool split_backslashes) {
    const std::size_t cut = path.find_last_of(split_backslashes ? "/\\" : "/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool MembersCarryFrameDigits(const std::vector<std::string>& members, bool split_backslashes) {
    for (const std::string& member : members) {
        std::size_t pos = 0;
        std::size_t length = 0;
        if (!FindSequenceFrameDigits(GroupedFileNameOf(member, split_backslashes), pos, length) ||
            length > kMostFrameDigits)
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> GroupFilesIntoSequences(const std::vector<std::string>& paths,
                                                 const StillPictureTest& is_still_picture, bool split_backslashes,
                                                 bool enabled, const SequenceGroupAcceptor& acceptor) {
    // Calling an empty std::function throws, so a missing picture test is handled like a disabled
    // grouping.
    if (!enabled || !is_still_picture) return paths;

    std::vector<bool> is_candidate(paths.size(), false);
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!is_still_picture(FileExtensionNoDot(paths[i]))) continue;
        is_candidate[i] = true;
        candidates.push_back(paths[i]);
    }
    const std::vector<int64_t> group_of = SequenceGroupsOfPaths(candidates, split_backslashes);

    std::map<int64_t, std::vector<std::string>> members;
    for (std::size_t c = 0; c < candidates.size(); ++c) members[group_of[c]].push_back(candidates[c]);
    std::unordered_map<int64_t, bool> merges;
    // A group of one is marked as merging without any test, which puts its single path out
    // unchanged. For larger groups the digits are checked first, so the acceptor is not asked
    // about names that already failed.
    for (const auto& [group, list] : members)
        merges[group] =
            list.size() < 2 || (MembersCarryFrameDigits(list, split_backslashes) && (!acceptor || acceptor(list)));

    std::vector<std::string> result;
    std::unordered_map<int64_t, std::size_t> kept_at;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!is_candidate[i]) {
            result.push_back(paths[i]);
            continue;
        }
        // The cursor has to move for every candidate, merged or not; skipping one would give all
        // later candidates the group of a neighbour.
        const int64_t group = group_of[cursor++];
        if (!merges[group]) {
            result.push_back(paths[i]);
            continue;
        }
        const auto kept = kept_at.find(group);
        if (kept == kept_at.end()) {
            // Keeps an index rather than a reference, because later push_back calls may move the
            // elements of `result`.
            kept_at[group] = result.size();
            result.push_back(paths[i]);
        } else if (paths[i] < result[kept->second]) {
            // Only the name changes, not the place: for a merging group, b.0002.png, notes.txt,
            // b.0001.png becomes b.0001.png, notes.txt.
            result[kept->second] = paths[i];
        }
    }
    return result;
}
