#pragma once
// Placing a pending drop once per tick into the process's playlist: on track
// B, after the current row, straight into an empty playlist, or, when the
// playlist already has rows, through the "Media Detected" question. Main
// thread only, inside an interface frame's context.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playlist/pending_drop.h"
#include "ui/media_panel/drop_questions.h"

// The files waiting for the user's answer to "Media Detected".
struct DropPlacingState {
    std::vector<std::string> detected_media_paths;
    std::vector<std::string> detected_playlist_paths;
    bool media_detected_request = false;
    bool replace_confirmation = false;
};

// The two loads a placed drop may start. They cut the decoders and the GPU:
// a row's load or track B's opens the clip on the film threads and drops the
// textures on screen. Empty members do nothing.
struct PendingDropPlacingHooks {
    std::function<void(const std::string& path)> load_track_b_from_path;
    std::function<void(int32_t row)> load_playlist_item;  // LoadPlaylistItem(row, 0)
};

// Once per tick, after the automation commands and the drop questions:
// nothing happens unless a drop is pending.
void ApplyPendingDrop(PendingDropLists& pending, DropPlacingState& placing, const PendingDropPlacingHooks& hooks);

// The model of the "Media Detected" question from the placing state.
MediaDetectedModel BuildMediaDetectedModel(const DropPlacingState& placing, bool unsupported_notice_waiting,
                                           float scale);
// Carries out what the user pressed: add, replace (or ask first), cancel, back.
void CarryOutMediaDetectedOutput(const MediaDetectedOutput& output, DropPlacingState& placing,
                                 const PendingDropPlacingHooks& hooks);
