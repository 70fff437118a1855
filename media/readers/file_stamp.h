#pragma once
// The change stamp of a media file: size, modification time to the nanosecond
// and the file's identity (device and inode). Two reads of one file agree only
// when nobody rewrote or replaced it in between, so readers that open a file
// more than once for one picture (band reads, spill reads) compare the stamp
// before and after and never hand out a picture mixed from two versions.
#include <cstdint>
#include <optional>
#include <string>

struct FileStamp {
    uint64_t size = 0;
    int64_t modified_ns = 0;
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file (links followed); nothing when the path is
// missing, unreadable or not a regular file.
std::optional<FileStamp> ReadFileStamp(const std::string& path);

// True when the path still has exactly the stamp taken earlier. A missing
// earlier stamp never matches.
bool FileStampUnchanged(const std::string& path, const std::optional<FileStamp>& earlier);
