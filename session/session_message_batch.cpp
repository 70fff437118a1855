#include "session/session_message_batch.h"

#include <utility>

#include "session/sync_client.h"

bool TakeNextSessionMessage(SessionMessageBatch& batch, SyncClient& client, uint64_t interface_frame,
                            std::string& text) {
    if (batch.client_generation != client.Generation()) {
        batch.texts.clear();  // texts of the replaced client belong to another session
        batch.client_generation = client.Generation();
    }
    if (batch.texts.empty() && batch.refilled_in_frame != interface_frame) {
        batch.refilled_in_frame = interface_frame;
        for (std::string& received : client.TakeAllReceived()) batch.texts.push_back(std::move(received));
    }
    if (batch.texts.empty()) return false;
    text = std::move(batch.texts.front());
    batch.texts.pop_front();
    ++batch.taken_count;
    return true;
}
