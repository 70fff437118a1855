#pragma once
// The session client: one per joined session, replaced by joining or hosting.
// Its network thread queues every text it receives; the main loop takes them
// once per interface frame and applies them. The network work is done by a
// back end (plain ws:// or verified wss://) that Connect makes; tests may
// install a sender in its place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The network side of a client: one WebSocket connection on its own thread.
class SyncClientBackend {
public:
    virtual ~SyncClientBackend() = default;
    // Starts connecting on a new thread; false with the reason in `error`.
    virtual bool Connect(const std::string& url, const std::string& host, std::string& error) = 0;
    // Closes without waiting; the thread is joined by a detached joiner.
    virtual void DisconnectAsync() = 0;
    virtual void Send(const std::string& text) = 0;
    // True once no thread of this back end runs any more.
    virtual bool Finished() const = 0;
};

class SyncClient;
// Made by the link library: a TLS back end for wss://, a plain one otherwise.
std::unique_ptr<SyncClientBackend> MakeSyncClientBackend(bool tls, SyncClient& owner);

// The most bytes of received texts that may wait for the main loop; a peer
// that sends more is cut off rather than let it fill the memory.
inline constexpr std::size_t kMaxQueuedSessionBytes = 64u << 20;
// The most one received message may hold: the server's limit and a margin.
inline constexpr std::size_t kMaxReceivedSessionMessage = (1u << 20) + (64u << 10);

class SyncClient {
public:
    using Sender = std::function<bool(const std::string& text)>;

    // `generation` tells one client object from the one it replaced.
    explicit SyncClient(uint64_t generation = 0, Sender sender = {});
    ~SyncClient();
    SyncClient(const SyncClient&) = delete;
    SyncClient& operator=(const SyncClient&) = delete;

    // Starts connecting to a ws:// or wss:// url; false with LastError when
    // it could not be started.
    bool Connect(const std::string& url, const std::string& verify_host);
    // Closes without waiting on the network.
    void DisconnectAsync();
    // True when no network thread of this client runs (safe to destroy
    // without waiting).
    bool Finished() const;

    // Network thread: one received text; wakes the main loop. False when the
    // queue is over its limit and the text was not taken.
    bool QueueReceived(std::string text);
    // Main thread: every text queued at this moment, oldest first.
    std::vector<std::string> TakeAllReceived();

    // The transport reports the link; a close keeps its reason.
    void SetConnected(bool connected, std::string close_reason = {});
    bool IsConnected() const;
    // Why the link closed or could not open (the server's close word, a
    // network error), or why the connect could not start.
    std::string CloseReason() const;

    // Sends one text when connected; false when not connected.
    bool Send(const std::string& text);

    uint64_t Generation() const { return generation_; }

private:
    const uint64_t generation_;
    Sender sender_;
    std::unique_ptr<SyncClientBackend> backend_;
    bool retiring_ = false;  // closed without waiting: its thread may still run
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::size_t queued_bytes_ = 0;
    bool connected_ = false;
    std::string close_reason_;
};
