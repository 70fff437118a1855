#include "colour/cdl/cdl_loader.h"

#include <chrono>
#include <filesystem>

#include "platform/threads.h"

CdlLoader::~CdlLoader() {
    Stop(0);
    if (worker_.joinable()) worker_.detach();
}

void CdlLoader::SetWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
}

bool CdlLoader::Queue(CdlLoadRequest request) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    queue_.push_back(std::move(request));
    if (running_) return true;
    running_ = true;
    // The last reader found the queue empty and is ending; it is joined
    // before the next one starts.
    std::thread previous = std::move(worker_);
    lock.unlock();
    if (previous.joinable()) previous.join();
    std::thread next([this] { Run(); });
    lock.lock();
    worker_ = std::move(next);
    return true;
}

int32_t CdlLoader::Busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int32_t>(queue_.size()) + (running_ ? 1 : 0);
}

std::vector<CdlLoadResult> CdlLoader::TakeResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<CdlLoadResult> taken;
    taken.swap(results_);
    ready_ = false;
    return taken;
}

bool CdlLoader::ResultsReady() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_;
}

bool CdlLoader::Stop(int32_t deadline_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    stopped_ = true;
    queue_.clear();
    const bool ended = ended_.wait_for(lock, std::chrono::milliseconds(deadline_ms), [this] { return !running_; });
    std::thread worker = std::move(worker_);
    lock.unlock();
    if (!worker.joinable()) return ended;
    if (ended) worker.join();
    else worker.detach();
    return ended;
}

void CdlLoader::Run() {
    SetCurrentThreadName("qj-cdl");
    while (true) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (queue_.empty()) {
            running_ = false;
            ended_.notify_all();
            return;
        }
        CdlLoadRequest request = std::move(queue_.front());
        queue_.erase(queue_.begin());
        lock.unlock();
        CdlLoadResult result;
        result.file_name = std::filesystem::path(request.path).filename().string();
        result.ok = ReadCdlFile(request.path, result.document, result.error);
        result.request = std::move(request);
        lock.lock();
        results_.push_back(std::move(result));
        ready_ = true;
        const std::function<void()> wake = wake_;
        lock.unlock();
        if (wake) wake();
    }
}

CdlLoader& TheCdlLoader() {
    static CdlLoader* loader = new CdlLoader();  // outlives a reader left to end on its own
    return *loader;
}
