#pragma once
// Per media path, the picture layer a row had in the last session and the
// layer chosen for it during this run, so that each row is saved with its layer.
#include <map>
#include <string>
#include <vector>

class SessionLayerMemory {
public:
    // Layers restored from the last session, taken entry by entry by the layer
    // chooser once a clip's layers are known. Paths compare byte for byte.
    std::map<std::string, std::string> restored_layers;
    // Layers the user picked during this run.
    std::map<std::string, std::string> chosen_layers;

    // The layer to save with one row, possibly empty. For the current row:
    // nothing for an empty path or a movie; else its restored layer, else the
    // layer chosen on screen. For any other row: its restored layer, else the
    // one chosen for it this run.
    std::string LayerToSave(const std::string& media_path, bool is_current_row,
                            const std::vector<std::string>& layer_names, int chosen_index,
                            bool is_video) const;

    // A switch from the row of `old_path` to that of `new_path` (empty when
    // there was no row on screen, or the new one is not a row): the old row
    // keeps its chosen layer (none for a movie or the first layer, and the
    // entry goes), the new row's entry goes, as it will show its own choice.
    void RememberOnSwitch(const std::string& old_path, bool old_is_video, const std::vector<std::string>& layer_names,
                          int chosen_index, const std::string& new_path);

    void Clear();
};

// The process-wide memory.
SessionLayerMemory& SessionLayers();

// The name at `index` when the index is above 0, inside the list, and the name
// is shorter than 256 bytes; otherwise empty. The first layer is the clip's
// default and is never saved.
std::string LayerNameAt(const std::vector<std::string>& layer_names, int index);
