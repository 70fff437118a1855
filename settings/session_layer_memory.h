#pragma once
// Per media path, the picture layer a row had in the last session and the
// layer chosen for it during this run, so that each row is saved with its layer.
#include <cstdint>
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
                            const std::vector<std::string>& layer_names, int chosen_index, bool is_video) const;

    // A switch from the row of `old_path` to that of `new_path` (empty when
    // there was no row on screen, or the new one is not a row): the old row
    // keeps its chosen layer (none for a movie or the first layer, and the
    // entry goes); the new row's choice waits to be selected again once its
    // layers are known (unless the last session's layer waits already).
    void RememberOnSwitch(const std::string& old_path, bool old_is_video, const std::vector<std::string>& layer_names,
                          int chosen_index, const std::string& new_path);

    // The layer waiting to be selected again on the clip of `path` (empty when none).
    std::string RestoredFor(const std::string& path) const;
    void ForgetRestored(const std::string& path) { restored_layers.erase(path); }

    void Clear();
};

// What becomes of a remembered layer on the clip shown on track A.
enum class ChosenLayerStep { Wait, Found, GiveUp };
struct ChosenLayerOutcome {
    ChosenLayerStep step = ChosenLayerStep::GiveUp;
    int32_t index = -1;  // in the live list when found
};
// Waits while the clip's live layer list lacks the layer; gives up when the
// user already picked another layer (`shown_layer` is not 0) or the clip's
// stored record (when there is one) does not have it.
ChosenLayerOutcome DecideChosenLayer(const std::string& layer, int32_t shown_layer,
                                     const std::vector<std::string>* record_names,
                                     const std::vector<std::string>& live_names);

// The index of the first entry equal to `text`; -1 when none.
int32_t IndexOfText(const std::vector<std::string>& list, const std::string& text);

// The process-wide memory.
SessionLayerMemory& SessionLayers();

// The name at `index` when the index is above 0, inside the list, and the name
// is shorter than 256 bytes; otherwise empty. The first layer is the clip's
// default and is never saved.
std::string LayerNameAt(const std::vector<std::string>& layer_names, int index);
