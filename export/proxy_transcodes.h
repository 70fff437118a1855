#pragma once
// The small H.264 movies a hosted review session streams in place of the
// full clips. Rows are handed to one worker, "qj-transcode", through a queue;
// the worker makes each proxy as an export job into the profile's private
// "proxies" folder and hands it to the upload script, whose address for the
// guests goes onto the row. The session id comes from outside, so it only
// enters a file name once checked, and a failed or cancelled proxy removes
// only the file this job created.
#include <cstdint>
#include <functional>
#include <string>

#include "export/export_run.h"

struct ProxyResult {
    bool ok = false;
    std::string proxy_path;
    std::string encoder;
    std::string error;
};

// Queues one row's clip; the first request starts the worker. Nothing for an
// empty path or session id. Main thread.
void QueueProxyTranscode(int32_t row, const std::string& input, const std::string& session_id);

// Cancels the proxy being made, empties the queue and lets the worker end;
// the next request starts a new one. Main thread.
void StopProxyTranscoding();

// Makes one proxy synchronously (may take minutes). `progress` carries the
// cancel flag another thread may set.
ProxyResult MakeProxy(const std::string& input, const std::string& folder, const std::string& session_id,
                      ExportProgress* progress, const ExportFrameCallback& on_frame);

// What the worker has made, for "status".
struct ProxyTranscodeCounts {
    int64_t queued = 0, made = 0, failed = 0;
    int64_t uploaded = 0;  // proxies whose upload gave an address
    bool running = false;
    std::string last_proxy;
    std::string last_error;
};
ProxyTranscodeCounts ProxyTranscodeCounters();

// Where the worker writes (the profile's "proxies" folder unless a test moves
// it), and whether it uploads what it made (a unit test has no playlist rows).
namespace detail {
void SetProxyFolderForTest(const std::string& folder, bool upload = false);
}  // namespace detail
