#pragma once
// The small-picture loader "qj-earlier-thm": reads the pictures of earlier
// notes and other previews off the main thread. A preview waits in order
// behind at most 63 other requests; a full-size picture the user is waiting for goes to the
// front, and one asked for before a newer full-size request is dropped. The main thread asks and takes; the thread
// starts on the first request and runs until stopped.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/readers/proxy_resample.h"
#include "platform/worker_pool.h"

class PreviewPictureLoader {
public:
    static constexpr size_t kMostWaitingPreviews = 64;

    using Load = std::function<FittedPicture(const std::string& path, bool full, int32_t max_side)>;
    // `load` reads one picture (LoadFittedRgba8 unless a test holds it up).
    explicit PreviewPictureLoader(Load load = LoadFittedRgba8);
    ~PreviewPictureLoader();
    PreviewPictureLoader(const PreviewPictureLoader&) = delete;
    PreviewPictureLoader& operator=(const PreviewPictureLoader&) = delete;

    // Queues `path`: a preview (at most 256 a side) at the back, or, when
    // `urgent`, the full picture (at most `size` a side, 4096 for 0) at the
    // front. False for a preview when 64 requests already wait or the thread cannot start.
    bool Request(const std::string& path, bool urgent, int32_t size);
    // Full-size pictures asked for until now are no longer wanted: waiting
    // ones are dropped, finished ones not yet taken too (the previews stay in
    // their order), and one being read is dropped when it finishes. A new
    // full-size request does this first.
    void PurgeMarked();
    // The finished pictures, loaded or not (`loaded` says), oldest first.
    std::vector<FittedPicture> TakeFinished();
    // Ends the thread after the picture it is reading; later requests start it again.
    void Stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<WorkerPool> loader_;  // while started: the one loop reading the pictures
};

// The process-wide loader the notes view asks.
PreviewPictureLoader& ThePreviewPictureLoader();
