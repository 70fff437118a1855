#pragma once
// The host's pacing of decision states: at most 4 go out in one burst of
// 0.099 s; the rest wait, each row once, in the order they are to go.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bursts of at most 4 sends; a burst starts anew after 0.099 s (or when the
// clock went back).
class StateSendBudget {
public:
    // True when one more send fits the burst of `now` (seconds); counts it.
    bool TryTake(double now);
    // When the next burst may start (0 before any send).
    double NextBurstAt() const { return start_ < 0.0 ? 0.0 : start_ + 0.1; }

private:
    double start_ = -1.0;
    int32_t count_ = 0;
};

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
