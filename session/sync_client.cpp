#include "session/sync_client.h"

#include <utility>

#include "foundation/main_loop_wake.h"
#include "foundation/text.h"

SyncClient::SyncClient(uint64_t generation, Sender sender) : generation_(generation), sender_(std::move(sender)) {}

// The link's thread queues into received_ under mutex_, so it must stop
// before they go (members would be destroyed first).
SyncClient::~SyncClient() { backend_.reset(); }

bool SyncClient::Connect(const std::string& url, const std::string& verify_host) {
    if (IsConnected()) return true;
    // A link still closing in the background cannot be replaced under its thread.
    if (retiring_ && !Finished()) {
        std::lock_guard lock(mutex_);
        close_reason_ = "the previous link of this client is still closing";
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        close_reason_.clear();
    }
    retiring_ = false;
    backend_ = MakeSyncClientBackend(url.rfind("wss://", 0) == 0, *this);
    std::string error;
    if (backend_->Connect(url, verify_host, error)) return true;
    std::lock_guard lock(mutex_);
    close_reason_ = error;
    return false;
}

void SyncClient::DisconnectAsync() {
    if (backend_) backend_->DisconnectAsync();
    retiring_ = true;
    std::lock_guard lock(mutex_);
    connected_ = false;
}

bool SyncClient::Finished() const { return !backend_ || backend_->Finished(); }

bool SyncClient::QueueReceived(std::string text) {
    {
        std::lock_guard lock(mutex_);
        if (queued_bytes_ + text.size() > kMaxQueuedSessionBytes) return false;
        queued_bytes_ += text.size();
        received_.push_back(std::move(text));
    }
    RequestMainLoopWake(WakeReason::Session);
    return true;
}

std::vector<std::string> SyncClient::TakeAllReceived() {
    std::lock_guard lock(mutex_);
    queued_bytes_ = 0;
    return std::exchange(received_, {});
}

void SyncClient::SetConnected(bool connected, std::string close_reason) {
    {
        std::lock_guard lock(mutex_);
        connected_ = connected;
        // A peer's close words or a network error text are shown and logged:
        // kept only as well-formed UTF-8.
        if (!connected) close_reason_ = SanitizeUtf8(close_reason);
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
    if (!IsConnected()) return false;
    if (sender_) return sender_(text);  // outside the lock: the transport may call back
    if (!backend_) return false;
    backend_->Send(text);
    return true;
}
