#pragma once
// Which playlist rows are worth saving: those with a media path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NonEmptyRows {
    std::vector<std::size_t> indices;  // rows whose text is not empty, in order
    int32_t position = -1;             // where the given row stands among them; -1 when it is not one
};

NonEmptyRows IndicesOfNonEmpty(const std::vector<std::string>& texts, int32_t index);
