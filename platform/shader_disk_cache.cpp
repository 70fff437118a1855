#include "platform/shader_disk_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/disk_space.h"

namespace {

bool SwitchedOn(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return false;
    const std::string text(value);
    return text == "1" || text == "true" || text == "yes";
}

// The file systems that rewrite a written block where it lies: ext2/3/4,
// XFS and tmpfs. A copy-on-write one (btrfs, ZFS) needs fresh room for every
// rewrite, and so would fault the mapping on a full disk however it was made.
bool RewritesInPlace(const std::string& folder) {
    struct statfs figures {};
    if (::statfs(folder.c_str(), &figures) != 0) return false;
    const auto kind = static_cast<uint64_t>(figures.f_type);
    return kind == 0xEF53 || kind == 0x58465342 || kind == 0x01021994;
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

std::string SystemError(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

bool WriteAll(int fd, const std::vector<char>& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Reads what the index holds (holes read as zeros) and writes it back whole,
// at least the driver's size: a longer one (another driver's) keeps its own.
std::string WriteIndexThrough(int fd, uint64_t size) {
    std::vector<char> bytes(std::max(size, kDriverCacheIndexBytes), 0);
    const ssize_t read = ::pread(fd, bytes.data(), bytes.size(), 0);
    if (read < 0) return SystemError("reading its index");
    if (!WriteAll(fd, bytes)) return SystemError("writing its index");
    if (::fsync(fd) != 0) return SystemError("writing its index");
    return {};
}

bool FullyWritten(const struct stat& file) {
    const auto size = static_cast<uint64_t>(file.st_size);
    return size >= kDriverCacheIndexBytes && static_cast<uint64_t>(file.st_blocks) * 512 >= size;
}

}  // namespace

std::string ShaderDiskCacheFolder(const EnvironmentReader& reader) {
    // The driver keeps its files in a folder of that name inside the one chosen.
    std::string chosen = GetEnvironmentValue(reader, "MESA_SHADER_CACHE_DIR");
    if (chosen.empty()) chosen = GetEnvironmentValue(reader, "MESA_GLSL_CACHE_DIR");
    const std::string above = chosen.empty() ? UserCacheDir(reader) : chosen;
    return above.empty() ? std::string() : above + "/mesa_shader_cache";
}

std::string ReserveShaderCacheIndex(const std::string& folder) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) return "its folder could not be made (" + code.message() + ")";
    if (!RewritesInPlace(folder)) return "its file system may need fresh room to rewrite its index";
    const std::string index = folder + "/index";
    const int fd = ::open(index.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return SystemError("opening its index");
    struct stat file {};
    std::string problem = ::fstat(fd, &file) != 0 ? SystemError("reading its index") : std::string();
    if (problem.empty() && !FullyWritten(file)) problem = WriteIndexThrough(fd, static_cast<uint64_t>(file.st_size));
    ::close(fd);
    return problem;
}

std::optional<std::string> SettleShaderDiskCache() {
    if (SwitchedOn("MESA_SHADER_CACHE_DISABLE") || SwitchedOn("MESA_GLSL_CACHE_DISABLE")) return std::nullopt;
    const std::string folder = ShaderDiskCacheFolder();
    std::string problem = "no cache folder is known";
    if (SwitchedOn("MESA_DISK_CACHE_SINGLE_FILE") || SwitchedOn("MESA_DISK_CACHE_DATABASE"))
        problem = "the driver is asked for a cache layout whose index the player does not prepare";
    else if (!folder.empty())
        problem = ReserveShaderCacheIndex(folder);
    std::string line = "[GPU] the driver's shader disk cache is on, its index written through";
    if (!problem.empty()) {
        // Both names: the older one is what earlier drivers read.
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
        line = "[GPU] the driver's shader disk cache is off for this run: " + problem +
               ", and a full disk would turn its memory-mapped index into a crash";
    }
    const std::optional<DiskSpace> space = folder.empty() ? std::nullopt : ReadDiskSpace(NearestExistingFolder(folder));
    if (space) line += " (" + Megabytes(space->available_bytes) + " free on the disk of " + folder + ")";
    return line;
}
