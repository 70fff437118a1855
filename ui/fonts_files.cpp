#include "ui/fonts_files.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/font_dirs.h"

namespace {

// Font packages nest a folder or two (truetype/dejavu/...); a deeper search
// would only cost time at every rebuild of the fonts.
constexpr int kMaxFolderDepth = 4;

void SearchFolder(const std::string& folder, std::map<std::string, std::string>& wanted, std::size_t& missing) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator() && missing > 0; walk.increment(error)) {
        if (walk.depth() >= kMaxFolderDepth) walk.disable_recursion_pending();
        std::error_code type_error;
        if (!walk->is_regular_file(type_error)) continue;
        const auto found = wanted.find(walk->path().filename().string());
        if (found == wanted.end() || !found->second.empty()) continue;
        found->second = walk->path().string();
        --missing;
    }
}

}  // namespace

std::vector<std::string> FindFontFiles(const std::vector<std::string>& names, const std::vector<std::string>& folders) {
    std::map<std::string, std::string> wanted;
    for (const std::string& name : names) wanted.emplace(name, std::string());
    std::size_t missing = wanted.size();
    for (const std::string& folder : folders) {
        if (missing == 0) break;
        SearchFolder(folder, wanted, missing);
    }
    std::vector<std::string> found;
    for (const std::string& name : names) {
        const std::string& path = wanted[name];
        if (!path.empty() && std::find(found.begin(), found.end(), path) == found.end()) found.push_back(path);
    }
    return found;
}

std::vector<std::string> BrandFontCandidateNames(int weight) {
    if (weight == 0) return {"segoeuisb.ttf", "segoeuib.ttf", "NotoSans-SemiBold.ttf", "DejaVuSans-Bold.ttf"};
    if (weight == 1) return {"segoeuil.ttf", "segoeuisl.ttf", "NotoSans-Light.ttf", "DejaVuSans-ExtraLight.ttf"};
    return {};
}

std::vector<std::string> BrandFontCandidates(int weight) {
    return FindFontFiles(BrandFontCandidateNames(weight), FontDirs());
}

std::vector<std::string> InterfaceFaceCandidates() {
    return FindFontFiles({"segoeui.ttf", "NotoSans-Regular.ttf", "DejaVuSans.ttf", "LiberationSans-Regular.ttf"},
                         FontDirs());
}
