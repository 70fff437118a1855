/*
 * Searches a crash folder for the newest recent report whose name is not yet in the offered list,
 * then tells the user about it. The list is a text file in the same folder, one name per line, and
 * it carries the "offered once" rule from one start to the next. The calls without arguments use
 * the profile's crash folder and the current time.
 */
#include "app/startup/crash_report_offer.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "platform/crash_handler.h"
#include "viewer/viewer_notice.h"

namespace {

// 604800 seconds; a report exactly that old still counts.
constexpr std::time_t kOfferWindowSeconds = 7 * 24 * 60 * 60;

// The unix seconds in a report's name; false for any other file.
bool ReportTime(const std::string& name, std::time_t& seconds) {
    const std::string prefix = kCrashReportPrefix;
    const std::string suffix = kCrashReportSuffix;
    // The length test comes first so that prefix and suffix cannot overlap and the subtraction
    // below cannot wrap.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    long long value = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must be followed by a dash: a middle part of 1700000000-42 gives 1700000000,
    // while 1700000000 alone is refused, as is a number too large for the type.
    if (error != std::errc() || end == first || end == last || *end != '-') return false;
    seconds = static_cast<std::time_t>(value);
    return true;
}

// A list that does not exist yet reads as an empty set.
std::set<std::string> OfferedNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::ifstream file(folder / kOfferedCrashReportsFile);
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) names.insert(line);
    return names;
}

// Appending keeps the names noted by earlier starts.
void NoteOffered(const std::filesystem::path& folder, const std::string& name) {
    std::ofstream file(folder / kOfferedCrashReportsFile, std::ios::app);
    file << name << '\n';
    if (!file) WriteDebugLog("[SendLog] could not note " + name + " as offered: it may be offered again");
}

// Empty when no profile folder is found, which the search answers with no report.
std::string ProfileCrashFolder() {
    std::string folder, error;
    if (!FindProfileFolder(folder, error)) return std::string();
    return folder + "/crashes";
}

}  // namespace

std::string FindUnofferedCrashReport(const std::string& crash_folder, std::time_t now) {
    if (crash_folder.empty()) return std::string();
    const std::filesystem::path folder(crash_folder);
    const std::set<std::string> offered = OfferedNames(folder);
    std::string newest;
    std::time_t newest_time = 0;
    std::error_code error;
    // A folder that cannot be opened ends the loop before its first pass; an error while stepping
    // ends it with the best name so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::time_t written = 0;
        if (!ReportTime(name, written) || now - written > kOfferWindowSeconds || offered.count(name) != 0) continue;
        // Two reports of the same second are decided by the greater name, so the folder's listing
        // order does not matter.
        if (newest.empty() || written > newest_time || (written == newest_time && name > newest)) {
            newest = name;
            newest_time = written;
        }
    }
    return newest;
}

std::string FindUnofferedCrashReport() { return FindUnofferedCrashReport(ProfileCrashFolder(), std::time(nullptr)); }

std::atomic<bool>& CrashReportOfferPending() {
    static std::atomic<bool> pending{false};
    return pending;
}

// Only the newest name is noted, so an older report still within the week can be offered at a
// later start.
bool OfferCrashReport(const std::string& crash_folder, std::time_t now) {
    const std::string name = FindUnofferedCrashReport(crash_folder, now);
    if (name.empty()) return false;
    WriteDebugLog("[SendLog] the last run closed unexpectedly (" + name + "): asking whether to send it");
    ShowViewerNotice("The player closed unexpectedly last time. Its crash report " + name + " is kept in " +
                     crash_folder + "; attach it when you report the problem.");
    NoteOffered(std::filesystem::path(crash_folder), name);
    CrashReportOfferPending().store(true);
    return true;
}

bool OfferCrashReport() { return OfferCrashReport(ProfileCrashFolder(), std::time(nullptr)); }
