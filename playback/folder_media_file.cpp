#include "playback/folder_media_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/paths.h"

namespace fs = std::filesystem;

namespace {

// The pictures of the track-B chooser's "Media Files" list.
constexpr std::array<std::string_view, 8> kPictureExtensions = {"png", "jpg", "jpeg", "exr",
                                                                "kvbx", "dpx", "tiff", "tif"};

bool IsMediaName(const std::string& name) {
    const std::string extension = LowerExtensionOf(name);
    if (extension.empty()) return false;
    if (IsVideoExtension(extension)) return true;
    return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), extension) != kPictureExtensions.end();
}

}  // namespace

std::string FirstMediaFileInFolder(const std::string& folder) {
    // The listing order of a Linux folder means nothing, so the names are
    // sorted: the same folder always gives the same clip.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error) || kind_error) continue;
        std::string name = it->path().filename().string();
        if (IsMediaName(name)) names.push_back(std::move(name));
    }
    if (names.empty()) return {};
    std::sort(names.begin(), names.end());
    return (fs::path(folder) / names.front()).string();
}
