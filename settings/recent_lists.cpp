#include "settings/recent_lists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "platform/files.h"
#include "platform/main_thread.h"

namespace {

constexpr const char* kRecentMediaFile = "/recent_media.txt";
constexpr const char* kRecentPlaylistsFile = "/recent_playlists.txt";

RecentLists& Lists() {
    static RecentLists lists;
    DOVRANE_MAIN_THREAD_STATIC(lists);
    return lists;
}

// What each file is known to hold, as read at start or last written; absent
// when unknown (unread, or a write that failed). An add leaves a file alone
// while its list's text is what the file holds: a start that adds a clip and
// then a playlist replaces (and syncs) each file once, not both files twice.
struct KnownFileTexts {
    std::optional<std::string> media;
    std::optional<std::string> playlists;
};

KnownFileTexts& Known() {
    static KnownFileTexts known;
    DOVRANE_MAIN_THREAD_STATIC(known);
    return known;
}

bool ReadFileText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A missing file holds an empty list, as an empty one does; a file read in
// another form of the same entries (CR LF) holds its list as well.
void LoadList(const std::string& path, std::deque<std::string>& list, std::optional<std::string>& known) {
    std::string text;
    std::error_code error;
    if (!ReadFileText(path, text)) {
        if (!std::filesystem::exists(path, error) && !error) known = std::string();
        return;
    }
    for (std::string& entry : ParseRecentListText(text)) list.push_back(std::move(entry));
    known = RecentListText(list);
}

void SaveList(const std::string& path, const std::deque<std::string>& list, std::optional<std::string>& known) {
    std::string text = RecentListText(list);
    if (known == text) return;
    const FileReplaceResult result = ReplaceFileDurably(path, text);
    if (!result.Succeeded()) {
        known.reset();
        WriteErrorLog("[Session] The recent list " + path + " was not saved: " + result.error);
        return;
    }
    known = std::move(text);
}

bool FindProfile(std::string& folder) {
    std::string error;
    if (FindProfileFolder(folder, error)) return true;
    WriteWarningLog("[Session] The recent lists cannot be used: " + error);
    return false;
}

}  // namespace

const RecentLists& CurrentRecentLists() { return Lists(); }

void LoadRecentLists() {
    std::string folder;
    if (!FindProfile(folder)) return;
    LoadList(folder + kRecentMediaFile, Lists().media, Known().media);
    LoadList(folder + kRecentPlaylistsFile, Lists().playlists, Known().playlists);
}

void SaveRecentLists() {
    std::string folder;
    if (!FindProfile(folder)) return;
    SaveList(folder + kRecentMediaFile, Lists().media, Known().media);
    SaveList(folder + kRecentPlaylistsFile, Lists().playlists, Known().playlists);
}

void AddRecentPlaylist(const std::string& path) {
    AddRecentEntry(Lists().playlists, path);
    SaveRecentLists();
}

void AddRecentMedia(const std::string& path) {
    AddRecentEntry(Lists().media, path);
    SaveRecentLists();
}

void AddRecentEntry(std::deque<std::string>& list, const std::string& path) {
    const auto same = std::find(list.begin(), list.end(), path);
    if (same != list.end()) list.erase(same);
    list.push_front(path);
    // One entry only: a hand-edited longer file shrinks by one per add.
    if (list.size() > kRecentListLimit) list.pop_back();
}

std::deque<std::string> ParseRecentListText(std::string_view text) {
    std::deque<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) entries.emplace_back(line);
        start = end + 1;
    }
    return entries;
}

std::string RecentListText(const std::deque<std::string>& list) {
    std::string text;
    for (const std::string& entry : list) {
        text += entry;
        text += '\n';
    }
    return text;
}

namespace detail {

void ResetRecentListsForTest() {
    Lists() = RecentLists();
    Known() = KnownFileTexts();
}

}  // namespace detail
