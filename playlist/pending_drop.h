#pragma once
// What a drop on the window leaves for the main loop: the files waiting to
// be placed, or the media found in dropped folders for the Import Directory
// list. One of each for the process, main thread only.
#include <cstdint>
#include <string>
#include <vector>

// How a drop's media are placed. The automation channel reports the names
// of DropModeName.
enum class DropMode : int32_t { Default = 0, InsertAfterCurrent = 1, LoadOnTrackB = 2 };

struct DropPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct PendingDropLists {
    std::vector<std::string> media_paths;     // in the order they become rows
    std::vector<std::string> playlist_paths;  // playlist files to open
    bool pending = false;                     // a drop waits for the main loop
    bool playlist_was_empty = false;          // the playlist had no rows at the drop
    DropMode mode = DropMode::Default;
    // Set by the automation drop command for one call: the point on the
    // display, as a desktop drop's pointer is.
    bool simulated_point_set = false;
    DropPoint simulated_point;
};

struct ImportDirectoryState {
    std::vector<std::string> paths;  // media found in dropped folders, after grouping
    std::vector<bool> selected;      // one per path
    std::vector<uint32_t> textures;  // one per path; 0 = no thumbnail yet
    bool open_request = false;       // the Import Directory modal must open
    bool no_media_found = false;     // the "No Media Found" modal must open
};

// Everything a drop leaves for the main loop.
struct WindowDropContext {
    PendingDropLists pending;
    ImportDirectoryState import_directory;
};
