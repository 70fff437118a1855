#include "export/flash_render.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/fnv1a.h"
#include "foundation/text.h"
#include "platform/child_process.h"
#include "platform/folders.h"
#include "platform/private_folder.h"

namespace {

bool IsProgram(const std::string& path) {
    std::error_code code;
    return !path.empty() && std::filesystem::is_regular_file(path, code) && ::access(path.c_str(), X_OK) == 0;
}

// One folder per source file and version of it.
std::string RenderFolderFor(const std::string& source) {
    const std::string cache = UserCacheDir([](const char* name) { return std::getenv(name); });
    if (cache.empty()) return {};
    struct stat facts {};
    ::stat(source.c_str(), &facts);
    const std::string stamp = std::filesystem::absolute(source).string() + "|" + std::to_string(facts.st_size) + "|" +
                              std::to_string(facts.st_mtim.tv_sec) + "." + std::to_string(facts.st_mtim.tv_nsec);
    const uint64_t hash = Fnv1a64(stamp);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return cache + "/DovraneReview/flash/" + name;
}

std::vector<std::string> RenderedFrames(const std::string& folder) {
    std::vector<std::string> frames;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        if (entry.is_regular_file(code) && ToLowerAscii(entry.path().extension().string()) == ".png")
            frames.push_back(entry.path().string());
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

}  // namespace

std::vector<std::string> FindFlashExporter(const std::string& configured, const std::string& program_folder) {
    std::vector<std::string> candidates;
    if (const char* override_path = std::getenv("DOVRANE_RUFFLE_EXPORTER")) candidates.emplace_back(override_path);
    candidates.push_back(configured);
    if (!program_folder.empty()) candidates.push_back(program_folder + "/tools/exporter");
    if (const char* path = std::getenv("PATH")) {
        const std::string entries = path;
        std::size_t start = 0;
        while (start <= entries.size()) {
            const std::size_t end = std::min(entries.find(':', start), entries.size());
            if (end > start) candidates.push_back(entries.substr(start, end - start) + "/exporter");
            start = end + 1;
        }
    }
    std::vector<std::string> found;
    for (const std::string& candidate : candidates) {
        if (IsProgram(candidate) && std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(candidate);
    }
    return found;
}

SwfRender RenderSwfToFrames(const std::string& source, const std::vector<std::string>& renderers) {
    SwfRender render;
    if (renderers.empty()) {
        render.error = "no Flash renderer found: set ruffle_exporter_path or put the exporter on the PATH";
        return render;
    }
    const std::string folder = RenderFolderFor(source);
    if (folder.empty()) {
        render.error = "no cache folder for the Flash renders (set HOME or XDG_CACHE_HOME)";
        return render;
    }
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        render.error = check.problem;
        return render;
    }
    std::vector<std::string> frames = RenderedFrames(folder);
    // The path goes to the renderer absolute, so it can never read as an option.
    const std::string absolute = std::filesystem::absolute(source).string();
    for (std::size_t i = 0; frames.empty() && i < renderers.size(); ++i) {
        const ChildRun run = RunChildAndWait({renderers[i], absolute, folder, "--frames", "all", "--silent"});
        if (!run.started) {
            render.error = "the Flash renderer could not be started: " + run.error;
            continue;
        }
        frames = RenderedFrames(folder);
        if (frames.empty())
            render.error = "the Flash renderer wrote no frames (exit code " + std::to_string(run.exit_code) + ")";
    }
    if (frames.empty()) return render;
    render.ok = true;
    render.error.clear();
    render.first_frame = frames.front();
    return render;
}
