#pragma once
// The sentences and suggestions of the relink window, as pure functions so
// the window, the log and the tests read the same words.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folder every path lies in: the leading folder names that all paths
// share (ASCII case ignored and "\" separating too when `case_insensitive`),
// joined with "/". Empty for no paths, nothing shared, or a bare root or
// drive ("/", "C:"). A first path that starts with two separators keeps both
// ("//srv/show") when `case_insensitive`. The first path's letter case wins.
std::string CommonFolderOfPaths(const std::vector<std::string>& paths, bool case_insensitive);

// "Every shot of this playlist is found." for 0; otherwise how many shots
// were not found and that their notes and drawings are kept.
std::string RelinkHeaderText(int64_t shots);

// The result of a finished search: "2 of 3 shots relinked.", or which
// missing shots had no file found.
std::string RelinkResultText(int64_t relinked, int64_t total);

// "1 note · 2 drawings", "3 drawings" or "1 note": the counts that are there.
std::string KeptCountsText(int32_t notes, int32_t drawings);

// The shot name of kept notes that no row shows, from their media path: the
// file name without its extension, through ShotNameOf.
std::string RelinkShotNameOfPath(std::string_view path);

// The text cut to at most `max_bytes` bytes without splitting a UTF-8 character.
std::string CutToBytes(std::string text, size_t max_bytes);
