// Deletions inside the store. A path is checked against the root first, then
// reached element by element through directory descriptors opened without
// following links, so a folder swapped for a link between the check and the
// deletion is never followed: the deletion fails instead.
#include "media/cache/compression_cache.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLinkRefusal = ": a link inside the store is never followed nor removed";

// Sole owner of one directory descriptor, with -1 for none. Moving empties the source, so a
// descriptor is closed once; the declared move operations also rule out copies.
class FolderHandle {
public:
    explicit FolderHandle(int fd = -1) : fd_(fd) {}
    ~FolderHandle() { Reset(-1); }
    FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    // OpenParentInsideRoot assigns a child's handle over its parent's. The openat on the right has
    // finished by then, so the old descriptor is closed only after its last use.
    FolderHandle& operator=(FolderHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int fd_;
};

// O_NOFOLLOW guards only the last element of a path. It covers the whole way down because `name`
// is a single element and `parent` is an already opened folder.
FolderHandle OpenFolderAt(int parent, const std::string& name) {
    return FolderHandle(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The path's elements below the root (the path already passed the root check).
std::vector<std::string> ElementsBelowRoot(const std::string& root, const std::string& path) {
    // With root "/a/b" and path "/a/b/entries/x", two root elements are skipped and {"entries",
    // "x"} remains. The elements are counted, not compared, so the result means something only
    // after the root check. The path must name something below the root, because callers take
    // back() of this list.
    std::vector<std::string> below;
    std::size_t skip = 0;
    for (const fs::path& part : fs::path(root).lexically_normal())
        if (!part.empty() && part != "/") ++skip;
    for (const fs::path& part : fs::path(path).lexically_normal()) {
        if (part.empty() || part == "/" || part == ".") continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        below.push_back(part.string());
    }
    return below;
}

// The folder holding the path's last element, reached without links; invalid
// with errno set when an element is missing or a link.
FolderHandle OpenParentInsideRoot(const std::string& root, const std::vector<std::string>& below) {
    FolderHandle folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Stops one element short, since the last one is the target itself and its parent is what
    // unlinkat needs. With a single element the loop does not run and the root's own handle is
    // returned.
    for (std::size_t i = 0; folder.valid() && i + 1 < below.size(); ++i) folder = OpenFolderAt(folder.get(), below[i]);
    return folder;
}

// Reads all names before returning, so the caller can delete entries without disturbing a
// directory walk in progress. Failure to open the listing throws std::system_error, which passes
// through EmptyFolderAt and DeleteTree to their caller.
std::vector<std::string> ListFolder(int fd) {
    std::vector<std::string> names;
    // fdopendir takes over the descriptor it is given and closedir closes it. Working on a
    // duplicate keeps the caller's `fd` open for the fstatat and unlinkat calls that follow. The
    // duplicate shares its read position with the original, hence the rewind.
    const int copy = ::dup(fd);
    if (copy < 0) throw std::system_error(errno, std::generic_category(), "cannot list a store folder");
    DIR* listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        throw std::system_error(errno, std::generic_category(), "cannot list a store folder");
    }
    ::rewinddir(listing);
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// A deletion target reached below the root without links: its folder, its
// elements below the root and its own status (not followed).
struct DeletionTarget {
    FolderHandle parent;
    std::vector<std::string> below;
    struct stat info {};
};

// kGone means there is nothing left to delete, and callers report it as success. kRefused has
// already been logged and counted.
enum class TargetReach { kFound, kGone, kRefused };

// The common first half of DeleteFile and DeleteTree: check the path as text, walk to its parent,
// then look at the target without following it. `target` is complete only on kFound. Logging goes
// through a callback because this is a free function outside the class.
TargetReach ReachDeletionTarget(const std::string& root, const std::string& path, uint64_t& refused,
                                const std::function<void(const std::string&)>& log, DeletionTarget& target) {
    std::string reason;
    if (!CheckPathInsideRoot(root, path, &reason)) {
        ++refused;
        log("refused to delete " + Utf8PathForMessage(path) + ": " + reason);
        return TargetReach::kRefused;
    }
    target.below = ElementsBelowRoot(root, path);
    target.parent = OpenParentInsideRoot(root, target.below);
    if (!target.parent.valid()) {
        // A missing folder on the way means the target cannot exist either. Any other errno from
        // the walk counts as a refusal.
        if (errno == ENOENT) return TargetReach::kGone;
        ++refused;
        log("refused to delete " + Utf8PathForMessage(path) + ": goes through a link or reparse point");
        return TargetReach::kRefused;
    }
    if (::fstatat(target.parent.get(), target.below.back().c_str(), &target.info, AT_SYMLINK_NOFOLLOW) != 0)
        return TargetReach::kGone;
    return TargetReach::kFound;
}

}  // namespace

// Returns true when the file no longer exists, whether removed here or already missing. `refused`
// is only added to, so one counter can run across several calls. A failing unlink is logged but is
// not counted as refused.
bool CompressionCache::DeleteFile(const std::string& path, uint64_t& refused) {
    DeletionTarget target;
    const TargetReach reach = ReachDeletionTarget(
        root_, path, refused, [this](const std::string& line) { Log(line); }, target);
    if (reach != TargetReach::kFound) return reach == TargetReach::kGone;  // already gone counts as deleted
    // The status was taken without following links, so a link lands here as well, along with
    // folders, sockets and devices.
    if (!S_ISREG(target.info.st_mode)) {
        ++refused;
        Log("refused to delete " + Utf8PathForMessage(path) + ": not a regular file");
        return false;
    }
    // ENOENT means something else removed the file after the status was read; the wanted result is
    // reached, so it counts as deleted.
    if (::unlinkat(target.parent.get(), target.below.back().c_str(), 0) != 0 && errno != ENOENT) {
        Log("could not delete " + Utf8PathForMessage(path) + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

namespace {

// What the recursion carries along. `deleted` may be null when nobody counts, and it counts
// regular files, not folders. `log` is a reference, so the function object must outlive the whole
// walk.
struct TreeDeletion {
    uint64_t& refused;
    uint64_t* deleted;
    const std::function<void(const std::string&)>& log;
};

// Empties the folder open as `folder` (shown as `shown`): links refused,
// folders emptied and removed, regular files unlinked.
void EmptyFolderAt(int folder, const std::string& shown, TreeDeletion& run) {
    for (const std::string& name : ListFolder(folder)) {
        const std::string child = shown + "/" + name;
        struct stat info {};
        // An entry that can no longer be examined is passed over without being counted.
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            ++run.refused;
            run.log("refused to delete " + child + kLinkRefusal);
        } else if (S_ISDIR(info.st_mode)) {
            // The folder may have been swapped for a link since fstatat. O_NOFOLLOW makes the open
            // fail in that case, and the entry is refused instead of entered.
            FolderHandle inner = OpenFolderAt(folder, name);
            if (!inner.valid()) {
                ++run.refused;
                run.log("refused to delete " + child + kLinkRefusal);
                continue;
            }
            // Each nesting level keeps one descriptor open while the levels below are emptied. If
            // anything inside was refused, the following unlinkat fails because the folder is not
            // empty, and the folder stays, as do those above it.
            EmptyFolderAt(inner.get(), child, run);
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else if (!S_ISREG(info.st_mode)) {
            ++run.refused;
            run.log("refused to delete " + child + ": not a regular file");
        } else if (::unlinkat(folder, name.c_str(), 0) != 0) {
            if (errno != ENOENT) run.log("could not delete " + child + ": " + std::strerror(errno));
        } else if (run.deleted) {
            ++*run.deleted;
        }
    }
}

}  // namespace

// Deletes a folder with its content, or a single file. Deletion is not all or nothing: refused
// items stay while their siblings go, and the result is then false.
bool CompressionCache::DeleteTree(const std::string& path, uint64_t& refused, uint64_t* deleted) {
    DeletionTarget target;
    const TargetReach reach = ReachDeletionTarget(
        root_, path, refused, [this](const std::string& line) { Log(line); }, target);
    if (reach != TargetReach::kFound) return reach == TargetReach::kGone;  // already gone counts as deleted
    const FolderHandle& parent = target.parent;
    const std::vector<std::string>& below = target.below;
    const struct stat& info = target.info;
    if (!S_ISDIR(info.st_mode)) {
        // DeleteFile walks from the root again and repeats its own checks, so nothing learned here
        // about the target is relied on.
        const bool gone = DeleteFile(path, refused);
        if (gone && deleted) ++*deleted;
        return gone;
    }
    FolderHandle folder = OpenFolderAt(parent.get(), below.back());
    if (!folder.valid()) {
        ++refused;
        Log("refused to delete " + Utf8PathForMessage(path) + kLinkRefusal);
        return false;
    }
    const std::function<void(const std::string&)> log = [this](const std::string& line) { Log(line); };
    TreeDeletion run{refused, deleted, log};
    EmptyFolderAt(folder.get(), Utf8PathForMessage(path), run);
    ::unlinkat(parent.get(), below.back().c_str(), AT_REMOVEDIR);
    // The result comes from looking at the name again, not from adding up the steps. One refused
    // link deep inside keeps the whole chain of folders, which shows here as false.
    struct stat after {};
    return ::fstatat(parent.get(), below.back().c_str(), &after, AT_SYMLINK_NOFOLLOW) != 0;
}

// Empties a folder but keeps the folder itself. A missing folder or a link is silently left alone.
// An age below 1 turns the age test off, so everything is swept.
void CompressionCache::SweepFolder(const std::string& folder, uint64_t& refused, int64_t min_age) {
    std::error_code code;
    if (!fs::is_directory(folder, code) || IsLinkOrReparsePoint(folder)) return;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        const std::string child = item.path().string();
        // The age test comes first, so a young item is left alone whatever it is, even a link, and
        // is not counted as refused. Recent files may still be in use by another process.
        if (min_age >= 1 && !IsOlderThan(child, min_age)) continue;
        if (IsLinkOrReparsePoint(child)) {
            ++refused;
            Log("refused to delete " + Utf8PathForMessage(child) + kLinkRefusal);
        } else if (fs::is_directory(fs::symlink_status(child, code))) {
            DeleteTree(child, refused, nullptr);
        } else {
            DeleteFile(child, refused);
        }
    }
}
