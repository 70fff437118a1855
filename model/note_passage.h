#pragma once
// The passage of frames a row's note is about.
#include <cstdint>

struct NotePassage {
    int32_t first = -1;  // -1: the row has no passage
    int32_t last = -1;

    bool operator==(const NotePassage&) const = default;
};
