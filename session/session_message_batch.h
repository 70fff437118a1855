#pragma once
// The main loop's batch of received session texts: refilled from the client
// at most once per interface frame, so every text received since the
// previous frame is applied in one tick, in arrival order.
#include <cstdint>
#include <deque>
#include <string>

class SyncClient;

struct SessionMessageBatch {
    std::deque<std::string> texts;
    uint64_t client_generation = 0;
    uint64_t refilled_in_frame = UINT64_MAX;  // none yet
    uint64_t taken_count = 0;                  // texts handed out; reset when joining
};

// The next text of this interface frame, oldest first; false when none is
// left. A replaced client empties the batch first.
bool TakeNextSessionMessage(SessionMessageBatch& batch, SyncClient& client, uint64_t interface_frame,
                            std::string& text);
