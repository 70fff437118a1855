/*
 * Keeps a row and its text at the same index of two parallel vectors, with `read_` marking where
 * the waiting part starts. Take only advances that mark, so spent entries stay in front of it
 * until Clear, and Reinsert does not search them.
 */
#include "session/ordered_row_texts.h"

#include <utility>

void OrderedRowTexts::Reinsert(int32_t row, bool to_front, const std::string& text) {
    if (row < 0) return;
    for (size_t i = read_; i < rows_.size(); ++i) {
        if (rows_[i] != row) continue;
        // Settled before the erases below, which destroy texts_[i].
        std::string kept = text.empty() ? texts_[i] : text;
        if (!to_front) {
            texts_[i] = std::move(kept);
            return;
        }
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
        texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(i));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(read_), row);
        texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(read_), std::move(kept));
        return;
    }
    if (to_front) {
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(read_), row);
        texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(read_), text);
    } else {
        rows_.push_back(row);
        texts_.push_back(text);
    }
}

std::pair<int32_t, std::string> OrderedRowTexts::Take() {
    // Reinsert refuses negative rows, so -1 cannot be mistaken for a waiting one.
    if (Done()) return {-1, {}};
    std::pair<int32_t, std::string> entry{rows_[read_], std::move(texts_[read_])};
    ++read_;
    return entry;
}

void OrderedRowTexts::Clear() {
    rows_.clear();
    texts_.clear();
    read_ = 0;
}
