/*
 * Carries out the steps of installing an update from an archive: hashing the open file, unpacking
 * it into a new folder and exchanging that folder with the program's. Hashing and unpacking both
 * take a descriptor and rewind it first, so one open file can go through both. An entry is checked
 * by its archived name and type before anything of it is written. Failures come back as an empty
 * hash, or as false with a text in `error`.
 */
#include "update-waiter/archive_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Has to run before another system call can change errno.
std::string ErrnoText() { return std::system_category().message(errno); }

// A relative path with no "..", "." or empty parts stays inside its folder.
bool IsPlainRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // The end itself is included so that the part after a trailing slash is seen too: "a/b/" ends
    // in an empty part that is accepted, while the empty part inside "a//b" is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // A trailing "/" (folders) leaves one empty last part, which is fine.
        if (part == "..") return false;
        if (part.empty() && end != path.size()) return false;
        start = end + 1;
    }
    return true;
}

// A link is taken only when it is relative and its target, read from the
// link's own folder, stays inside the unpacked tree.
bool LinkStaysInside(const std::string& entry_path, const std::string& target) {
    if (target.empty() || target.front() == '/') return false;
    // Worked out on the text alone, as the target may not be unpacked yet. For the entry "lib/a",
    // the target "../bin/b" becomes "bin/b" and passes; "../../b" becomes "../b" and is refused.
    const std::filesystem::path joined = (std::filesystem::path(entry_path).parent_path() / target).lexically_normal();
    const std::string text = joined.string();
    return !text.empty() && text != ".." && text.rfind("../", 0) != 0;
}

// Answers an empty string for an entry that may be unpacked. A missing name is read as an empty
// one and refused by the path check.
std::string EntryProblem(archive_entry* entry) {
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name != nullptr ? raw_name : "";
    if (!IsPlainRelativePath(name)) return "the archive names a path outside its folder: " + name;
    // Asked before the type, because a hard link can carry the type of a regular file.
    if (archive_entry_hardlink(entry) != nullptr) return "the archive holds a hard link: " + name;
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR: return {};
        case AE_IFLNK: {
            const char* target = archive_entry_symlink(entry);
            if (target == nullptr || !LinkStaysInside(name, target))
                return "the archive holds a link that leads outside its folder: " + name;
            return {};
        }
        default: return "the archive holds a special file: " + name;
    }
}

// Passes the data on block by block with its offset, so gaps in a sparse file are kept. The block
// belongs to the reader and lasts until its next read. A libarchive warning counts as a failure
// here, as anything but ARCHIVE_OK does.
bool CopyData(archive* reader, archive* writer, std::string& error) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) return true;
        if (status != ARCHIVE_OK || archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
            error = "the archive could not be unpacked: " +
                    std::string(archive_error_string(reader)   ? archive_error_string(reader)
                                : archive_error_string(writer) ? archive_error_string(writer)
                                                               : "unknown error");
            return false;
        }
    }
}

}  // namespace

// Gives the digest as lower-case hex, 64 characters for the 32 bytes of SHA-256. `bytes` is set
// only on success, and the descriptor is left at the end of the file.
std::string Sha256OfOpenFile(int fd, uint64_t& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
    std::vector<unsigned char> buffer(1 << 20);
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal broke off the read before it gave any data; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) != 1) return {};
        total += static_cast<uint64_t>(got);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and the terminating null; the padding in the format turns 10 into "0a", so
        // the length stays fixed.
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02x", digest[i]);
        hex += pair;
    }
    bytes = total;
    return hex;
}

bool UnpackArchiveInto(int fd, const std::string& target, std::string& error) {
    // mkdir fails on a path that exists, so the archive is never mixed with older files. The
    // parent folder must be there already.
    if (::lseek(fd, 0, SEEK_SET) != 0 || ::mkdir(target.c_str(), 0755) != 0) {
        error = "the folder " + target + " could not be made (" + ErrnoText() + ")";
        return false;
    }
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    // Folder times and modes can be left by libarchive until the writer closes, which happens when
    // this pointer frees it on return.
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_disk_new(), archive_write_free);
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_zip(reader.get());
    // The stored permissions and times are applied, and libarchive itself refuses to write through
    // a symbolic link or along a path with "..", besides the checks made per entry below.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    // The reader does not take over the descriptor; closing it stays with the caller.
    if (archive_read_open_fd(reader.get(), fd, 65536) != ARCHIVE_OK) {
        error = "the update is not an archive this program reads";
        return false;
    }
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) return true;
        if (status != ARCHIVE_OK) {
            error = "the archive is damaged: " +
                    std::string(archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "");
            return false;
        }
        // Checked before the target folder is put in front, since an absolute target would fail
        // the relative path test. Entries unpacked before a refused one stay on disk.
        if (const std::string problem = EntryProblem(entry); !problem.empty()) {
            error = problem;
            return false;
        }
        // Drops the set-user, set-group and sticky bits: 04755 becomes 0755.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        // Only the entry's own path is moved under the target; a link's relative target still
        // fits, as the whole tree moves together.
        archive_entry_set_pathname(entry, (target + "/" + archive_entry_pathname(entry)).c_str());
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK ||
            (archive_entry_size(entry) > 0 && !CopyData(reader.get(), writer.get(), error)) ||
            archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
            // CopyData has put its own reason here when the data failed. The caller has to pass an
            // empty string, or the older text would stay.
            if (error.empty())
                error = "the archive could not be unpacked: " +
                        std::string(archive_error_string(writer.get()) ? archive_error_string(writer.get()) : "");
            return false;
        }
    }
}

bool SwapProgramFolder(const std::string& program_folder, const std::string& new_folder, const std::string& old_folder,
                       std::string& error) {
    // Two renames are needed because a rename cannot replace a folder that holds files. Both need
    // the paths on one file system, and `old_folder` must be absent or an empty folder. After
    // success the old program remains there.
    if (::rename(program_folder.c_str(), old_folder.c_str()) != 0) {
        error = "the program folder could not be moved aside (" + ErrnoText() + ")";
        return false;
    }
    // Until this succeeds, nothing stands at the program's path.
    if (::rename(new_folder.c_str(), program_folder.c_str()) != 0) {
        // The text is made before the old folder is renamed back, as that call may change errno.
        error = "the new program folder could not take its place (" + ErrnoText() + ")";
        ::rename(old_folder.c_str(), program_folder.c_str());
        return false;
    }
    return true;
}
