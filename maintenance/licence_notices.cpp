/*
 * Finds the folder of the licence notices, lists its files and turns one of them into text or a
 * message to show instead. FindThirdPartyNotices locates the main file with FindMainFile, lists
 * the folder around it through the functions passed in, and keeps and sorts the plain names.
 * ReadNoticeFile takes such a name, checks it again and maps each outcome of the read to a state.
 * The remaining functions reshape text, names and states for display; nothing is shared between
 * calls.
 */
#include "maintenance/licence_notices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "maintenance/update_manifest.h"
#include "platform/file_in_folder.h"

namespace {

constexpr size_t kMostNoticeFiles = 1000;
constexpr size_t kBinaryProbeBytes = 8192;

std::filesystem::path FindMainFile(const std::filesystem::path& start, const RegularFileTest& is_regular) {
    // An empty test finds no file at all; calling an empty std::function would throw.
    auto IsRegular = [&](const std::filesystem::path& path) { return is_regular && is_regular(path.string()); };
    if (start.empty()) return {};
    const std::filesystem::path beside = start / "licenses" / kNoticesMainFile;
    if (IsRegular(beside)) return beside;
    // A trailing slash leaves the path without a file name. Dropping it makes "/opt/p/bin/" and
    // "/opt/p/bin" both lead to "/opt/p/share" below; otherwise the first would look in
    // "/opt/p/bin/share".
    const std::filesystem::path folder = start.has_filename() ? start : start.parent_path();
    if (folder.has_parent_path()) {
        const std::filesystem::path installed =
            folder.parent_path() / "share" / "dovrane-review" / "licenses" / kNoticesMainFile;
        if (IsRegular(installed)) return installed;
    }
    std::filesystem::path walk = folder;
    // Four rounds cover the folder itself and three above it. A relative path ends the walk
    // earlier, once its parent is empty.
    for (int up = 0; up < 4 && !walk.empty(); ++up) {
        if (IsRegular(walk / "CMakeLists.txt") && IsRegular(walk / "app" / "main.cpp")) {
            for (const auto& candidate : {walk / "licenses" / kNoticesMainFile, walk / kNoticesMainFile})
                if (IsRegular(candidate)) return candidate;
            // The first source tree met ends the search even without notices, so those of an
            // enclosing project are not taken for this one's.
            return {};
        }
        // The root is its own parent; going on would only test it again.
        if (walk == walk.parent_path()) break;
        walk = walk.parent_path();
    }
    return {};
}

std::string TooLargeMessage(uint64_t size, uint64_t limit) {
    return "File too large: " + std::to_string(size) + " bytes. The viewer shows files of up to " +
           std::to_string(limit) + " bytes.";
}

}  // namespace

bool IsPlainNoticeName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b.md" fails as well as "../b.md".
    if (name.empty() || name[0] == '.' || name.find("..") != std::string::npos) return false;
    for (const char c : name) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as control
        // bytes without this cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || c == '/' || c == ':' || c == '\\') return false;
    }
    return true;
}

bool NoticeFilesOrder(const std::string& a, const std::string& b) {
    // Comparing the main file with itself must give false, or std::sort would not have a valid
    // ordering.
    if (a == kNoticesMainFile || b == kNoticesMainFile) return a == kNoticesMainFile && b != kNoticesMainFile;
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // std::tolower is undefined for negative values other than EOF, hence the casts.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached by names that differ in case only: "MIT.md" comes before "mit.md". Without this step
    // they would count as equal and their order would not be settled.
    return a < b;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<FolderEntry> ListFolderEntries(const std::string& folder) {
    std::vector<FolderEntry> entries;
    struct stat self {
    }, parent{};
    if (::lstat(folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return entries;
    // A mount point sits on another device than its parent, or is the root.
    const std::string up = folder + "/..";
    if (::stat(up.c_str(), &parent) != 0 || parent.st_dev != self.st_dev || parent.st_ino == self.st_ino)
        return entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return entries;
    // Subfolders and links count towards the limit too; they are listed with regular false. The
    // order is the one readdir gives, so callers sort.
    while (entries.size() < kMostNoticeFiles) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // Looking the name up through the open directory keeps the check on the folder being
        // listed, even if its path is renamed meanwhile.
        const bool regular =
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        entries.push_back({name, regular, (std::filesystem::path(folder) / name).string()});
    }
    ::closedir(dir);
    return entries;
}

NoticesLookup FindThirdPartyNotices(const std::string& program_folder, const RegularFileTest& is_regular,
                                    const FolderLister& list) {
    NoticesLookup lookup;
    const std::filesystem::path main_file = FindMainFile(program_folder, is_regular);
    if (main_file.empty() || !list) return lookup;
    const std::filesystem::path folder = main_file.parent_path();
    // In a "licenses" folder every plain file is a notice. When the main file lies at the top of a
    // source tree, its neighbours are other files of the project, so only the main file is kept.
    const bool whole_folder = folder.filename() == "licenses";
    std::set<std::string> kept;
    for (const FolderEntry& entry : list(folder.string())) {
        if (!entry.regular || (!whole_folder && entry.name != kNoticesMainFile)) continue;
        if (IsPlainNoticeName(entry.name)) kept.insert(entry.name);
    }
    // The folder is filled in only together with at least one file, so an empty folder always
    // means nothing to show.
    if (kept.empty()) return lookup;
    lookup.folder = folder.string();
    lookup.files.assign(kept.begin(), kept.end());
    std::sort(lookup.files.begin(), lookup.files.end(), NoticeFilesOrder);
    return lookup;
}

NoticeFileResult ReadNoticeFile(const std::string& folder, const std::string& name, uint64_t limit) {
    NoticeFileResult result;
    // The name is checked here as well, since it need not come from the listing.
    if (!IsPlainNoticeName(name)) {
        result.state = kNoticeRefused;
        result.message = "Not shown: this name is not a file of the notices folder.";
        return result;
    }
    FileInFolderRead read = ReadFileInFolder(folder, name, limit);
    // Set before the switch so that a file over the limit still reports its size; the link case
    // sets it back to zero.
    result.bytes = read.size;
    switch (read.state) {
        case FileInFolderState::kNoFolder:
            result.state = kNoticeUnreadable;
            result.message = "The notices' folder can no longer be read.";
            return result;
        case FileInFolderState::kLink:
            // A link is never followed: it could lead anywhere once swapped.
            result.state = kNoticeRefused;
            result.bytes = 0;
            result.message = "Not shown: this entry is a link to a file outside the notices' folder.";
            return result;
        case FileInFolderState::kTooLarge:
            result.state = kNoticeTooLarge;
            result.message = TooLargeMessage(read.size, limit);
            return result;
        case FileInFolderState::kRead: break;
        default:
            result.state = kNoticeUnreadable;
            result.message = "This file can no longer be read.";
            return result;
    }
    // A zero byte marks a file as binary only within its first 8192 bytes. An empty file has
    // nothing to probe and counts as shown.
    const size_t probe = std::min(read.bytes.size(), kBinaryProbeBytes);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): looks for a zero byte, copies nothing
    if (std::memchr(read.bytes.data(), '\0', probe) != nullptr) {
        result.state = kNoticeBinary;
        result.message = "Binary file, not shown.";
        return result;
    }
    result.state = kNoticeShown;
    result.text = SanitizeDisplayText(read.bytes);
    return result;
}

// Works line by line: "## Use", "foo", "bar", an empty line and "- x" become "Use", "foo bar", an
// empty line and "x" behind a bullet. Each line put out ends in a line break, even when the last
// one of the input had none.
std::string ReadableNoticeText(const std::string& markdown) {
    std::string out;
    bool quoted = false, in_paragraph = false;
    size_t start = 0;
    while (start < markdown.size()) {
        size_t end = markdown.find('\n', start);
        if (end == std::string::npos) end = markdown.size();
        std::string line = markdown.substr(start, end - start);
        start = end + 1;
        // A fence with a language word after it toggles as well. A fence that is never closed
        // leaves the rest of the text as written.
        if (line.rfind("```", 0) == 0) {
            quoted = !quoted;
            in_paragraph = false;
            continue;
        }
        bool plain = false;
        if (!quoted) {
            // Zero means no "#", npos an empty line or one of "#" alone. Without a space behind
            // the signs, as in "#tag", the line is ordinary text.
            const size_t hashes = line.find_first_not_of('#');
            if (hashes > 0 && hashes != std::string::npos && line[hashes] == ' ') line = line.substr(hashes + 1);
            else if (line.rfind("- ", 0) == 0)
                line = "\xE2\x80\xA2 " + line.substr(2);
            else
                plain = !line.empty();
        }
        // A paragraph's own line breaks are where its writer's editor wrapped
        // it: kept, they break the pane's wrap after a word or two.
        if (plain && in_paragraph) out.back() = ' ';
        out += line + "\n";
        // True only while out ends in the line break of a plain line, which is what the join above
        // overwrites with a space. Headings, list items, empty lines and fences end the paragraph.
        in_paragraph = plain;
    }
    return out;
}

std::string NoticeFileLabel(const std::string& name) {
    if (name == kNoticesMainFile) return "All libraries";
    // Only a name longer than the ending is cut: "zlib.md" has 7 bytes, the ending starts at 4,
    // and "zlib" remains. ".md" alone and "zlib.MD" stay whole.
    const size_t dot = name.size() > 3 ? name.size() - 3 : std::string::npos;
    return dot != std::string::npos && name.compare(dot, 3, ".md") == 0 ? name.substr(0, dot) : name;
}

const char* NoticeStateWord(int32_t state) {
    switch (state) {
        case kNoticeShown: return "shown";
        case kNoticeTooLarge: return "too_large";
        case kNoticeBinary: return "binary";
        case kNoticeUnreadable: return "unreadable";
        case kNoticeRefused: return "refused";
        default: return "none";
    }
}
