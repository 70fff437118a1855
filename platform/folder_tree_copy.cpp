/*
 * Copies a folder tree depth first, making each target folder before listing its source.
 * CopyFolderTree hands every listed name to CopyEntry, which recurses into folders, passes regular
 * files to CopyFileEntry and skips the rest. The first failure stops the whole walk and travels up
 * with its message in `error`; what was copied before it stays in place and in the shared
 * counters. Entries that vanish during the walk count as skipped, not failed.
 */
#include "platform/folder_tree_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/error_text.h"

namespace {

// Errors that mean the entry went away between the listing and the look.
bool MeansVanished(int code) { return code == ENOENT || code == ENOTDIR; }

// write may take fewer bytes than asked, so the rest is offered again until nothing is left.
bool WriteCopiedBytes(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The kernel copies within one file system without the bytes passing through
// here; other pairs of files (or older kernels) fall back to reading and writing.
bool CopyInKernel(int from, int to, uint64_t& bytes, int& failed_code, bool& unsupported) {
    for (;;) {
        // Null offsets make both descriptors advance by themselves, so each call goes on where the
        // last one stopped; 0 means the source has ended.
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0) {
            // Only a refusal before the first byte allows the fallback; once bytes have moved, the
            // same error is a real failure.
            unsupported = bytes == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP);
            failed_code = errno;
            return false;
        }
        if (copied == 0) return true;
        bytes += static_cast<uint64_t>(copied);
    }
}

bool CopyBytes(int from, int to, uint64_t& bytes, int& failed_code) {
    bool unsupported = false;
    if (CopyInKernel(from, to, bytes, failed_code, unsupported)) return true;
    // When the kernel refused at the start, both descriptors still stand at offset zero, so the
    // loop below copies the whole file.
    if (!unsupported) return false;
    char buffer[1 << 17];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed_code = errno;
            return false;
        }
        if (got == 0) return true;
        if (!WriteCopiedBytes(to, buffer, static_cast<size_t>(got))) {
            failed_code = errno;
            return false;
        }
        bytes += static_cast<uint64_t>(got);
    }
}

bool MakeTargetFolder(const std::string& target, std::string& error) {
    if (::mkdir(target.c_str(), 0700) == 0) return true;
    const int code = errno;
    struct stat info {};
    // A folder already there is filled further, but lstat keeps a link to a folder from passing as
    // one.
    if (code == EEXIST && ::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    error = "cannot create " + target + ": " + ErrnoMessage(code);
    return false;
}

bool CopyFileEntry(const std::string& source, const std::string& target, const FolderCopyPlan& plan,
                   FolderCopyCounters& counters, std::string& error) {
    std::string reason;
    uint64_t bytes = 0;
    bool copied = false;
    if (plan.copy_file) {
        // The plan's own copier reports no size, so the target is measured afterwards; if that
        // fails, the file still counts, with 0 bytes.
        copied = plan.copy_file(source, target, reason);
        struct stat info {};
        if (copied && ::stat(target.c_str(), &info) == 0) bytes = static_cast<uint64_t>(info.st_size);
    } else {
        const FileCopyOutcome outcome = CopyRegularFileOwnerOnly(source, target, bytes, reason);
        // The entry was a regular file when CopyEntry looked, but was removed or swapped since:
        // skipped without being counted.
        if (outcome == FileCopyOutcome::NotRegular) return true;
        copied = outcome == FileCopyOutcome::Copied;
    }
    if (!copied) {
        error = "cannot copy " + source + ": " + (reason.empty() ? std::string("copy refused") : reason);
        return false;
    }
    counters.files += 1;
    counters.bytes += bytes;
    return true;
}

bool CopyEntry(const std::string& entry, const std::string& target, const FolderCopyPlan& plan,
               FolderCopyCounters& counters, std::string& error) {
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) {
        if (MeansVanished(errno)) return true;
        error = "cannot read " + entry + ": " + ErrnoMessage(errno);
        return false;
    }
    // Passes false for leave_out_names, so the skipped names apply only at the level the caller
    // started from: a skipped "cache" is still copied as "sub/cache".
    if (S_ISDIR(info.st_mode)) return CopyFolderTree(entry, target, false, plan, counters, error);
    if (!S_ISREG(info.st_mode)) return true;  // links, sockets, pipes and devices are not data
    return CopyFileEntry(entry, target, plan, counters, error);
}

}  // namespace

// `bytes` is added to, not reset, and must come in as 0: CopyInKernel takes any other value as
// progress and would then refuse the fallback.
FileCopyOutcome CopyRegularFileOwnerOnly(const std::string& source, const std::string& target, uint64_t& bytes,
                                         std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the file's place;
    // the fstat below then turns it away.
    const int from = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) {
        if (errno == ELOOP || MeansVanished(errno)) return FileCopyOutcome::NotRegular;
        error = ErrnoMessage(errno);
        return FileCopyOutcome::Failed;
    }
    struct stat info {};
    if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(from);
        return FileCopyOutcome::NotRegular;
    }
    // O_EXCL fails on a target that already exists and leaves it alone. Past this point the target
    // is this call's own creation, so a failed copy may unlink it.
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) {
        error = ErrnoMessage(errno);
        ::close(from);
        return FileCopyOutcome::Failed;
    }
    int failed_code = 0;
    bool copied = CopyBytes(from, to, bytes, failed_code);
    ::close(from);
    // Closing can report a write error held back until now, so it fails the copy too; an earlier
    // failure keeps its own code.
    if (::close(to) != 0 && copied) {
        copied = false;
        failed_code = errno;
    }
    if (copied) return FileCopyOutcome::Copied;
    ::unlink(target.c_str());
    error = ErrnoMessage(failed_code);
    return FileCopyOutcome::Failed;
}

bool CopyFolderTree(const std::string& source, const std::string& target, bool leave_out_names,
                    const FolderCopyPlan& plan, FolderCopyCounters& counters, std::string& error) {
    if (!MakeTargetFolder(target, error)) return false;
    // Opened without following, so a folder swapped for a link is not entered.
    const int fd = ::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        error = "cannot list " + source + ": " + ErrnoMessage(errno);
        // Only a successful fdopendir takes over the descriptor, which closedir then closes; until
        // then it must be closed here.
        if (fd >= 0) ::close(fd);
        return false;
    }
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno first tells them
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            if (errno != 0) {
                error = "cannot list " + source + ": " + ErrnoMessage(errno);
                ok = false;
            }
            break;
        }
        const std::string name = entry->d_name;
        // Following these two entries would make the walk recurse into itself or climb out of the
        // source.
        if (name == "." || name == "..") continue;
        const auto& skipped = plan.skipped_names;
        if (leave_out_names && std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        if (!CopyEntry(source + "/" + name, target + "/" + name, plan, counters, error)) {
            ok = false;
            break;
        }
    }
    ::closedir(listing);
    return ok;
}
