#include "playlist/sequence_files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/paths.h"
#include "media/readers/image_sequence.h"

namespace fs = std::filesystem;

namespace {

bool ExistsFollowingLinks(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error) && !error;
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The numbered names of the folder's regular files and their full paths;
// reading stops at the first error and keeps what it found.
void ReadNumberedNames(const std::string& folder, std::vector<std::string>& names,
                       std::vector<std::optional<std::string>>& paths) {
    std::error_code error;
    const std::string listed = folder.empty() ? std::string(".") : folder;
    for (fs::directory_iterator it(listed, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kind_error;
        const bool regular = it->is_regular_file(kind_error);
        if (kind_error) {
            if (kind_error == std::errc::no_such_file_or_directory) continue;  // gone meanwhile
            break;
        }
        if (!regular) continue;
        std::string name = it->path().filename().string();
        if (!FrameDigitsOfName(name)) continue;
        paths.emplace_back(JoinFolder(folder, name));
        names.push_back(std::move(name));
    }
}

}  // namespace

std::vector<std::string> ListSequenceFiles(const std::string& path) {
    const std::string normal = NormalizePathKey(path);
    const std::string name = FileNameOf(normal);
    const bool numbered = FrameDigitsOfName(name).has_value();
    if (!numbered || IsVideoExtension(LowerExtensionOf(normal))) return {normal};

    std::vector<std::string> names;
    std::vector<std::optional<std::string>> paths;
    ReadNumberedNames(FolderOf(normal), names, paths);
    // File names keep their case here: "Shot.0001.exr" is not "shot.0001.exr".
    std::size_t index = std::find(names.begin(), names.end(), name) - names.begin();
    if (index == names.size()) {
        names.push_back(name);
        paths.emplace_back(std::nullopt);
    }

    const std::vector<int64_t> groups = SequenceGroupsOfPaths(names, false);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (groups[i] == groups[index] && paths[i]) files.push_back(*paths[i]);
    }
    if (files.empty() && ExistsFollowingLinks(path)) files.push_back(normal);
    std::sort(files.begin(), files.end());
    return files;
}
