#pragma once
// A loop that sits in a read with no stop of its own (standard input, the
// player's pipe): it runs on the worker pool like every other loop, and its
// owner's end lets its thread go with the process instead of waiting for a
// read that may never return.
#include <functional>
#include <memory>
#include <string>

#include "platform/worker_pool.h"

class UnwaitedLoop {
public:
    UnwaitedLoop() = default;
    UnwaitedLoop(const UnwaitedLoop&) = delete;
    UnwaitedLoop& operator=(const UnwaitedLoop&) = delete;
    // False when no thread could start.
    bool Start(const std::string& thread_name, std::function<void()> body) {
        pool_ = WorkerPool::StartLoops({.thread_name = thread_name},
                                       [body = std::move(body)](const std::atomic<bool>&, size_t) { body(); });
        return pool_ != nullptr;
    }
    ~UnwaitedLoop() {
        if (!pool_) return;
        pool_->Stop(std::chrono::milliseconds(0));
        pool_->Detach();
    }

private:
    std::unique_ptr<WorkerPool> pool_;
};
