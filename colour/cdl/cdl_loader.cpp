#include "colour/cdl/cdl_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "platform/threads.h"

namespace {

// Opened without blocking and checked on the descriptor itself, so a FIFO,
// a device or a file swapped in after a name check is never read. False
// with `error` set when the file cannot be taken whole.
bool ReadWholeCdlFile(const std::string& path, const std::string& name, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = name + (errno == ENOENT ? " cannot be read" : " cannot be opened");
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) error = name + " cannot be read";
    else if (!S_ISREG(info.st_mode)) error = name + " is not a file";
    else if (static_cast<uint64_t>(info.st_size) > kCdlFileLimitBytes) error = name + " is larger than 4 MiB";
    ok = ok && error.empty();
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);  // a file that shrank while read gives what arrived
    }
    ::close(fd);
    return ok;
}

}  // namespace

CdlLoadResult ReadCdlFileText(const CdlLoadRequest& request) {
    CdlLoadResult result;
    result.request = request;
    result.file_name = std::filesystem::path(request.path).filename().string();
    std::string text, reason;
    if (!ReadWholeCdlFile(request.path, result.file_name, text, result.error)) return result;
    result.ok = ReadCdlDocument(text, result.document, reason);
    if (!result.ok) result.error = result.file_name + ": " + reason;
    return result;
}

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
        CdlLoadResult result = ReadCdlFileText(request);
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
