#include "platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/made_file_modes.h"

namespace {

std::string FileErrorMessage(int error_number) { return std::system_category().message(error_number); }

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view contents, int& error_number) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Without this the rename itself may be lost in a power cut even though the
// data reached the disk. Some file systems refuse to sync a folder; the file
// is already in place by then, so that is not a failure of the replacement.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

FileReplaceResult Fail(FileReplaceResult result, FileReplaceFailure failure, int error_number) {
    ::unlink(result.temporary_path.c_str());
    result.failure = failure;
    result.error = FileErrorMessage(error_number);
    return result;
}

// Writes the temporary file, then puts it in place: renamed over the target,
// or, when `replace` is off, linked under its name (which fails when a file
// is already there) and the temporary name removed.
FileReplaceResult WriteThenPlace(const std::string& path, std::string_view contents, FileAccess access,
                                 std::string_view temporary_suffix, bool replace) {
    FileReplaceResult result;
    result.temporary_path = path + std::string(temporary_suffix);
    const char* temporary = result.temporary_path.c_str();

    // A leftover of an interrupted write (or a link planted in its place) is
    // removed, never followed; O_EXCL then refuses anything that reappears.
    if (path.empty()) {
        result.failure = FileReplaceFailure::OpenTemporary;
        result.error = FileErrorMessage(ENOENT);
        return result;
    }
    ::unlink(temporary);
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.failure = FileReplaceFailure::OpenTemporary;
        result.error = FileErrorMessage(errno);
        return result;  // not ours: nothing to remove
    }

    int error_number = 0;
    std::string mode_error;
    if (access == FileAccess::Exported && !GiveUserModeTo(fd, mode_error)) error_number = errno;
    const bool written = error_number == 0 && WriteAll(fd, contents, error_number);
    if (written && ::fsync(fd) != 0) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (!written || error_number != 0) {
        return Fail(std::move(result), FileReplaceFailure::WriteTemporary, error_number);
    }

    const int placed = replace ? ::rename(temporary, path.c_str()) : ::link(temporary, path.c_str());
    if (placed != 0) return Fail(std::move(result), FileReplaceFailure::ReplaceTarget, errno);
    if (!replace) ::unlink(temporary);
    SyncFolder(FolderOfPath(path));
    return result;
}

}  // namespace

FileReplaceResult ReplaceFileDurably(const std::string& path, std::string_view contents, FileAccess access,
                                     std::string_view temporary_suffix) {
    return WriteThenPlace(path, contents, access, temporary_suffix, true);
}

FileReplaceResult CreateFileDurably(const std::string& path, std::string_view contents, FileAccess access) {
    return WriteThenPlace(path, contents, access, ".tmp", false);
}

bool WriteFileInPlaceNoFollow(const std::string& path, std::string_view contents, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = FileErrorMessage(errno);
        return false;
    }
    int error_number = 0;
    const bool written = WriteAll(fd, contents, error_number);
    if (::close(fd) != 0 && written) error_number = errno;
    if (!written || error_number != 0) {
        error = FileErrorMessage(error_number);
        return false;
    }
    return true;
}
