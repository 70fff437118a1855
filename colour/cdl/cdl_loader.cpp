#include "colour/cdl/cdl_loader.h"
#include "platform/main_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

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
    else if (!S_ISREG(info.st_mode))
        error = name + " is not a file";
    else if (static_cast<uint64_t>(info.st_size) > kCdlFileLimitBytes)
        error = name + " is larger than 4 MiB";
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

bool CdlLoader::Queue(CdlLoadRequest request) {
    return reader_.Queue([results = results_, request = std::move(request)] {
        CdlLoadResult result = ReadCdlFileText(request);
        std::lock_guard<std::mutex> lock(results->mutex);
        results->list.push_back(std::move(result));
        results->ready = true;
    });
}

std::vector<CdlLoadResult> CdlLoader::TakeResults() {
    std::lock_guard<std::mutex> lock(results_->mutex);
    std::vector<CdlLoadResult> taken;
    taken.swap(results_->list);
    results_->ready = false;
    return taken;
}

bool CdlLoader::ResultsReady() const {
    std::lock_guard<std::mutex> lock(results_->mutex);
    return results_->ready;
}

bool CdlLoader::Stop(int32_t deadline_ms) {
    const bool ended = reader_.Close(std::chrono::milliseconds(deadline_ms));
    if (!ended) reader_.Detach();
    return ended;
}

CdlLoader& TheCdlLoader() {
    static CdlLoader* loader = new CdlLoader();  // outlives a reader left to end on its own
    DOVRANE_MAIN_THREAD_STATIC(loader);
    return *loader;
}
