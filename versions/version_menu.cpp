/*
 * Gathers menu entries from three sources in turn, going on to the next only when the last gave
 * none: the matrix, the clip's folder, then the clip itself. Paths are compared through
 * NormalizePathKey, while entries keep the path as stored or joined. Folder listings stay in a
 * static map between calls, and the matrix lock is released before the disk is touched.
 */
#include "versions/version_menu.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "versions/naming_regex.h"
#include "versions/version_matrix.h"

namespace {

namespace fs = std::filesystem;

struct FolderListing {
    fs::file_time_type changed;
    std::vector<std::string> names;
};

// The folder's file names, listed again only when its change time moved.
const std::vector<std::string>& FolderNames(const fs::path& folder) {
    static std::map<std::string, FolderListing> listings;
    DOVRANE_MAIN_THREAD_STATIC(listings);
    static const std::vector<std::string> none;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return none;
    const fs::file_time_type changed = fs::last_write_time(folder, error);
    if (error) return none;
    // Map nodes do not move, so the returned reference survives the listing of other folders;
    // listing this folder again replaces its contents.
    FolderListing& listing = listings[folder.string()];
    // An empty listing is always read again, so a newly made entry is never taken for a valid one.
    if (!listing.names.empty() && listing.changed == changed) return listing.names;
    listing = FolderListing{changed, {}};
    fs::directory_iterator entry(folder, error);
    // A listing error ends the listing; what was read so far stands.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
        listing.names.push_back(entry->path().filename().string());
    return listing.names;
}

const NamingRegex& VersionTokenRegex() {
    static std::string error;
    DOVRANE_MAIN_THREAD_STATIC(error);
    // The underscore needs its own alternative, because it counts as a word character and \b does
    // not match between it and the v. Group 2 holds the digits.
    static const std::unique_ptr<NamingRegex> regex = NamingRegex::Compile("(_v|\\bv)([0-9]+)", error, true);
    return *regex;
}

struct TokenMatch {
    std::string prefix;
    std::string label;
    long long number = 0;
};

// Splits a name at its version token: "sh010_v003.mov" gives the prefix "sh010", the label "v003"
// and the number 3.
bool MatchToken(const std::string& name, TokenMatch& token) {
    RegexMatch match;
    std::string error;
    if (!VersionTokenRegex().Search(name, match, error) || match.groups.size() < 3 || !match.groups[0]) return false;
    const std::string& digits = *match.groups[2];
    // Any 18 digits fit in a long long, so stoll below cannot go out of range.
    if (digits.size() > 18) return false;
    token.prefix = name.substr(0, match.start);
    token.label = *match.groups[0];
    if (!token.label.empty() && token.label.front() == '_') token.label.erase(0, 1);
    token.number = std::stoll(digits);
    return true;
}

}  // namespace

std::vector<VersionMenuEntry> MatrixVersionMenuEntries(const VersionMatrix& matrix, const std::string& clip_path) {
    const std::string key = NormalizePathKey(clip_path);
    for (const auto& [sequence_name, sequence] : matrix.sequences)
        for (const auto& [shot_name, shot] : sequence.shots)
            for (const auto& [department_name, department] : shot.departments)
                for (const MatchedShot& found : department.versions) {
                    if (NormalizePathKey(found.item.path) != key) continue;
                    std::vector<VersionMenuEntry> entries;
                    for (size_t i = 0; i < department.versions.size(); ++i) {
                        const MatchedShot& version = department.versions[i];
                        // An unnamed version is called by its place, counted from 1: index 2 gives
                        // "Version 3".
                        const std::string label =
                            version.name.empty() ? "Version " + std::to_string(i + 1) : version.name;
                        entries.push_back({label, version.item.path, NormalizePathKey(version.item.path) == key,
                                           version.available, version.version_id});
                    }
                    return entries;
                }
    return {};
}

std::vector<VersionMenuEntry> FolderVersionMenuEntries(const std::string& clip_path) {
    const fs::path clip(clip_path);
    TokenMatch own;
    if (!MatchToken(clip.filename().string(), own)) return {};
    std::map<long long, VersionMenuEntry> by_number;
    const std::string key = NormalizePathKey(clip_path);
    for (const std::string& name : FolderNames(clip.parent_path())) {
        TokenMatch token;
        // The prefix must match exactly, case included; what follows the token, such as the
        // extension, is not compared.
        if (!MatchToken(name, token) || token.prefix != own.prefix) continue;
        const std::string path = (clip.parent_path() / name).string();
        // Keyed by number, so v2 comes before v10. Files sharing a number share one entry, and the
        // one listed last holds it.
        by_number[token.number] = {token.label, path, NormalizePathKey(path) == key, true, ""};
    }
    std::vector<VersionMenuEntry> entries;
    for (auto& [number, entry] : by_number) entries.push_back(std::move(entry));
    return entries;
}

std::vector<VersionMenuEntry> CollectVersionMenuEntries(const std::string& clip_path) {
    if (clip_path.empty()) return {};
    std::vector<VersionMenuEntry> entries;
    {
        std::lock_guard lock(VersionMatrixMutex());
        entries = MatrixVersionMenuEntries(TheVersionMatrix(), clip_path);
    }
    if (entries.empty()) entries = FolderVersionMenuEntries(clip_path);
    if (entries.empty()) entries.push_back({"v01 (Current)", clip_path, true, true, ""});
    return entries;
}
