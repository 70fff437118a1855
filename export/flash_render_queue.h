#pragma once
// Flash renders in the background: at most two exporters at once (others
// wait their turn), one render per file at a time, progress notices while the
// frames come, and the finished renders handed to the main loop.
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "export/flash_render.h"
#include "platform/worker_pool.h"

struct FinishedSwfRender {
    std::string path;
    int32_t target = 0;  // 0 the playlist, 1 track B
};

class FlashRenderQueue {
public:
    // Renders one file on a worker thread; true with the count of its frames.
    using Render = std::function<bool(const std::string& swf, int32_t& frames)>;
    using Notice = std::function<void(const std::string& text)>;

    FlashRenderQueue(Render render, Notice notice, std::string cacheRoot, int workers = 2);
    ~FlashRenderQueue();
    FlashRenderQueue(const FlashRenderQueue&) = delete;
    FlashRenderQueue& operator=(const FlashRenderQueue&) = delete;

    // Queues the render unless one of the same path is queued or running.
    void Start(const std::string& swf, int32_t target);
    // The renders finished since the last call, in order.
    std::vector<FinishedSwfRender> TakeFinished();

private:
    void RenderOne(const FinishedSwfRender& job);

    Render render_;
    Notice notice_;
    std::string cacheRoot_;
    mutable std::mutex mutex_;
    std::set<std::string> inFlight_;
    std::vector<FinishedSwfRender> finished_;
    WorkerPool progress_;  // each render's progress notices, one beside each render
    WorkerPool workers_;   // last: its threads end before what they use goes
};

// The progress line of a render: "name: rendering Flash frames 12 / 300...".
std::string FlashProgressNotice(const std::string& name, int32_t written, const SwfHeaderInfo& header);
