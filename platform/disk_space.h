#pragma once
// How much room the file system holding a path has left.
#include <cstdint>
#include <optional>
#include <string>

struct DiskSpace {
    uint64_t available_bytes = 0;  // what an ordinary user may still write
    uint64_t total_bytes = 0;      // the file system's whole size
};

// The figures of the file system that holds `path` (statvfs); nothing when
// they cannot be read.
std::optional<DiskSpace> ReadDiskSpace(const std::string& path);
