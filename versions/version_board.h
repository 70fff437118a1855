#pragma once
// The Version Board tab of the timeline panel: one sequence of the version
// matrix as a table of shots (columns) by departments (rows), each cell
// showing the department's active version. A click plays a version (adding
// its path to the playlist first when needed) or asks the pipeline for one
// that is not here; a right-click picks another version of the department.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// What the board needs of the player, for one frame.
struct VersionBoardHooks {
    std::function<std::vector<std::string>()> row_paths;  // the playlist's paths in row order
    std::function<int32_t()> current_row;                 // the row on screen, -1 none
    std::function<uint32_t(int32_t row)> row_texture;     // the row's thumbnail texture, 0 none
    // Reads a version's own picture into a texture (0 when it cannot), for a
    // card whose row thumbnail does not come.
    std::function<uint32_t(const std::string& path)> read_picture;
    std::function<double()> now_seconds;  // a steady clock for the cards' wait
    std::function<void(int32_t row)> load_row;
    // Adds the path as a row and loads it; false when the playlist refused it.
    std::function<bool(const std::string& path)> add_and_load_path;
    // Starts (true) or stops playback; `after_load` also plays once a load finishes.
    std::function<void(bool playing, bool after_load)> set_playing;
    std::function<void()> restart_current_row;  // back to the row's in point, stopped
    std::function<void(const std::string& line)> send_event;
    // True while this player follows someone else's review session.
    std::function<bool()> blocked;
};

// Draws the board; main thread, inside the tab's body.
void DrawVersionBoard(const VersionBoardHooks& hooks);

// The board's rectangles as last drawn, for scripts that click its cells:
// null unless drawn in the last two interface frames; else {"frozen": [1, 1],
// "headers", "depts", "cells": [[left, top, right, bottom] or null, ...],
// "pictures": per cell "picture" (one is drawn), the text drawn in its place
// ("Loading...", "No picture", "Not here" ...) or "" for no cell}.
nlohmann::json VersionBoardUiJson();
