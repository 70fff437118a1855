/*
 * Writes a companion's credentials to a private file named after the player's process id, and
 * removes such files again. The id in the name lets a later sweep tell whether the player that
 * wrote a file still runs.
 */
#include "online/stream/companion_credentials.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/owner_only_file.h"
#include "platform/private_folder.h"
#include "platform/process_alive.h"
#include "foundation/json_text.h"

namespace {

const std::string kPrefix = "companion-credentials-";
const std::string kSuffix = ".json";

}  // namespace

std::string CompanionCredentialsPath(const std::string& stream_folder, uint32_t player_pid) {
    return (std::filesystem::path(stream_folder) / (kPrefix + std::to_string(player_pid) + kSuffix)).string();
}

std::string CompanionCredentialsJson(const CompanionCredentials& credentials) {
    nlohmann::ordered_json object;
    object["host_jwt"] = credentials.host_jwt;
    object["host_token"] = credentials.host_token;
    return JsonText(object);
}

bool WriteOwnerOnlyFile(const std::string& path, const CompanionCredentials& credentials, std::string& error) {
    const PrivateFolderCheck folder = EnsurePrivateFolder(std::filesystem::path(path).parent_path().string());
    if (!folder.usable) {
        error = "cannot create the credentials file (" + folder.problem + ")";
        return false;
    }
    // A leftover from an earlier launch has to go first, since the exclusive creation below fails
    // on an existing path.
    RemoveFileQuietly(path);
    std::string why;
    if (!WriteNewOwnerOnlyFile(path, CompanionCredentialsJson(credentials), {}, why)) {
        error = "cannot create the credentials file (" + why + ")";
        return false;
    }
    return true;
}

bool RemoveFileQuietly(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // The answer rests on what is left, not on the removal's result, so a missing file counts as
    // removed. Links are not followed: a dangling one still counts as present.
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

bool IsStaleCredentialsFile(const std::string& file_name, uint32_t own_pid) {
    // The length must exceed prefix plus suffix, so at least one character is left for the id.
    if (file_name.size() <= kPrefix.size() + kSuffix.size() || file_name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        file_name.compare(file_name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    const std::string digits = file_name.substr(kPrefix.size(), file_name.size() - kPrefix.size() - kSuffix.size());
    // Ten digits are the length of 4294967295, the largest 32-bit id; the limit also keeps stoull
    // from throwing.
    if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto pid = static_cast<uint32_t>(std::stoull(digits));
    return pid == 0 || pid == own_pid || !IsProcessRunning(pid);
}

int SweepStaleCredentialsFiles(const std::string& stream_folder, uint32_t own_pid) {
    std::error_code error;
    // A folder that is itself a symbolic link is not swept.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(stream_folder, error))) return 0;
    // Paths are collected first, so the folder does not change while it is being read.
    std::vector<std::string> stale;
    for (std::filesystem::directory_iterator it(stream_folder, error), end; !error && it != end; it.increment(error)) {
        if (IsStaleCredentialsFile(it->path().filename().string(), own_pid)) stale.push_back(it->path().string());
    }
    int removed = 0;
    for (const std::string& path : stale) removed += RemoveFileQuietly(path) ? 1 : 0;
    return removed;
}
