/*
 * Works out the user's folders from environment variables and the program's own folder from
 * /proc/self/exe. Candidates are tried in a fixed order, and an empty string, not an error, means
 * that none was found. Variables are read through GetEnvironmentValue, so a reader can stand in
 * for the process environment, while UserHomeFolder adds the password database as a last resort.
 * The companion folders come from cutting the executable's path; whether they exist is not
 * checked.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/user_name.h"

std::string GetEnvironmentValue(const EnvironmentReader& reader, const char* name) {
    const char* value = reader ? reader(name) : std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string AppDataDir(const EnvironmentReader& reader) {
    std::string app_data = GetEnvironmentValue(reader, "APPDATA");
    // Taken as it stands, even when relative, unlike XDG_CONFIG_HOME below.
    if (!app_data.empty()) return app_data;
    // The base-directory convention says a relative value is invalid and must be ignored.
    std::string config_home = GetEnvironmentValue(reader, "XDG_CONFIG_HOME");
    if (!config_home.empty() && config_home.front() == '/') return config_home;
    const std::string home = UserHomeFolder(reader);
    if (!home.empty()) return home + "/.config";
    return {};
}

std::string UserCacheDir(const EnvironmentReader& reader) {
    std::string cache_home = GetEnvironmentValue(reader, "XDG_CACHE_HOME");
    if (!cache_home.empty() && cache_home.front() == '/') return cache_home;
    const std::string home = UserHomeFolder(reader);
    if (!home.empty()) return home + "/.cache";
    return {};
}

std::string UserHomeFolder(const EnvironmentReader& reader) {
    const std::string home = GetEnvironmentValue(reader, "HOME");
    return home.empty() ? PasswordDatabaseHome() : home;
}

std::string ExecutablePath() {
    // readlink does not say how long the name is, so grow the buffer until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // A result that fills the buffer may have been cut, so only a shorter one is accepted: a
        // 256-byte path is read again with 512. readlink writes no terminator, hence the explicit
        // length.
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    // Read once: the running program does not move.
    static const std::string folder = [] {
        const std::string path = ExecutablePath();
        const size_t cut = path.find_last_of('/');
        return cut == std::string::npos ? std::string() : path.substr(0, cut);
    }();
    return folder;
}

std::vector<std::string> CompanionFolders() { return CompanionFoldersOf(ExecutableFolder()); }

std::vector<std::string> CompanionFoldersOf(const std::string& folder) {
    if (folder.empty()) return {};
    const std::size_t cut = folder.find_last_of('/');
    // For "/usr/bin" the prefix is "/usr", which makes the second candidate
    // "/usr/lib/dovrane-review".
    const std::string prefix = cut == std::string::npos ? std::string() : folder.substr(0, cut);
    return {folder + "/companion", prefix + "/lib/dovrane-review"};
}
