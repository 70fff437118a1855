#pragma once
// The session client: one per process, replaced by joining or hosting. Its
// transport thread queues every text it receives; the main loop takes them
// once per interface frame and applies them. Sending goes through the
// transport the owner installs.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class SyncClient {
public:
    using Sender = std::function<bool(const std::string& text)>;

    // `generation` tells one client object from the one it replaced.
    explicit SyncClient(uint64_t generation = 0, Sender sender = {});

    // Transport thread: one received text; wakes the main loop.
    void QueueReceived(std::string text);
    // Main thread: every text queued at this moment, oldest first.
    std::vector<std::string> TakeAllReceived();

    // The transport reports the link; a close keeps its reason.
    void SetConnected(bool connected, std::string close_reason = {});
    bool IsConnected() const;
    std::string CloseReason() const;

    // Sends one text when connected; false when not connected or the
    // transport refused it.
    bool Send(const std::string& text);

    uint64_t Generation() const { return generation_; }

private:
    const uint64_t generation_;
    Sender sender_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    bool connected_ = false;
    std::string close_reason_;
};
