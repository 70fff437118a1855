#pragma once
// Report files named as the crash handler names them, for tests that leave
// reports of their own in a crash folder.
#include <cstdint>
#include <string>

#include "platform/crash_handler.h"

namespace testsupport {

// The name of a report written at `seconds` (UTC) by a player whose version
// holds only letters, digits, '-', '.' and '_'.
inline std::string CrashReportNameAt(int64_t seconds, const std::string& version) {
    char stamp[16];
    FormatUtcStamp(seconds, stamp, sizeof(stamp));
    return std::string(kCrashReportPrefix) + stamp + "-" + version + kCrashReportSuffix;
}

}  // namespace testsupport
