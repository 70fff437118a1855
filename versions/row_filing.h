#pragma once
// Filing playlist rows into the version matrix by the naming rules: a row
// whose file name the shot-name rule parses goes under its sequence, shot and
// department; any other row goes under "DefaultSeq" by its display name.
// Runs on the thread that adds the row, under the playlist's lock and without
// VersionMatrixMutex (the merge of "build-matrix" adds rows while holding it).
#include <cstdint>
#include <functional>
#include <string>

#include "model/playlist_item.h"
#include "playlist/add_media_rows_hooks.h"

struct VersionMatrix;
struct NamingRules;

// The place in the playlist of the row that plays `path`; -1 when none does.
using RowPlaceOf = std::function<int64_t(const std::string& path)>;

// True when the row is filed by the shot-name rule or was in the matrix
// already; false when it went under "DefaultSeq" (or has no path). A row is
// filed when its probe lands, and probes land in any order: with `place_of`
// a department keeps its rows' versions in the order of their rows (the
// order they were added), whichever was probed first; versions that no row
// plays keep their places. `match` is taken in place of the search when it
// was made for the row's path with the rule's pattern.
bool ApplyNamingRules(VersionMatrix& matrix, const NamingRules& rules, const PlaylistItem& row,
                      const RowPlaceOf& place_of = {}, const RowNameMatch* match = nullptr);

// The same over the process's matrix and rules, in the order of the
// process's playlist.
bool ApplyNamingRules(const PlaylistItem& row, const RowNameMatch* match = nullptr);

// The shot-name rule's search of the file name of `path`, on the calling
// thread's own compiled pattern; it logs nothing (see RowNameMatch).
RowNameMatch MatchRowName(const NamingRules& rules, const std::string& path);

// Files the row under "DefaultSeq", department "Base", of a shot named after
// its display name, told apart by its folder and then a number when another
// file already holds that name. Gives the shot's name.
std::string FileRowByDisplayName(VersionMatrix& matrix, const PlaylistItem& row, const RowPlaceOf& place_of = {});

// The version number of "v012", "V7" or "42"; -1 for anything else or above
// 1,000,000,000.
int32_t ParseVersionDigits(const std::string& text);
