#include "platform/shader_disk_cache.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/disk_space.h"

namespace {

bool SwitchedOn(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return false;
    const std::string text(value);
    return text == "1" || text == "true" || text == "yes";
}

// The cache folder may not exist yet: its disk is the one of the nearest
// folder above it that does.
std::string NearestExistingFolder(std::filesystem::path folder) {
    std::error_code code;
    while (!folder.empty() && !std::filesystem::is_directory(folder, code)) {
        const std::filesystem::path parent = folder.parent_path();
        if (parent == folder) break;
        folder = parent;
    }
    return folder.string();
}

std::string Megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::string ShaderDiskCacheFolder(const EnvironmentReader& reader) {
    const std::string chosen = GetEnvironmentValue(reader, "MESA_SHADER_CACHE_DIR");
    if (!chosen.empty()) return chosen;
    const std::string cache = UserCacheDir(reader);
    return cache.empty() ? std::string() : cache + "/mesa_shader_cache";
}

std::optional<std::string> TurnShaderDiskCacheOff() {
    if (SwitchedOn("MESA_SHADER_CACHE_DISABLE") || SwitchedOn("MESA_GLSL_CACHE_DISABLE")) return std::nullopt;
    // Both names: the older one is what earlier drivers read.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    std::string line =
        "[GPU] the driver's shader disk cache is off for this run: it writes through a memory mapping that a "
        "cache disk filling at any time would turn into a crash";
    const std::string folder = ShaderDiskCacheFolder();
    const std::optional<DiskSpace> space = folder.empty() ? std::nullopt : ReadDiskSpace(NearestExistingFolder(folder));
    if (space) line += " (" + Megabytes(space->available_bytes) + " free on the disk of " + folder + ")";
    return line;
}
