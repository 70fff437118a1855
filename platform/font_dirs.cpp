/*
 * Builds the font search list from HOME, XDG_DATA_HOME and XDG_DATA_DIRS without touching the
 * disk. Candidates pass through AddFontsOf or AddOnce, which drop relative paths and exact
 * repeats, so a repeated folder keeps its earliest place.
 */
#include "platform/font_dirs.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";
constexpr const char* kSystemFontDir = "/usr/share/fonts";

// Makes "/usr/share/" and "/usr/share" compare equal in the duplicate search; a lone "/" is kept.
std::string_view WithoutTrailingSlashes(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    return folder;
}

// `base` + "/fonts" once, when `base` is absolute.
void AddFontsOf(std::vector<std::string>& folders, std::string_view base) {
    base = WithoutTrailingSlashes(base);
    if (base.empty() || base.front() != '/') return;
    std::string folder = base == "/" ? std::string("/fonts") : std::string(base) + "/fonts";
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
}

void AddOnce(std::vector<std::string>& folders, std::string folder) {
    if (folder.empty() || folder.front() != '/') return;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
}

}  // namespace

std::vector<std::string> FontDirs(const EnvironmentReader& reader) {
    std::vector<std::string> folders;
    const std::string home = GetEnvironmentValue(reader, "HOME");
    const std::string data_home = GetEnvironmentValue(reader, "XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, so HOME takes over.
    if (!data_home.empty() && data_home.front() == '/') AddFontsOf(folders, data_home);
    else if (!home.empty()) AddFontsOf(folders, std::string(WithoutTrailingSlashes(home)) + "/.local/share");
    if (!home.empty() && home.front() == '/') AddOnce(folders, std::string(WithoutTrailingSlashes(home)) + "/.fonts");

    std::string data_dirs = GetEnvironmentValue(reader, "XDG_DATA_DIRS");
    if (data_dirs.empty()) data_dirs = kDefaultDataDirs;
    std::string_view rest(data_dirs);
    for (;;) {
        const std::size_t colon = rest.find(':');
        // Without a further colon, substr takes all that is left, so the last entry is added
        // before the loop ends. The empty entry in "/a::/b" is dropped by AddFontsOf.
        const std::string_view folder = rest.substr(0, colon);
        AddFontsOf(folders, folder);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    // With the default data folders, "/usr/share" has already given this one and nothing is added.
    AddOnce(folders, kSystemFontDir);
    return folders;
}
