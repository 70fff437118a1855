/*
 * Turns the playlist state and the key maps into the model a decision bar draws, and caches the
 * result. A request gathers a SummaryKey of counters and plain values; when it equals the slot's
 * key the kept model is returned, otherwise key texts, tooltips and counts are built again.
 */
#include "ui/decision_summary_model.h"

#include <mutex>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/row_picks.h"
#include "model/decision_status.h"
#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

// A value the model depends on has to be represented here, or the bar keeps showing the old model
// after that value changes.
struct SummaryKey {
    int64_t revision = 0;
    uint64_t change_count = 0;
    uint64_t rows = 0;
    int32_t picked_rows = 0;
    int32_t current_row = -1;
    int32_t current_status = -1;
    std::array<KeyBinding, 6> bindings{};  // primary and secondary of each column's command
    uint64_t layout_builds = 0;
    float scale = 1.0f;

    bool operator==(const SummaryKey&) const = default;
};

struct SummarySlot {
    DecisionSummaryModel model;
    SummaryKey key;
    bool valid = false;
};

// With a slot for each form, bars with and without the detail row can be drawn in the same frame
// without pushing each other out.
struct SummaryCache {
    std::array<SummarySlot, 2> slots;  // without, with the detail row
};

SummaryCache& TheSummaryCache() {
    static SummaryCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

SummaryKey CurrentKey(const PlaylistManager& playlist, float scale) {
    SummaryKey key;
    key.revision = playlist.change_count.load();
    key.change_count = PlaylistUnsavedChanges().change_count;
    key.rows = playlist.size();
    key.picked_rows = PickedRowCount();
    key.current_row = CurrentRowIndex();
    // The sign test comes before the unsigned cast, which would turn -1 into a huge index. A row
    // past the end is stored as -1, so it reads as no current row.
    if (key.current_row >= 0 && static_cast<uint64_t>(key.current_row) < key.rows)
        key.current_status = playlist.at(static_cast<uint64_t>(key.current_row)).status;
    else
        key.current_row = -1;
    for (size_t i = 0; i < 3; ++i) {
        // Column i fills entries 2 * i and 2 * i + 1, so column 1 takes 2 and 3.
        key.bindings[2 * i] = BindingOf(PrimaryKeymap(), kDecisionColumnCommand[i]);
        key.bindings[2 * i + 1] = BindingOf(SecondaryKeymap(), kDecisionColumnCommand[i]);
    }
    KeyboardLayoutTable();  // builds the table on its first use, so the count below is its own
    key.layout_builds = KeyboardLayoutBuilds();
    key.scale = scale;
    return key;
}

}  // namespace

std::string DecisionKeyText(int32_t command) {
    KeyBinding chord = BindingOf(PrimaryKeymap(), command);
    if (chord.key == 0) chord = BindingOf(SecondaryKeymap(), command);
    if (chord.key == 0) return {};
    return FormatShortcut(chord, KeyboardLayoutTable(), ShortcutModifierNames());
}

std::string BulkDecisionTooltip(int32_t status, int32_t shot_count) {
    const std::string label = DecisionStatusLabel(status);
    if (shot_count < 2) return "Set the shot on screen to " + label + " (its key also moves to the next shot)";
    return "Set the " + std::to_string(shot_count) + " selected shots to " + label +
           " (its key: the shot on screen only)";
}

DecisionSummaryModel BuildDecisionSummaryModel(const DecisionSummaryInputs& inputs,
                                               const std::array<std::string, 3>& key_texts,
                                               const DecisionCountsRecord& counts, bool detail_row) {
    DecisionSummaryModel model;
    model.scale = inputs.scale;
    model.detail_row = detail_row;
    model.counts = counts;
    int32_t shots = 0;
    // Two or more picks take precedence over the row on screen, and active_status then stays -1
    // because the picked shots may differ. A single pick falls through to the current row.
    if (inputs.picked_rows >= 2) {
        shots = inputs.picked_rows;
        model.enabled = true;
    } else if (inputs.current_row >= 0 && inputs.current_row < inputs.row_count) {
        shots = 1;
        model.enabled = true;
        if (inputs.current_decision >= 0 && inputs.current_decision <= 2) model.active_status = inputs.current_decision;
    }
    for (size_t i = 0; i < 3; ++i) {
        const std::string name = kDecisionColumnName[i];
        // The key and one blank in front, as in "1 Pending", form the prefix that KeyedLabel
        // strips to draw the cap; with another separator the caps would disappear.
        model.column_labels[i] = key_texts[i].empty() ? name : key_texts[i] + " " + name;
        model.column_keys[i] = key_texts[i];
        model.column_tooltips[i] = BulkDecisionTooltip(kDecisionSummaryColumnStatus[i], shots);
    }
    return model;
}

const DecisionSummaryModel& DecisionSummaryBarModel(bool detail_row, float scale) {
    const PlaylistManager& playlist = Playlist();
    SummaryCache& cache = TheSummaryCache();
    SummarySlot& slot = cache.slots[detail_row ? 1 : 0];
    // Held while the key and the counts are read, so that code taking the same mutex cannot change
    // the rows in between. The returned reference outlives the lock, and its contents change at
    // the next rebuild for the same detail_row.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const SummaryKey key = CurrentKey(playlist, scale);
    if (slot.valid && slot.key == key) return slot.model;
    DecisionSummaryInputs inputs;
    inputs.picked_rows = key.picked_rows;
    inputs.current_row = key.current_row;
    inputs.row_count = static_cast<int32_t>(key.rows);
    inputs.current_decision = key.current_status;
    inputs.scale = scale;
    std::array<std::string, 3> keys;
    for (size_t i = 0; i < 3; ++i) keys[i] = DecisionKeyText(kDecisionColumnCommand[i]);
    slot.model = BuildDecisionSummaryModel(inputs, keys, DecisionCounts(), detail_row);
    slot.key = key;
    slot.valid = true;
    return slot.model;
}
