#pragma once
// The relink window as data: the state it keeps between frames, the model the
// controller builds from the playlist each frame, and what the view reports
// back. Pure records, so the window's logic is tested without a window.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/item_rect.h"

class PlaylistManager;

// Size of each of the two text fields, the terminating zero included.
inline constexpr size_t kRelinkTextBytes = 1024;

// One process-wide record, kept between frames.
struct RelinkWindowState {
    bool open = false;
    // The Replace field has been given its suggestion; set once for the run,
    // so a second opening keeps what the user typed.
    bool prefilled = false;
    std::array<char, kRelinkTextBytes> replace_text{};
    std::array<char, kRelinkTextBytes> with_text{};
};

// One line of the list of missing shots.
struct RelinkShotRow {
    std::string shot_name;
    std::string missing_path;
    int32_t kept_notes = 0;
    int32_t kept_drawings = 0;
    bool not_in_playlist = false;  // kept notes of a removed row

    bool operator==(const RelinkShotRow&) const = default;
};

struct RelinkWindowModel {
    float scale = 1.0f;  // 0 or less counts as 1
    std::vector<RelinkShotRow> shots;
    bool searching = false;
    std::string status_message;
};

struct RelinkWindowOutput {
    bool drawn = false;
    bool choose_folder = false;
    bool replace = false;  // only with both texts non-empty
    std::string from_text;
    std::string to_text;
    // Where each button was drawn this frame, in screen pixels.
    ItemRect choose_folder_button;
    ItemRect replace_button;
    ItemRect close_button;
    float shot_list_height = 0.0f;  // 0 when no list was drawn
};

// The lines of the missing-media list, read under the playlist's lock: rows
// first in row order, then kept notes of removed rows (MissingMedia's order).
std::vector<RelinkShotRow> BuildRelinkShotRows(const PlaylistManager& playlist);

// Gives the Replace field the folder all missing paths share, once for the
// run, while the window is open.
void PrefillRelinkReplaceText(RelinkWindowState& state, const RelinkWindowModel& model);

// Copies `text` into a field, cut to fit with its terminating zero.
void SetRelinkText(std::array<char, kRelinkTextBytes>& field, const std::string& text);
std::string RelinkText(const std::array<char, kRelinkTextBytes>& field);
