#pragma once
// The decode workers: threads that take frame requests from the queues and
// turn each into a decoded frame of an image sequence or a single picture at
// the proxy scale in force, handed to the main loop through the frame-ready
// queue. The pool ("qj-decode-N", logical processors minus 2, 4 to 24 of
// them) takes the now, near and background queues in that order; the viewer
// thread ("qj-decode-view") takes the now queue only.
//
// The movies on the tracks never come here: the film threads decode them, and
// their requests are dropped. A request for a movie file that no track shows
// is read with the worker's own movie decoder.
//
// A frame that cannot be decoded still arrives, as a 1 x 1 placeholder, so
// that no request stays pending.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/decode_result.h"
#include "platform/worker_pool.h"

class ClipRecordStore;
class DiskCache;
class FrameReadyQueue;
class FrameRequestQueues;
class MemoryPool;
class RamCacheAccess;
class SequenceListingCache;
struct DecodePictureSettings;
struct DecodeTimingLog;
struct DecodeTrackFacts;
struct DecodeWorkerHooks;
struct FrameLatencyRecord;
struct TrackMovieState;

// Counters the status figures read.
struct DecodeWorkerCounters {
    std::atomic<uint64_t> frames_already_cached{0};
    std::atomic<uint64_t> frames_decoded{0};
};

// The process's counters.
DecodeWorkerCounters& DecodeCounters();

// Everything a worker shares with the rest of the player. A null member means
// the process's own (the running flag, queues, caches, records, settings and
// installed hooks), except `pool` (fresh buffers) and `ram_cache` (nothing cached).
struct DecodeWorkerEnvironment {
    std::atomic<bool>* running = nullptr;
    FrameRequestQueues* requests = nullptr;
    FrameReadyQueue* ready = nullptr;
    MemoryPool* pool = nullptr;
    RamCacheAccess* ram_cache = nullptr;
    DiskCache* disk_cache = nullptr;
    SequenceListingCache* sequence_files = nullptr;
    TrackMovieState* movies = nullptr;
    DecodeTrackFacts* tracks = nullptr;
    FrameLatencyRecord* latency = nullptr;
    ClipRecordStore* clip_records = nullptr;
    DecodeTimingLog* timings = nullptr;
    DecodePictureSettings* settings = nullptr;
    DecodeWorkerCounters* counters = nullptr;
    std::shared_ptr<const DecodeWorkerHooks> hooks;
    // Idle time after which a worker gives its buffers back.
    std::chrono::milliseconds idle_report_after{2000};
};

// The body of every decode thread; runs until the running flag is cleared
// (noticed within 100 ms), then releases its buffers and returns.
void DecodeThread(MemoryPool* pool, bool viewer);
void RunDecodeThread(const DecodeWorkerEnvironment& environment, bool viewer);

// The queues a thread looks at, in order: 0 now, 1 near, 2 background. The
// viewer thread looks at the now queue only. Returns how many were written.
int32_t DecodeQueueOrder(bool viewer, int32_t order[3]);

// The calling thread's decode-thread mark (set to 1 by the decode and film threads).
uint8_t* MarkDecodeThread();

// The size of the decode pool: logical processors minus 2, within 4..24.
int32_t DecodePoolSize(int32_t logicalProcessors);

// The input colour space of a decoded picture: the one its metadata names
// when the installed guess gives one, else the linear default for exr, hdr,
// hdri and kvbx files and the display default for others.
int32_t ClipInputSpaceOf(const DecodeResult& result, const std::string& path, const DecodeWorkerHooks& hooks,
                         const DecodePictureSettings& settings);

// A started decode pool with its viewer thread.
class DecodeThreads {
public:
    DecodeThreads() = default;
    ~DecodeThreads() { Stop(); }
    DecodeThreads(const DecodeThreads&) = delete;
    DecodeThreads& operator=(const DecodeThreads&) = delete;

    // Starts `workers` pool threads and the viewer thread; threads that
    // cannot start are logged and left out.
    void Start(const DecodeWorkerEnvironment& environment, int32_t workers);
    // Clears the environment's running flag, wakes every waiting thread and
    // joins them all.
    void Stop();
    std::size_t Count() const;  // the threads running

private:
    DecodeWorkerEnvironment environment_;
    std::unique_ptr<WorkerPool> pool_;
    std::unique_ptr<WorkerPool> viewer_;
};
