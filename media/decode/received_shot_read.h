#pragma once
// Reading a shot received through shot distribution for the guest's viewer
// (thread "qj-distrib-view"): its parts are fetched and decoded in order and
// handed to the viewer, until the decoded bytes reach a budget, so a guest
// never holds more decoded pictures ahead of display than that. A fetched
// part's plain bytes live only until it is decoded and are wiped at once;
// decoded pixels are kept out of crash reports and core dumps.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One decoded part, as the distribution's decoder fills it.
struct ReceivedShotPart {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    int64_t frame = 0;
};

// What the reading shares with the viewer, under `mutex`; the viewer sets
// `closing` to stop it.
struct ReceivedShotReading {
    std::mutex mutex;
    bool closing = false;
    std::vector<ReceivedShotPart> decoded;
    std::string error;
    // A part the viewer will never show (wipes it; the reading has already
    // taken it out of the dump exclusions when it registered it).
    std::function<void(ReceivedShotPart&)> release;
    std::function<void()> notify;  // a part was added
};

struct ReceivedShotCaptures {
    std::shared_ptr<ReceivedShotReading> shared;
    int32_t parts = 0;
    std::function<bool(int32_t index, std::vector<uint8_t>& bytes)> read_part;
    std::function<bool(int32_t index, const std::vector<uint8_t>& bytes, ReceivedShotPart& part, std::string& error)>
        decode_part;
    uint64_t byte_budget = 0;
};

inline constexpr const char* kReceivedPartUnreadable = "A part of this shot could not be opened.";

// The body of "qj-distrib-view".
void ReceivedShotReadThread(ReceivedShotCaptures captures);

// Takes a decoded part's pixels out of the dump exclusions and wipes them.
void ReleaseReceivedShotPart(ReceivedShotPart& part);
