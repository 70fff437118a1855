#include "media/decode/proxies/proxy_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/private_folder.h"

namespace {

constexpr size_t kLongestSessionId = 64;

bool IsIdCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsStemCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsSafeProxySessionId(const std::string& session_id) {
    if (session_id.empty() || session_id.size() > kLongestSessionId) return false;
    for (const char c : session_id)
        if (!IsIdCharacter(c)) return false;
    return true;
}

std::string ProxyOutputPath(const std::string& folder, const std::string& session_id, const std::string& source) {
    if (!IsSafeProxySessionId(session_id)) return {};
    std::string stem = std::filesystem::path(source).stem().string();
    for (char& c : stem)
        if (!IsStemCharacter(c)) c = '_';
    // A stem of dots alone would read as a folder step.
    if (stem.empty() || stem.find_first_not_of('.') == std::string::npos) stem = "clip";
    return folder + "/" + session_id + "_" + stem + ".mp4";
}

bool CreateProxyFile(const std::string& folder, const std::string& session_id, const std::string& source,
                     ProxyFile& file, std::string& error) {
    file = ProxyFile();
    const std::string path = ProxyOutputPath(folder, session_id, source);
    if (path.empty()) {
        error = "the review session's id may hold only letters, digits, '_' and '-' (at most 64)";
        return false;
    }
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "the proxy " + path + " could not be created: " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        error = "the proxy " + path + " could not be checked";
        return false;
    }
    file.path = path;
    file.fd = fd;
    file.device = static_cast<uint64_t>(info.st_dev);
    file.inode = static_cast<uint64_t>(info.st_ino);
    return true;
}

void RemoveProxyFile(ProxyFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    if (file.path.empty()) return;
    struct stat now {};
    if (::lstat(file.path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
        static_cast<uint64_t>(now.st_dev) == file.device && static_cast<uint64_t>(now.st_ino) == file.inode)
        ::unlink(file.path.c_str());
    file.path.clear();
}
