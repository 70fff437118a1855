#include "session/sync_client.h"

#include <utility>

#include "foundation/main_loop_wake.h"

SyncClient::SyncClient(uint64_t generation, Sender sender) : generation_(generation), sender_(std::move(sender)) {}

void SyncClient::QueueReceived(std::string text) {
    {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(text));
    }
    RequestMainLoopWake(WakeReason::Session);
}

std::vector<std::string> SyncClient::TakeAllReceived() {
    std::lock_guard lock(mutex_);
    return std::exchange(received_, {});
}

void SyncClient::SetConnected(bool connected, std::string close_reason) {
    {
        std::lock_guard lock(mutex_);
        connected_ = connected;
        if (!connected) close_reason_ = std::move(close_reason);
    }
    RequestMainLoopWake(WakeReason::Session);
}

bool SyncClient::IsConnected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

std::string SyncClient::CloseReason() const {
    std::lock_guard lock(mutex_);
    return close_reason_;
}

bool SyncClient::Send(const std::string& text) {
    if (!IsConnected() || !sender_) return false;
    return sender_(text);  // outside the lock: the transport may call back
}
