#pragma once
// The host's decision states that wait for room in the session's send
// budget, each row once, in the order they are to go.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rows whose state is to be sent, each with the request id it answers (or
// empty); entries before the read position are taken.
class OrderedRowTexts {
public:
    // A row already waiting keeps its place (and its text when `text` is
    // empty) unless `to_front`, which moves it to the read position.
    void Reinsert(int32_t row, bool to_front, const std::string& text);
    bool Empty() const { return read_ >= rows_.size(); }
    // The next row and its text; false when none waits.
    bool Take(int32_t& row, std::string& text);
    void Clear();
    std::size_t Waiting() const { return rows_.size() - read_; }

private:
    std::vector<int32_t> rows_;
    std::vector<std::string> texts_;
    std::size_t read_ = 0;
};
