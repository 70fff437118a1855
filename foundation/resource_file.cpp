/*
 * Turns a relative resource name into a path by refusing names that leave their folder, then
 * probing folders in order, the program's own before the installed data folder.
 */
#include "foundation/resource_file.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"

namespace {

std::string Join(const std::string& folder, const std::string& relative) {
    if (folder.empty()) return relative;
    if (relative.empty()) return folder;
    return folder + "/" + relative;
}

// Only names that stay inside the folder they are joined to are looked up.
bool StaysInside(const std::string& relative) {
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute()) return false;
    // Whole components are compared: "a..b" passes, while "fonts/../logo.png" is refused although
    // it would end up inside.
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::string InstalledDataFolder() {
    const std::string program = ExecutableFolder();
    if (program.empty()) return {};
    const std::filesystem::path parent = std::filesystem::path(program).parent_path();
    return (parent / "share" / "dovrane-review").string();
}

std::string FindResourceFileIn(const std::string& relative, const std::vector<std::string>& folders) {
    if (!StaysInside(relative)) return {};
    const std::string fallback = folders.empty() ? std::string() : Join(folders.front(), relative);
    for (const std::string& folder : folders) {
        // Joined with an empty folder, the bare name would be tested against the working folder.
        if (folder.empty()) continue;
        const std::string candidate = Join(folder, relative);
        std::error_code error;
        // The link itself is tested, not its target, so a dangling one counts as found and ends
        // the search.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
    }
    return fallback;
}

std::string FindResourceFile(const std::string& relative) {
    return FindResourceFileIn(relative, {ExecutableFolder(), InstalledDataFolder()});
}
