/*
 * Reads, replaces and moves the store's files and judges paths before they are deleted or used as
 * a store location. A write goes to a temporary file beside the target, which is synced and then
 * renamed over it, so a reader opens either the old content or the new. Path checks compare whole
 * elements rather than text, and then look at the links really on disk. Failures come back as
 * false, with a message where the caller passes a string for it.
 */
#include "media/cache/store_files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tells apart temporary files of one process; the process id in the name tells apart processes.
std::atomic<uint64_t> g_store_temp_counter{0};

// statfs magic numbers of the network and user-space file systems.
constexpr int64_t kNfsMagic = 0x6969;
constexpr int64_t kSmbMagic = 0x517B;
constexpr int64_t kCifsMagic = 0xFF534D42;
constexpr int64_t kSmb2Magic = 0xFE534D42;
constexpr int64_t kFuseMagic = 0x65735546;

// With the 20 ms wait after each failed open, a file that stays busy costs about half a second
// before the read gives up.
constexpr int kStoreReadOpens = 25;
constexpr auto kStoreRetryWait = std::chrono::milliseconds(20);

// Owns one descriptor and closes it on every way out. It cannot be copied, since two owners would
// close the same number twice. A negative value means the open failed and is left alone.
class StoreDescriptor {
public:
    explicit StoreDescriptor(int fd) : fd_(fd) {}
    ~StoreDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    StoreDescriptor(const StoreDescriptor&) = delete;
    StoreDescriptor& operator=(const StoreDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool WriteWhole(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        // A write may take only part of the data, so the loop goes on from the bytes already done.
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ReadOpenFile(int fd, std::string& content) {
    struct stat info {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read next.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (static_cast<uint64_t>(info.st_size) > kStoreFileReadLimit) return false;
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kStoreFileReadLimit) return false;  // it grew while read
    }
    // Handed over only after a complete read; on failure the caller's string is unchanged.
    content = std::move(bytes);
    return true;
}

std::vector<std::string> PathElements(const fs::path& path) {
    std::vector<std::string> elements;
    // "/a//b/./c/" gives a, b, c: normalising removes the doubled slash and the dot, and the empty
    // element of a trailing slash is skipped below.
    for (const fs::path& part : path.lexically_normal()) {
        const std::string text = part.string();
        if (!text.empty() && text != "/" && text != ".") elements.push_back(text);
    }
    return elements;
}

// Works on the path as given, because normalising would fold "/root/x/../y" into "/root/y" and
// hide the "..".
bool HasDotDot(const std::string& path) {
    for (const fs::path& part : fs::path(path))
        if (part == "..") return true;
    return false;
}

// Comparing elements keeps "/data/cache2" from passing as a path inside "/data/cache", which a
// plain text prefix would allow.
bool StartsWithElements(const std::vector<std::string>& whole, const std::vector<std::string>& head) {
    if (whole.size() < head.size()) return false;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (whole[i] != head[i]) return false;
    return true;
}

bool RealFileSystemType(const std::string& path, int64_t& type) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;
    // Going through 32 unsigned bits drops any sign extension, so that a value such as 0xFF534D42
    // equals its constant.
    type = static_cast<int64_t>(static_cast<uint32_t>(info.f_type));
    return true;
}

// The nearest existing folder at or above the path, for the file-system query.
std::string NearestExisting(const std::string& path) {
    fs::path probe(path);
    std::error_code code;
    while (!probe.empty() && !fs::exists(probe, code)) {
        // The root is its own parent, so without this stop the walk would not end there.
        if (probe == probe.parent_path()) break;
        probe = probe.parent_path();
    }
    return probe.empty() ? std::string("/") : probe.string();
}

}  // namespace

std::string Utf8PathForMessage(const std::string& path) {
    std::string text = path;
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::string StoreTempPath(const std::string& target) {
    // Process 4321 asking for its seventh name for "index" gets "index.4321-7.tmp". The name stays
    // in the target's folder, so the rename does not cross file systems.
    return target + "." + std::to_string(::getpid()) + "-" + std::to_string(++g_store_temp_counter) + ".tmp";
}

bool WriteStoreFile(const std::string& target, const std::string& content, std::string& error) {
    const fs::path target_path(target);
    // A bare file name has no parent path, so the current folder is opened instead.
    const std::string folder = target_path.parent_path().empty() ? "." : target_path.parent_path().string();
    const std::string temp = StoreTempPath(target);
    const std::string temp_name = fs::path(temp).filename().string();
    const std::string target_name = target_path.filename().string();
    // Creation, rename and clean-up all go through this one descriptor, so they act on the same
    // folder even if its path is changed meanwhile.
    StoreDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        error = "cannot create " + Utf8PathForMessage(temp);
        return false;
    }
    {
        StoreDescriptor file(
            ::openat(dir.get(), temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            error = "cannot create " + Utf8PathForMessage(temp);
            return false;
        }
        // The data is synced before the rename; otherwise a crash could leave the target's name on
        // incomplete content.
        if (!WriteWhole(file.get(), content) || ::fsync(file.get()) != 0) {
            error = "cannot write " + Utf8PathForMessage(temp);
            return false;
        }
    }
    if (::renameat(dir.get(), temp_name.c_str(), dir.get(), target_name.c_str()) != 0) {
        // Saved first, since the unlink below may overwrite errno.
        const int code = errno;
        ::unlinkat(dir.get(), temp_name.c_str(), 0);
        error = "cannot rename " + Utf8PathForMessage(temp) + " (error " + std::to_string(code) + ")";
        return false;
    }
    ::fsync(dir.get());
    return true;
}

bool ReadStoreFile(const std::string& path, std::string& content) {
    for (int attempt = 0; attempt < kStoreReadOpens; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            StoreDescriptor file(fd);
            // Once the open succeeds the result is final; only failed opens are tried again.
            return ReadOpenFile(file.get(), content);
        }
        const int code = errno;
        // Only a passing condition is worth another try; a link, a missing
        // file or a refusal stays as it is.
        if (code != EINTR && code != EAGAIN && code != EBUSY && code != ETXTBSY && code != EMFILE && code != ENFILE)
            return false;
        std::this_thread::sleep_for(kStoreRetryWait);
    }
    return false;
}

bool MoveStoreFile(const std::string& source, const std::string& target, std::string& error) {
    if (::rename(source.c_str(), target.c_str()) == 0) return true;
    error = "cannot move " + Utf8PathForMessage(source) + " (error " + std::to_string(errno) + ")";
    return false;
}

bool CheckPathInsideRoot(const std::string& root, const std::string& path, std::string* reason) {
    auto refuse = [reason](const std::string& text) {
        if (reason) *reason = text;
        return false;
    };
    if (root.empty() || root.front() != '/') return refuse("no canonical root");
    if (path.empty() || path.front() != '/') return refuse("not an absolute path");
    // Has to run before PathElements, which normalises the ".." away.
    if (HasDotDot(path)) return refuse("contains '..'");
    const std::vector<std::string> root_elements = PathElements(root);
    const std::vector<std::string> path_elements = PathElements(path);
    if (!StartsWithElements(path_elements, root_elements)) return refuse("outside the cache root");
    if (path_elements.size() == root_elements.size()) return refuse("is the cache root itself");
    // The walk begins below the root, so links in the root's own path are not looked for here.
    fs::path walked = fs::path(root).lexically_normal();
    for (std::size_t i = root_elements.size(); i < path_elements.size(); ++i) {
        walked /= path_elements[i];
        struct stat info {};
        // An element that cannot be examined, such as one not created yet, ends the walk.
        if (::lstat(walked.c_str(), &info) != 0) break;
        if (S_ISLNK(info.st_mode))
            return refuse("goes through a link or reparse point: " + Utf8PathForMessage(walked.string()));
    }
    std::error_code code;
    // Resolves links anywhere in the path, including those above the root. The root must therefore
    // be given in its resolved form, or paths inside it are refused.
    const fs::path canonical = fs::weakly_canonical(fs::path(path).lexically_normal(), code);
    if (!code && !StartsWithElements(PathElements(canonical), root_elements))
        return refuse("resolves outside the cache root");
    return true;
}

bool IsLinkOrReparsePoint(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsSharedLocation(const std::string& path, const FileSystemTypeReader& file_system_type) {
    if (path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0) return true;
    if (path.empty() || path.front() != '/') return false;
    int64_t type = 0;
    // The path may not exist yet, and statfs needs something that does.
    const std::string probe = NearestExisting(path);
    const bool known = file_system_type ? file_system_type(probe, type) : RealFileSystemType(probe, type);
    // A file system that cannot be queried counts as local.
    if (!known) return false;
    return type == kNfsMagic || type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic || type == kFuseMagic;
}

// 25000000 ticks give 2 seconds, and -25000000 give -2.
int64_t SecondsFromTicks(int64_t ticks) { return ticks / 10000000; }

bool IsOlderThan(const std::string& path, int64_t seconds) {
    // The entry's own time: a link planted in the store is judged by itself,
    // never by whatever it points at.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A time stamp in the future makes the difference negative, so such an entry is not old for
    // any positive limit.
    return now - static_cast<int64_t>(info.st_mtim.tv_sec) >= seconds;
}
