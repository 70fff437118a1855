#pragma once
// After a run that crashed, the next start offers the newest crash report of
// the last seven days once. "send_log_offered.txt" in the crashes folder
// remembers the newest report offered; report names carry their UTC time
// first, so byte order is time order.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kOfferedCrashFile[] = "send_log_offered.txt";

// "crash-" + stamp + ... + ".dmp".
bool IsCrashFileName(const std::string& name);
// The greatest crash file name of `names`; empty when none is one.
std::string NewestCrashFile(const std::vector<std::string>& names);

// Whether `newest` is a crash of at least 21 characters whose stamp is not
// before `cutoff_stamp`, and newer than the `recorded` one (empty: none).
bool IsCrashReportAfter(const std::string& newest, const std::string& recorded, const std::string& cutoff_stamp);

// The recorded name (trailing blanks and line ends cut); empty when missing,
// unreadable or not a crash name.
std::string ReadOfferedCrashName(const std::string& crashes_folder);
// Replaces the record durably (".tmp", fsync, rename), owner-only.
bool RecordOfferedCrash(const std::string& crashes_folder, const std::string& name);

// The crash of `profile_folder` to offer at `now` (seconds since 1970).
std::string FindUnofferedCrash(const std::string& profile_folder, int64_t now);
