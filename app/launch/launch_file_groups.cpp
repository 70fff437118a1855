/*
 * Thins out a list of launch paths by remembering the members of each sequence already kept and
 * skipping later paths found among them.
 */
#include "app/launch/launch_file_groups.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "playlist/sequence_files.h"

namespace {

std::string ListingKey(const std::string& path) {
    // Works on the text alone, so "a/./f.png" and "a/f.png" compare equal without reading the
    // disk.
    return std::filesystem::path(path).lexically_normal().generic_string();
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    // The error code form gives false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

std::vector<std::string> GroupFilesIntoSequences(const std::vector<std::string>& paths) {
    std::vector<std::string> grouped;
    std::set<std::string> covered;  // every frame of a sequence already kept
    for (const std::string& path : paths) {
        if (covered.count(ListingKey(path)) != 0) continue;
        grouped.push_back(path);
        if (!IsRegularFile(path)) continue;
        const std::vector<std::string> members = ListSequenceFiles(path);
        // A list of one covers nothing.
        if (members.size() < 2) continue;
        for (const std::string& member : members) covered.insert(ListingKey(member));
    }
    return grouped;
}
