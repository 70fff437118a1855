#pragma once
// The licence notices shipped beside the program: finding their folder,
// listing its files and reading one for display, refusing anything that is not
// a plain file of that folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kNoticesMainFile = "THIRD_PARTY_LICENSES.md";
inline constexpr uint64_t kNoticeReadLimit = 2097152;

struct NoticesLookup {
    std::string folder;              // empty when nothing was found
    std::vector<std::string> files;  // sorted by NoticeFilesOrder
};

// Not empty, no leading ".", no "..", no control byte, "/", ":", "\" or DEL.
bool IsPlainNoticeName(const std::string& name);
// The main file first, then case-blind byte order (a prefix first), then bytes.
bool NoticeFilesOrder(const std::string& a, const std::string& b);
// One entry of a folder listing.
struct FolderEntry {
    std::string name;  // as the file system spells it
    bool regular = false;
    std::string path;  // the folder and the name
};

// True for an existing regular file; a link is not one, whatever it leads to.
bool IsRegularFile(const std::string& path);
// The entries of an existing folder, at most 1000; nothing for a link, a
// mount point or what is not a folder.
std::vector<FolderEntry> ListFolderEntries(const std::string& folder);

using RegularFileTest = std::function<bool(const std::string& path)>;
using FolderLister = std::function<std::vector<FolderEntry>(const std::string& folder)>;

// Looks beside the program (`program_folder`/licenses), under an installation
// prefix (../share/dovrane-review/licenses) and in a source tree up to three
// folders above, asking `is_regular` about each candidate and listing the
// folder found with `list` (the player passes IsRegularFile and
// ListFolderEntries). Only plain names of regular files are kept.
NoticesLookup FindThirdPartyNotices(const std::string& program_folder, const RegularFileTest& is_regular,
                                    const FolderLister& list);

enum NoticeState : int32_t {
    kNoticeNone = 0,
    kNoticeShown,
    kNoticeTooLarge,
    kNoticeBinary,
    kNoticeUnreadable,
    kNoticeRefused
};

struct NoticeFileResult {
    int32_t state = kNoticeNone;
    std::string text;
    uint64_t bytes = 0;
    std::string message;  // shown in place of the text; empty when shown
};

NoticeFileResult ReadNoticeFile(const std::string& folder, const std::string& name, uint64_t limit);
// A notice file's Markdown as a reader sees it: headings without their "#",
// list items with a bullet, a paragraph's lines joined into one, code fences
// gone and the lines between them kept exactly as written (a licence text is
// never reworded).
std::string ReadableNoticeText(const std::string& markdown);
// The name a notice file is listed under: the library, not the file.
std::string NoticeFileLabel(const std::string& name);
// "shown", "too_large", "binary", "unreadable", "refused", else "none".
const char* NoticeStateWord(int32_t state);
