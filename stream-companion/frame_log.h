#pragma once
// Diagnostics: one JSON line per picture from the shared memory through the
// encoder to the room (times, frame numbers, sizes; never pixels or secrets).
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "stream-companion/flv_reader.h"
#include "stream-companion/shm_reader.h"

class FrameLog {
public:
    using Time = std::chrono::steady_clock::time_point;
    // Creates or truncates `path` (0600, never through a link); null with the reason.
    static std::unique_ptr<FrameLog> Open(const std::string& path, std::string& error);
    ~FrameLog();

    void Submitted(Time stamp, Time read, bool repeat, const ShmFrameInfo& info);
    void Au(const AccessUnit& unit, Time capture, bool matched, Time out, Time sent);
    void Busy(Time start, Time end);
    void Close();

private:
    struct Entry {
        Time stamp, read;
        ShmFrameInfo info;
        bool repeat = false;
    };
    FrameLog() = default;
    void WriteLine(const std::string& line);
    double Ms(Time t) const;

    std::mutex mu_;
    int fd_ = -1;
    std::string buffer_;
    Time t0_{}, last_flush_{};
    std::deque<Entry> inflight_;
};
