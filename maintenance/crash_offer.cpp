/*
 * Picks the one crash report still to be offered: the newest in the profile's crashes folder, if
 * its stamp is within the last seven days and its name sorts after the recorded one. Names are
 * compared as plain strings, so the stamp behind the prefix has to sort by time.
 * FindUnofferedCrash only reads the record; until RecordOfferedCrash stores the name, the same
 * report can be returned again.
 */
#include "maintenance/crash_offer.h"

#include "platform/crash_handler.h"
#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr int64_t kOfferWindowSeconds = 7 * 24 * 60 * 60;
constexpr std::size_t kStampLength = 15;

}  // namespace

bool IsCrashFileName(const std::string& name) {
    const std::string prefix = kCrashReportPrefix, suffix = kCrashReportSuffix;
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

std::string NewestCrashFile(const std::vector<std::string>& names) {
    std::string newest;
    for (const std::string& name : names)
        if (IsCrashFileName(name) && name > newest) newest = name;
    return newest;
}

// A stamp equal to the cutoff still passes; a name equal to the recorded one does not.
bool IsCrashReportAfter(const std::string& newest, const std::string& recorded, const std::string& cutoff_stamp) {
    const std::size_t prefix = std::string(kCrashReportPrefix).size();
    if (!IsCrashFileName(newest) || newest.size() < 21) return false;
    if (newest.substr(prefix, kStampLength) < cutoff_stamp) return false;
    return recorded.empty() || recorded < newest;
}

// A missing or unreadable file reads as zero bytes and gives an empty name, which
// IsCrashReportAfter takes as nothing offered yet.
std::string ReadOfferedCrashName(const std::string& crashes_folder) {
    std::ifstream file(crashes_folder + "/" + kOfferedCrashFile, std::ios::binary);
    std::string text(4096, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text.starts_with(kCrashReportPrefix) && text.size() >= 7 ? text : std::string();
}

bool RecordOfferedCrash(const std::string& crashes_folder, const std::string& name) {
    return ReplaceFileDurably(crashes_folder + "/" + kOfferedCrashFile, name + "\n", FileAccess::OwnerOnly).Succeeded();
}

std::string FindUnofferedCrash(const std::string& profile_folder, int64_t now) {
    const std::string folder = profile_folder + "/crashes";
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder or a listing error ends the loop without throwing; names gathered before it
    // still count.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    }
    const std::string newest = NewestCrashFile(names);
    if (newest.empty()) return {};
    char cutoff[16];
    FormatUtcStamp(now - kOfferWindowSeconds, cutoff, sizeof(cutoff));
    return IsCrashReportAfter(newest, ReadOfferedCrashName(folder), cutoff) ? newest : std::string();
}
