#pragma once
// The peer links of transfer mode: one WebRTC peer connection with one
// reliable "distrib" data channel per remote peer, on GStreamer's webrtcbin.
// Handlers run on the reading task in frame order; reports are frames.
#include <memory>
#include <string>
#include <string_view>

#include "platform/worker_pool.h"
#include "stream-companion/transfer_frames.h"

class TransferLinks {
public:
    // `helper_starter` starts the threads that close links (unset: named threads).
    explicit TransferLinks(TransferFrameWriter& out, WorkerPool::ThreadStarter helper_starter = nullptr);
    ~TransferLinks();
    TransferLinks(const TransferLinks&) = delete;
    TransferLinks& operator=(const TransferLinks&) = delete;

    void Configure(const TransferConfig& config);
    void Open(const TransferOpenRequest& request);
    void Signal(const TransferSignalRequest& request);
    void Close(const std::string& peer);
    void Send(std::string_view peer, std::string_view message);
    // Ends every link without a report, waiting at most 3 s for the closes.
    void Shutdown();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
