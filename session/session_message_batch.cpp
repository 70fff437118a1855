/*
 * Hands received session texts to the main loop, a bounded share per interface frame. Pending and
 * new texts are joined before coalescing, so a fresh drawing can drop an older one that is still
 * waiting. The first call with a new frame number resets the counters and refills the batch; later
 * calls in that frame only hand out.
 */
#include "session/session_message_batch.h"

#include <utility>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "session/session_message_scan.h"
#include "session/sync_client.h"

void RefillSessionBatch(SessionMessageBatch& batch, SyncClient& client) {
    std::vector<std::string> received = client.TakeAllReceived();
    if (received.empty()) return;
    std::vector<std::string> all;
    all.reserve(batch.texts.size() + received.size());
    for (std::string& text : batch.texts) all.push_back(std::move(text));
    for (std::string& text : received) all.push_back(std::move(text));
    std::vector<std::string> kept = CoalesceSessionMessages(std::move(all));
    batch.texts.assign(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
}

bool NextSessionMessage(SessionMessageBatch& batch, SyncClient& client, uint64_t interface_frame, std::string& text) {
    if (batch.client_generation != client.Generation()) {
        batch.texts.clear();  // texts of the replaced client belong to another session
        batch.client_generation = client.Generation();
    }
    if (batch.refilled_in_frame != interface_frame) {
        batch.refilled_in_frame = interface_frame;
        batch.handed_this_frame = 0;
        batch.bytes_this_frame = 0;
        RefillSessionBatch(batch, client);
    }
    if (batch.texts.empty()) return false;
    // Both limits are tested before a text is handed out, so the last one may overshoot: after 7
    // MiB a 5 MiB text still goes, and the next call stops at 12 MiB. A text larger than the limit
    // therefore cannot block the queue.
    if (batch.handed_this_frame >= kSessionTextsPerFrame || batch.bytes_this_frame >= kSessionBytesPerFrame) {
        RequestMainLoopWake(WakeReason::Session);  // the rest waits for the next frame, in order
        return false;
    }
    text = std::move(batch.texts.front());
    batch.texts.pop_front();
    ++batch.handed_this_frame;
    batch.bytes_this_frame += text.size();
    return true;
}
