/*
 * Keeps waiting rows and their texts in two parallel vectors, with read_ marking the next one to
 * go. Take advances read_ and erases nothing, while Reinsert searches from read_ on, so a row
 * already taken can be queued again.
 */
#include "review/reports/decision_state_queue.h"

#include <algorithm>

void OrderedRowTexts::Reinsert(int32_t row, bool to_front, const std::string& text) {
    if (row < 0) return;
    const auto begin = rows_.begin() + static_cast<std::ptrdiff_t>(read_);
    const auto found = std::find(begin, rows_.end(), row);
    if (found != rows_.end()) {
        const auto at = static_cast<std::size_t>(found - rows_.begin());
        if (!to_front) {
            if (!text.empty()) texts_[at] = text;
            return;
        }
        // Copied before the erase destroys it. With 4, 7, 9 waiting, moving 9 to the front gives
        // 9, 4, 7.
        const std::string kept = text.empty() ? texts_[at] : text;
        rows_.erase(found);
        texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(at));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(read_), row);
        texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(read_), kept);
        return;
    }
    if (to_front) {
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(read_), row);
        texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(read_), text);
        return;
    }
    rows_.push_back(row);
    texts_.push_back(text);
}

bool OrderedRowTexts::Take(int32_t& row, std::string& text) {
    if (Empty()) {
        Clear();
        return false;
    }
    row = rows_[read_];
    text = texts_[read_];
    // Taking the last entry empties both vectors, so taken entries do not pile up.
    if (++read_ >= rows_.size()) Clear();
    return true;
}

void OrderedRowTexts::Clear() {
    rows_.clear();
    texts_.clear();
    read_ = 0;
}
