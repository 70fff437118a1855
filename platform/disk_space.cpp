/*
 * Multiplies the statvfs block counts by their unit to get bytes.
 */
#include "platform/disk_space.h"

#include <sys/statvfs.h>

std::optional<DiskSpace> ReadDiskSpace(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // The counts are in f_frsize units; f_bsize stands in when that is zero.
    const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return DiskSpace{static_cast<uint64_t>(info.f_bavail) * unit, static_cast<uint64_t>(info.f_blocks) * unit};
}
