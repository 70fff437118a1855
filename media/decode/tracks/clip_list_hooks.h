#pragma once
// What the decode floor reads of the playlist and of the tracks' frame lists.
// The playlist manager and the playback code live on higher floors and
// install these readers at start; until then the playlist reads as empty and
// the tracks as holding no image sequence.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ClipListHooks {
    // Every row's media path in row order, copied under the playlist mutex.
    std::function<std::vector<std::string>()> row_paths;
    // The number of rows, and one row's path ("" out of range), each under the playlist mutex.
    std::function<int32_t()> row_count;
    std::function<std::string(int32_t row)> row_path;
    // The start frame set on a row; -1 when none or out of range.
    std::function<int32_t(int32_t row)> row_start_frame;
    // The number of a row's first frame as the playlist numbers it
    // (RowFrameNumbering::FirstFrameNumber); nothing out of range.
    std::function<std::optional<int32_t>(int32_t row)> row_first_frame_number;
    // The row on screen (CurrentRowIndex); -1 for none.
    std::function<int32_t()> current_row;
    // The first frame file of track 0 (A) or 1 (B) while it shows an image sequence, else "".
    std::function<std::string(int track)> first_frame_file;
    // The interface's frame counter; nothing while there is no interface context.
    std::function<std::optional<uint64_t>()> interface_frame;
    // The first frame number of the row on screen as the playlist numbers it
    // (worked out at most once per interface frame); without it the decode
    // floor works it out from the readers above.
    std::function<int32_t()> current_first_frame_number;
};

void SetClipListHooks(ClipListHooks hooks);

// Readers with the empty answers before the hooks are installed.
std::vector<std::string> PlaylistRowPaths();
int32_t PlaylistRowCount();
std::string PlaylistRowPath(int32_t row);
int32_t PlaylistRowStartFrame(int32_t row);
std::optional<int32_t> PlaylistRowFirstFrameNumber(int32_t row);
int32_t PlaylistCurrentRow();
std::string TrackFirstFrameFile(int track);
std::optional<uint64_t> InterfaceFrameCounter();
// The installed reader of the on-screen row's first frame number; nothing without one.
std::optional<int32_t> PlaylistCurrentFirstFrameNumber();
