#pragma once
// The two most-recently-used lists, recent media and recent playlists, and
// their files "recent_media.txt" and "recent_playlists.txt" in the profile
// folder. Main thread only; the lists have no lock.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

inline constexpr std::size_t kRecentListLimit = 10;

// Most recent first; paths as the player uses them (bytes, compared exactly).
struct RecentLists {
    std::deque<std::string> media;
    std::deque<std::string> playlists;
};

// The process-wide lists, empty until LoadRecentLists.
const RecentLists& CurrentRecentLists();

// Appends the files' non-empty lines to the lists, once at start. A missing or
// unreadable file leaves its list as it is. No limit or duplicate test applies.
void LoadRecentLists();
// Brings both files to the lists, each replaced atomically and durably; a file
// that already holds its list's text (as read at start or last written) is
// left as it is. A file that cannot be written is logged; the list in memory
// keeps its change.
void SaveRecentLists();
// Moves the path to the front of its list (dropping an equal entry), drops the
// last entry when the list then holds more than 10, and saves the lists.
void AddRecentPlaylist(const std::string& path);
void AddRecentMedia(const std::string& path);

// ---- The rules and text form of one list ------------------------------------------

// The rule of both add operations, without saving.
void AddRecentEntry(std::deque<std::string>& list, const std::string& path);
// One entry per non-empty line; a line ends at LF and one CR before it is dropped.
std::deque<std::string> ParseRecentListText(std::string_view text);
// Each entry followed by LF.
std::string RecentListText(const std::deque<std::string>& list);

namespace detail {
// Empties the process-wide lists (tests start from a fresh process state).
void ResetRecentListsForTest();
}  // namespace detail
