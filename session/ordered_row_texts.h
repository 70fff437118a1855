#pragma once
// Rows waiting to be sent in order, each with a text (the request a decision
// state answers, or empty); a row waits at most once from the read position on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OrderedRowTexts {
public:
    // A waiting row keeps its place (and, for an empty text, its text) unless
    // `to_front`, which moves it, or a new row, to the read position.
    void Reinsert(int32_t row, bool to_front, const std::string& text);
    bool Done() const { return read_ >= rows_.size(); }
    size_t Waiting() const { return rows_.size() - read_; }
    // The entry at the read position, which moves on.
    std::pair<int32_t, std::string> Take();
    void Clear();

private:
    std::vector<int32_t> rows_;
    std::vector<std::string> texts_;
    size_t read_ = 0;
};
