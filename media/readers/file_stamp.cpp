/*
 * Takes a file's stamp and later compares a fresh one with it, field by field; a path that no
 * longer yields a stamp counts as changed.
 */
#include "media/readers/file_stamp.h"

#include "platform/file_identity.h"

std::optional<FileStamp> ReadFileStamp(const std::string& path) {
    const FileIdentity identity = ReadFileIdentity(path);
    if (identity.type != FileEntryType::RegularFile) return std::nullopt;
    return FileStamp{identity.size, identity.modified_ns, identity.device, identity.inode};
}

bool FileStampUnchanged(const std::string& path, const std::optional<FileStamp>& earlier) {
    if (!earlier) return false;
    const std::optional<FileStamp> now = ReadFileStamp(path);
    return now && *now == *earlier;
}
