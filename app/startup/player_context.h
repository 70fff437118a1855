#pragma once
// The record every panel receives: where the main loop keeps the playhead,
// the playing flag and the frames shown on both tracks, the frame caches, and
// the callbacks through which a panel loads a row or works on track B. The
// start-up fills it once; the addresses stay valid for the whole run.
#include <cstdint>
#include <functional>
#include <string>

class RAMCache;
class MemoryPool;

struct PlayerContext {
    int32_t* current_frame = nullptr;
    bool* playing = nullptr;
    int32_t* shown_frame_a = nullptr;
    int32_t* shown_frame_b = nullptr;
    RAMCache* ram_cache = nullptr;
    MemoryPool* pool = nullptr;

    // Switches the player to the row (not forced).
    std::function<void(int32_t row)> load_row;
    // Draws the paint tool buttons at a size and a position.
    std::function<void(float size, float x, float y)> draw_paint_tool_buttons;
    std::function<void()> ask_version_b_file;
    std::function<void()> ask_version_b_folder;
    std::function<void()> clear_track_b;
    // Compares the row as track B; the text names where the request came from.
    std::function<void(int32_t row, const std::string& origin)> compare_row_as_b;
    std::function<void()> compare_selection;
    std::function<void()> draw_version_board;
};
