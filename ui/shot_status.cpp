/*
 * Gathers what the three decision buttons depend on and turns it into the record they show.
 * CurrentShotStatusInputs reads the playlist into a plain comparable struct, BuildShotStatus adds
 * the key texts, and BuildShotStatusWith fills the record from its arguments without consulting
 * the playlist or the key maps.
 */
#include "ui/shot_status.h"

#include <mutex>

#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

std::string DecisionKeyText(int32_t command) {
    KeyBinding chord = BindingOf(PrimaryKeymap(), command);
    if (chord.key == 0) chord = BindingOf(SecondaryKeymap(), command);
    if (chord.key == 0) return {};
    return FormatShortcut(chord, KeyboardLayoutTable(), ShortcutModifierNames());
}

std::string DecisionTooltip(int32_t targets, const std::string& name) {
    // No target at all gets the single-shot wording too.
    if (targets < 2) return "Set the shot on screen to " + name + " (its key also moves to the next shot)";
    return "Set the " + std::to_string(targets) + " selected shots to " + name + " (its key: the shot on screen only)";
}

ShotStatus BuildShotStatusWith(const ShotStatusInputs& inputs, const std::array<std::string, 3>& key_texts,
                               const DecisionCountsRecord& counts) {
    ShotStatus status;
    status.scale = inputs.scale;
    status.notes_panel = inputs.notes_panel;
    status.counts = counts;
    int32_t targets = 0;
    // Two or more picked rows outrank the current row; `current` then stays -1, since picked shots
    // need not share one decision. A single picked row does not count, and the current row is the
    // target.
    if (inputs.selected_rows >= 2) {
        targets = inputs.selected_rows;
        status.has_target = true;
    } else if (inputs.current_row >= 0 && inputs.current_row < inputs.row_count) {
        targets = 1;
        status.has_target = true;
        // A decision outside 0 to 2 leaves `current` at -1, though the shot can still be set.
        if (inputs.current_decision >= 0 && inputs.current_decision <= 2) status.current = inputs.current_decision;
    }
    for (size_t i = 0; i < 3; ++i) {
        const std::string name = kShotStatusButtonName[i];
        status.labels[i] = key_texts[i].empty() ? name : key_texts[i] + " " + name;
        status.tooltips[i] = DecisionTooltip(targets, name);
    }
    return status;
}

ShotStatus BuildShotStatus(const ShotStatusInputs& inputs, const DecisionCountsRecord& counts) {
    std::array<std::string, 3> keys;
    for (size_t i = 0; i < 3; ++i) keys[i] = DecisionKeyText(kShotStatusButtonCommand[i]);
    return BuildShotStatusWith(inputs, keys, counts);
}

ShotStatusInputs CurrentShotStatusInputs(const PlaylistManager& playlist, bool notes_panel, float scale) {
    ShotStatusInputs inputs;
    inputs.notes_panel = notes_panel;
    inputs.scale = scale;
    // The count, the bounds check and the read of the row share one lock, so no other holder of
    // this mutex can remove the row in between.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    inputs.row_count = static_cast<int32_t>(playlist.size());
    inputs.current_row = CurrentRowIndex();
    inputs.selected_rows = PickedRowCount();
    if (inputs.current_row >= 0 && inputs.current_row < inputs.row_count)
        inputs.current_decision = playlist.at(static_cast<uint64_t>(inputs.current_row)).status;
    return inputs;
}
