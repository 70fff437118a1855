#include "settings/single_shot_home_config.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

#include "foundation/profile_folder.h"
#include "settings/session_config.h"

namespace {

constexpr const char* kHomeConfigVariable = "DOVRANE_SINGLESHOT_HOME_CONFIG";
constexpr const char* kSettingsFileName = "/session_config.json";

std::atomic<bool> g_single_shot_child{false};

}  // namespace

std::filesystem::path SingleShotRealProfile(const EnvironmentReader& reader) {
    const std::string home = GetEnvironmentValue(reader, kHomeConfigVariable);
    // Without the variable this is no child of a single-shot launch: the
    // profile roots would fall back to the password database's home, which
    // is the user's own profile, not a real profile to read.
    if (home.empty()) return {};
    // The child's profile roots are resolved as usual, but with the real
    // user's folder in the place of the application-data folder and nothing
    // else of the environment: no variable means no real profile.
    const EnvironmentReader home_only = [&home](const char* name) -> const char* {
        if (std::strcmp(name, "APPDATA") == 0 && !home.empty()) return home.c_str();
        return nullptr;
    };
    return std::filesystem::path(ResolveProfileRoots(home_only).current);
}

void SetSingleShotChildLaunch(bool is_single_shot_child) { g_single_shot_child.store(is_single_shot_child); }

std::string UserSessionConfigPathFor(bool is_single_shot_child, const EnvironmentReader& reader,
                                     const std::string& own_settings_path) {
    if (!is_single_shot_child) return own_settings_path;
    const std::filesystem::path real_profile = SingleShotRealProfile(reader);
    if (real_profile.empty()) return own_settings_path;
    return real_profile.string() + kSettingsFileName;
}

std::string UserSessionConfigPath() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] {
        try {
            path = UserSessionConfigPathFor(g_single_shot_child.load(), EnvironmentReader(), SessionConfigPath());
        } catch (const std::exception&) {
            // Our own profile folder is unusable: the child cannot tell the
            // two files apart, so it keeps to its own (which saves nothing).
            path.clear();
        }
    });
    return path;
}
