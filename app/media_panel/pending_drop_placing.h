#pragma once
// Placing a pending drop once per tick into the process's playlist: on track
// B, after the current row, straight into an empty playlist, or, when the
// playlist already has rows, through the "Media Detected" question. Main
// thread only, inside an interface frame's context.
#include <cstdint>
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

// The load a placed drop asks for, last in its placing: a row on track A or
// a file on track B. The caller starts it (the film threads open the clip).
struct DropLoad {
    int32_t row = -1;          // -1: no row to load
    std::string track_b_path;  // "": nothing for track B
    bool operator==(const DropLoad&) const = default;
};

// Once per tick, after the automation commands and the drop questions:
// nothing happens unless a drop is pending.
DropLoad ApplyPendingDrop(PendingDropLists& pending, DropPlacingState& placing);

// The model of the "Media Detected" question from the placing state.
MediaDetectedModel BuildMediaDetectedModel(const DropPlacingState& placing, bool unsupported_notice_waiting,
                                           float scale);
// Carries out what the user pressed: add, replace (or ask first), cancel, back.
DropLoad CarryOutMediaDetectedOutput(const MediaDetectedOutput& output, DropPlacingState& placing);
