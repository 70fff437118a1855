#pragma once
// What the file system says about one entry, links followed: its type, and the
// figures that change whenever the file is rewritten or replaced.
#include <cstdint>
#include <string>

enum class FileEntryType { Missing, RegularFile, Folder, Other };

struct FileIdentity {
    FileEntryType type = FileEntryType::Missing;
    uint64_t size = 0;
    int64_t modified_ns = 0;  // last data change, nanoseconds since the epoch
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Reads the entry's status through any links (stat(2)); never opens the entry,
// so a FIFO or a device is only looked at. An entry whose status cannot be read
// (absent, no permission, a text that is not a path) is Missing.
FileIdentity ReadFileIdentity(const std::string& path);
