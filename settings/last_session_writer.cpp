/*
 * Builds the last-session object from whatever the live hooks report, and hands the open clip's
 * position to the history hook. BuildLastSession asks for the row paths and the open row once,
 * filters out rows without a path, and lets RowEntries read the remaining rows through the hooks.
 * Nothing is kept here between calls.
 */
#include "settings/last_session_writer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/item_state_json.h"
#include "model/playlist_item.h"
#include "settings/live_session_hooks.h"
#include "settings/previous_session_set_aside.h"
#include "settings/non_empty_rows.h"
#include "settings/session_layer_memory.h"

namespace {

// An empty std::function throws when called, so a hook nobody set yields the fallback instead.
template <typename Result>
Result CallOr(const std::function<Result()>& hook, Result fallback) {
    return hook ? hook() : fallback;
}

std::vector<std::string> RowMediaPaths() {
    return CallOr(CurrentLiveSessionHooks().row_media_paths, std::vector<std::string>());
}

int32_t CurrentIndex() { return CallOr(CurrentLiveSessionHooks().current_index, int32_t{-1}); }

int64_t SecondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Without a row reader the result is an empty array, never null.
nlohmann::json RowEntries(const NonEmptyRows& rows, int32_t current_index) {
    const LiveSessionHooks& hooks = CurrentLiveSessionHooks();
    nlohmann::json entries = nlohmann::json::array();
    if (!hooks.read_row) return entries;
    // Taken once before the loop, so every row is judged against the same layer names and chosen
    // index.
    const ClipLayerSnapshot layers = CallOr(hooks.clip_layers, ClipLayerSnapshot());
    for (std::size_t index : rows.indices) {
        // The sign is tested first because -1 cast to std::size_t would become a huge index.
        const bool is_current = current_index >= 0 && static_cast<std::size_t>(current_index) == index;
        // The entry is built inside the callback, while the reference to the row is valid; only
        // the finished JSON outlives it.
        hooks.read_row(index, [&](const PlaylistItem& row) {
            nlohmann::json entry = WriteItemStateJson(row);
            const std::string layer =
                SessionLayers().LayerToSave(row.path, is_current, layers.names, layers.chosen_index, row.is_video);
            if (!layer.empty()) entry["layer"] = layer;
            entries.push_back(std::move(entry));
        });
    }
    return entries;
}

}  // namespace

nlohmann::json BuildLastSession(int32_t playhead) {
    const LiveSessionHooks& hooks = CurrentLiveSessionHooks();
    const std::vector<std::string> paths = RowMediaPaths();
    const int32_t current_index = CurrentIndex();
    // Positions count saved rows, not playlist rows: with paths "a", "", "c" and row 2 open, the
    // indices are 0 and 2 and the saved current_index is 1. An open row without a path gives -1.
    const NonEmptyRows rows = IndicesOfNonEmpty(paths, current_index);

    nlohmann::json last = nlohmann::json::object();
    last["playlist"] = RowEntries(rows, current_index);
    if (hooks.notes_json) last["clip_annotations"] = hooks.notes_json();
    last["current_index"] = rows.position;
    last["playhead"] = playhead;
    last["playlist_path"] = CallOr(hooks.playlist_path, std::string());
    last["saved_at"] = SecondsSinceEpoch();
    if (hooks.framing_guides_word && hooks.framing_guides_to_json) {
        const uint32_t word = hooks.framing_guides_word();
        if (FramingGuidesDifferFromDefaults(word)) {
            last["framing_guides"] = hooks.framing_guides_to_json(word);
        }
    }
    if (hooks.track_b_json) last["track_b"] = hooks.track_b_json();
    return last;
}

bool ResumeOfferStillStandsOverEmptyPlaylist() {
    const bool offer_present = CallOr(CurrentLiveSessionHooks().resume_offer_present, false);
    // Launch files that gave no rows yet leave the last session as it was, too.
    return (offer_present || PreviousSessionDue()) && RowMediaPaths().empty();
}

void RememberCurrentClipPosition(int32_t playhead) {
    const LiveSessionHooks& hooks = CurrentLiveSessionHooks();
    if (!hooks.remember_clip_position) return;
    const std::vector<std::string> paths = RowMediaPaths();
    const int32_t current_index = CurrentIndex();
    // This check guards the indexing below: the list may be empty, and the index comes from a
    // separate hook call.
    if (current_index < 0 || static_cast<std::size_t>(current_index) >= paths.size()) return;
    const ClipOnScreenFacts clip = CallOr(hooks.clip_on_screen, ClipOnScreenFacts());
    const int32_t frame_count = clip.is_movie ? clip.movie_frame_count : clip.sequence_file_count;
    hooks.remember_clip_position(paths[static_cast<std::size_t>(current_index)], playhead, frame_count);
}
