#pragma once
// The "Import Directory" modal: the media of a dropped folder, each with a
// thumbnail, a kind label and a check box; only the ticked ones are added,
// after the rows or in their place.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playlist/import_directory.h"

struct ImportDirectoryModalHooks {
    std::function<void()> clear_playlist;       // ClearPlaylistAndCaches
    std::function<void(int32_t row)> load_row;  // LoadPlaylistItem, not forced
    // The process's playlist (AddMedia, size) when empty.
    std::function<void(const std::string& path)> add_media;
    std::function<uint64_t()> row_count;
    // glDeleteTextures when empty.
    ImportTextureDeleter delete_texture;
};

// Where a button was drawn this frame, in screen pixels.
struct ImportButtonRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool drawn = false;
};

struct ImportDirectoryModalOutput {
    bool drawn = false;  // the modal is open this frame
    float list_height = 0.0f;
    bool warning_shown = false;   // "(Warning: will clear N items)"
    bool import_enabled = false;  // "Import Selected" could be pressed
    int32_t loaded_row = -1;      // the row an import put on screen
    bool closed = false;          // "Import Selected" or "Cancel" closed it
    ImportButtonRect select_all_button;
    ImportButtonRect deselect_all_button;
    ImportButtonRect import_button;
    ImportButtonRect cancel_button;
};

// Every frame: opens the modal when the list asks for it and draws it while open.
ImportDirectoryModalOutput DrawImportDirectoryModal(ImportDirectoryState& state, ImportDirectoryModalState& modal,
                                                    const ImportDirectoryModalHooks& hooks);
