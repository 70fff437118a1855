#pragma once
// The reminder of a review left unpublished: at close, how many rows still
// hold notes or statuses not sent to the connected tracker site is recorded
// in the session configuration; the next start warns of them once
// (TickFinishReview).
#include <cstdint>
#include <string>

#include "settings/role_memory.h"

struct UnpublishedCloseFacts {
    bool single_shot = false;          // a single-shot review keeps the record as it was
    bool review_folder_given = false;  // so does a launch with a review folder
    int32_t rows_to_publish = 0;       // 0 when no tracker site is connected
    std::string playlist;              // the playlist file, empty when unsaved
};

// Before the close steps: the count and playlist of what is left to send, or
// an empty record when nothing is.
void RecordUnpublishedReminder(const UnpublishedCloseFacts& facts, UnpublishedReview& record);
