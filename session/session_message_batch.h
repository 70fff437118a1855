#pragma once
// The main loop's batch of received session texts. The client's queue is
// taken at most once per interface frame, superseded drawings are dropped
// (never reordering what is kept), and at most a bounded share is handed out
// per frame so a burst never stalls the loop; the rest waits in order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class SyncClient;

inline constexpr size_t kSessionTextsPerFrame = 256;
inline constexpr size_t kSessionBytesPerFrame = size_t{8} << 20;

struct SessionMessageBatch {
    std::deque<std::string> texts;  // pending, arrival order
    uint64_t client_generation = 0;
    uint64_t refilled_in_frame = UINT64_MAX;  // none yet
    size_t handed_this_frame = 0;
    size_t bytes_this_frame = 0;
};

// Appends the client's queue to the pending texts and drops superseded
// drawings over the whole pending list.
void RefillSessionBatch(SessionMessageBatch& batch, SyncClient& client);

// The next text of this interface frame, oldest first; false when none is
// left for this frame. A replaced client empties the batch first.
bool NextSessionMessage(SessionMessageBatch& batch, SyncClient& client, uint64_t interface_frame, std::string& text);
