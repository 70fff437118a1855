#include "export/proxy_transcodes.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <algorithm>

#include <unistd.h>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/profile_folder.h"
#include "export/proxy_upload.h"
#include "media/decode/proxies/proxy_files.h"
#include "platform/file_identity.h"
#include "platform/worker_pool.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"

namespace {

struct TranscodeRequest {
    int32_t row = -1;
    std::string input;
    std::string session_id;
};

// A request waiting for each clip and session at most: the same row queued
// again while it waits adds nothing.
constexpr std::size_t kQueueLimit = 4096;

struct ProxyQueue {
    std::mutex mutex;
    std::deque<TranscodeRequest> waiting;
    // The one thread making proxies, its loop one job that ends once the
    // queue runs dry; a stop lets the pool go and the next request starts afresh.
    std::unique_ptr<WorkerPool> worker;
    bool worker_running = false;
    bool stop = false;
    ExportProgress progress;  // of the proxy being made
    ProxyTranscodeCounts counts;
    bool upload = true;
    std::string folder;
};

ProxyQueue& Queue() {
    static ProxyQueue queue;
    return queue;
}

std::string ProxyFolder() {
    std::lock_guard lock(Queue().mutex);
    return Queue().folder.empty() ? ProfileFile("proxies") : Queue().folder;
}

bool TakeRequest(TranscodeRequest& request) {
    ProxyQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    if (queue.stop || queue.waiting.empty()) {
        queue.worker_running = false;
        queue.counts.running = false;
        return false;
    }
    request = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    queue.progress.cancel.store(false);
    return true;
}

void RecordResult(const TranscodeRequest& request, const ProxyResult& result) {
    ProxyQueue& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        if (result.ok) {
            ++queue.counts.made;
            queue.counts.last_proxy = result.proxy_path;
        } else {
            ++queue.counts.failed;
            queue.counts.last_error = result.error;
        }
    }
    (result.ok ? WriteInfoLog : WriteWarningLog)(result.ok ? "[Proxy] row " + std::to_string(request.row) + ": " +
                                                                 result.proxy_path + " (" + result.encoder + ")"
                                                           : "[TranscodeWorker] Proxy refused: " + result.error);
}

// Bytes a shell or the upload script's own parsing would read as more than
// text: control characters and the shell's operators and quotes.
bool HasUnsafeCharacter(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return true;
        if (std::string_view("\"$%&;<>^`|").find(c) != std::string_view::npos) return true;
    }
    return false;
}

bool UploadsProxies() {
    std::lock_guard lock(Queue().mutex);
    return Queue().upload;
}

// The guests' address of the proxy goes onto the row it was made for.
void UploadMadeProxy(const TranscodeRequest& request, const ProxyResult& result) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(result.proxy_path, ignored)) {
        WriteWarningLog("[TranscodeWorker] Proxy refused: " + result.proxy_path + " was not written");
        return;
    }
    WriteInfoLog("[TranscodeWorker] Proxy written by " + result.encoder + ", starting R2 upload...");
    if (!UploadsProxies()) return;
    const ProxyUpload upload = UploadProxy(result.proxy_path, request.session_id);
    const bool filed =
        Playlist().SetRowProxyUpload(static_cast<uint64_t>(std::max(request.row, 0)), request.input, upload.address);
    std::lock_guard lock(Queue().mutex);
    if (!upload.address.empty()) ++Queue().counts.uploaded;
    if (!filed) Queue().counts.last_error = "the row of " + request.input + " is gone";
}

// Takes requests from the front until the queue is empty or the work stops.
void TranscodeWorker() {
    TranscodeRequest request;
    while (TakeRequest(request)) {
        if (!IsSafeProxySessionId(request.session_id) || HasUnsafeCharacter(request.input)) {
            WriteWarningLog("[TranscodeWorker] Refused job: input_path or session_id contains unsafe characters.");
            std::lock_guard lock(Queue().mutex);
            ++Queue().counts.failed;
            continue;
        }
        WriteInfoLog("[TranscodeWorker] Making the proxy of " + request.input);
        const ProxyResult result = MakeProxy(request.input, ProxyFolder(), request.session_id, &Queue().progress, {});
        RecordResult(request, result);
        if (result.ok) UploadMadeProxy(request, result);
    }
}

}  // namespace

void QueueProxyTranscode(int32_t row, const std::string& input, const std::string& session_id) {
    if (input.empty() || session_id.empty()) return;
    ProxyQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    for (const TranscodeRequest& waiting : queue.waiting)
        if (waiting.input == input && waiting.session_id == session_id) return;
    if (queue.waiting.size() >= kQueueLimit) return;
    queue.waiting.push_back({row, input, session_id});
    ++queue.counts.queued;
    queue.stop = false;
    if (queue.worker_running) return;
    if (!queue.worker) queue.worker = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-transcode"});
    // A worker that ran dry has ended or is ending; the pool joins it.
    queue.worker_running = queue.worker->Queue(TranscodeWorker);
    queue.counts.running = queue.worker_running;
    if (!queue.worker_running) WriteInfoLog("[TranscodeWorker] no thread to make proxies on");
}

void StopProxyTranscoding() {
    ProxyQueue& queue = Queue();
    std::shared_ptr<WorkerPool> worker;
    {
        std::lock_guard lock(queue.mutex);
        queue.stop = true;
        queue.waiting.clear();
        queue.progress.cancel.store(true);
        worker = std::move(queue.worker);
    }
    // The export stops at its next frame; joining never holds up the main thread.
    if (worker) StartOwnedThread("qj-transc-join", [worker] { worker->Join(); });
}

ProxyResult MakeProxy(const std::string& input, const std::string& folder, const std::string& session_id,
                      ExportProgress* progress, const ExportFrameCallback& on_frame) {
    ProxyResult result;
    const std::string name = std::filesystem::path(input).filename().string();
    std::error_code code;
    // The proxies folder itself is made private by CreateProxyFile; only its parents are made here.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), code);
    if (code) {
        result.error = "no proxy for " + name + ": cannot create " + folder + " (" + code.message() + ")";
        return result;
    }
    // A pipe or device would hold the worker (and the export) for good.
    if (ReadFileIdentity(input).type != FileEntryType::RegularFile) {
        result.error = "no proxy for " + name + ": only regular files are transcoded";
        return result;
    }
    ProxyFile file;
    std::string error;
    if (!CreateProxyFile(folder, session_id, input, file, error)) {
        result.error = "no proxy for " + name + ": " + error;
        return result;
    }
    ExportJob job;
    job.source = input;
    job.output = file.path;
    job.format = kExportMp4;
    job.codec = kCodecH264;
    job.chroma = "420";
    job.crf = 28;
    job.audio = kAudioAac;
    job.color = kColorSource;
    result.proxy_path = file.path;
    const ExportResult exported = RunExportJob(job, progress, on_frame);
    if (exported.ok) {
        // The finished movie took the reserved name; its descriptor is done with.
        ::close(file.fd);
        result.ok = true;
        result.encoder = exported.encoder;
        return result;
    }
    RemoveProxyFile(file);
    result.error = "no proxy for " + name + ": " + (exported.cancelled ? std::string("cancelled") : exported.error);
    return result;
}

ProxyTranscodeCounts ProxyTranscodeCounters() {
    std::lock_guard lock(Queue().mutex);
    return Queue().counts;
}

namespace detail {

void SetProxyFolderForTest(const std::string& folder, bool upload) {
    std::lock_guard lock(Queue().mutex);
    Queue().folder = folder;
    Queue().upload = upload;
}

}  // namespace detail
