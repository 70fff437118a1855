/*
 * Reads single frames at full scale on a background thread and wakes the main loop when a read is
 * done. RegisterOriginalFrameRequest opens a request and gives it a number, SubmitOriginalFrameJob
 * leaves the job in a slot with room for one, and the worker loop takes it, decodes it and files
 * the result through Publish. MarkOriginalFrameShown then turns the request from reading to shown.
 * The request counter ties these steps together: a result whose number is no longer current is
 * dropped. Job hand-over and request state have a mutex each, and no function here holds both at
 * once.
 */
#include "media/decode/decode_workers/original_frame_reads.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/memory_budget.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/readers/picture_reader.h"
#include "platform/file_identity.h"
#include "platform/worker_pool.h"

namespace {

// Frames decoded forward after the seek before the read gives up.
constexpr int32_t kForwardFrameLimit = 256;

// What the submitting side and the worker loop share, guarded by `mutex`. `pending` holds at most
// one job, so a newer one replaces a job not yet taken. `running` is cleared by the loop itself
// under the lock just before it ends, which tells the next submit to queue a new loop.
struct JobHandOver {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<OriginalFrameJob> pending;
    bool running = false;
    bool stop_when_idle = false;
    bool stop_now = false;
    bool close_decoder = false;
    int32_t in_flight = 0;
    // While reads are wanted: the one thread reading, its loop one job that
    // ends once idle and asked to; a stop waits for it and the next read starts afresh.
    std::unique_ptr<WorkerPool> worker;
    OriginalFrameCounts counts;  // submitted, superseded, threads, opens, in flight
};

struct StateRecord {
    std::mutex mutex;
    OriginalFrameState state;
    int64_t failures = 0;
    int64_t stale_results = 0;
    int64_t cancellations = 0;
    std::chrono::steady_clock::time_point asked_at;
    double read_ms = -1.0;
    double shown_ms = -1.0;
};

JobHandOver& Jobs() {
    static JobHandOver jobs;
    return jobs;
}

StateRecord& Record() {
    static StateRecord record;
    return record;
}

// Back to idle with no request; the counter makes a job on its way stale.
void EndRequest(OriginalFrameState& state) {
    state.state = kOriginalIdle;
    state.request_key = {};
    state.received = false;
    state.original.reset();
    state.original_bytes = 0;
    ++state.request_counter;
}

// Makes each job stale at once, whatever its number; set by StopOriginalFrameReads and cleared
// only by the reset for tests.
std::atomic<bool> g_cancel_all{false};
std::atomic<int64_t> g_memory_in_use{0};

// The worker's movie decoder and the clip it holds open.
struct WorkerDecoder {
    FFmpegDecoder decoder;
    std::string open_path;
    int32_t gave_frame = -1;  // the last frame the decoder delivered for the job

    void Close() {
        decoder.Close();
        // An empty path marks the decoder as closed, so the next OpenMovie opens the file again
        // instead of taking it for the one already open.
        open_path.clear();
        g_memory_in_use.store(0);
    }
};

bool OpenMovie(WorkerDecoder& worker, const std::string& path) {
    // The decoder stays open between jobs, so stepping through one clip pays for opening it once.
    if (worker.open_path == path) return true;
    worker.Close();
    // A pipe or device named like a movie would hold the worker for good.
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) return false;
    worker.decoder.noAudio = true;
    if (!worker.decoder.Open(path, 0, 1.0f, false)) return false;
    // Recorded only after a successful open, so a clip that failed to open is tried afresh by the
    // next job.
    worker.open_path = path;
    // The worker loop lets go of this mutex before it reads a frame; calling this with it held
    // would deadlock.
    std::lock_guard lock(Jobs().mutex);
    ++Jobs().counts.decoder_opens;
    return true;
}

// Exactly width x height pixels of 3 (or 4 with alpha) bytes: the decoder's
// spare bytes at the end are not part of the picture.
void ReadMovieFrame(const OriginalFrameJob& job, WorkerDecoder& worker, FrameData& out) {
    // Each early return leaves `out` without pixels, which Publish takes as a failed read.
    // `gave_frame` starts at -1 so the log line does not name a frame from the job before.
    worker.gave_frame = -1;
    if (!OpenMovie(worker, job.path)) return;
    FFmpegDecoder& decoder = worker.decoder;
    const auto stale = [&job] { return IsOriginalJobStale(job.sequence); };
    if (!decoder.SeekToFrame(job.frame, stale, false)) return;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    bool found = false;
    // The seek may land before the wanted frame, so frames are decoded and thrown away until the
    // number matches. Wanting frame 100 after landing on 90 decodes 90 to 99, then keeps 100.
    // Staleness is checked before each decode, so a newer request ends a long run early.
    for (int32_t i = 0; i < kForwardFrameLimit && !stale(); ++i) {
        int32_t number = -1;
        if (!decoder.DecodeNextFrame(pixels, width, height, number)) {
            decoder.frameAfterLastRead = -1;
            break;
        }
        decoder.frameAfterLastRead = number + 1;
        worker.gave_frame = number;
        if (number == job.frame) {
            found = true;
            break;
        }
        // Already past the wanted frame, and decoding only moves forward, so it can no longer turn
        // up.
        if (number > job.frame) break;
    }
    if (!found || width <= 0 || height <= 0) {
        g_memory_in_use.store(0);
        return;
    }
    const bool alpha = decoder.hasAlpha;
    // Widened before multiplying so that large pictures do not overflow 32 bits. A 1920 x 1080
    // frame without alpha needs 6,220,800 bytes; a shorter buffer is rejected and a longer one is
    // cut to this size.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * (alpha ? 4 : 3);
    if (pixels.size() < bytes) return;
    pixels.resize(bytes);
    out.width = width;
    out.height = height;
    out.gl_type = kGlUnsignedByte;
    out.has_alpha = alpha;
    out.byte_size = static_cast<int64_t>(bytes);
    out.pixels = std::make_shared<std::vector<uint8_t>>(std::move(pixels));
    out.from_video = true;
    // The same 5 or 6 bytes per pixel that OriginalFrameBytesEstimate adds for a movie on top of
    // the picture's own 3 or 4.
    g_memory_in_use.store(static_cast<int64_t>(width) * height * (alpha ? 6 : 5));
}

void ReadPictureFrame(const OriginalFrameJob& job, FrameData& out) {
    std::vector<uint8_t> pixels;
    const DecodeResult result =
        DecodeImage(job.path, pixels, job.layer, 1.0f, job.bitDepth, job.withAlpha, false, nullptr);
    // The size is checked against what the reader reported, so a frame is never handed on with
    // fewer bytes than its byte_size says.
    if (!result.ok || result.width <= 0 || result.height <= 0 || result.byte_size <= 0 ||
        pixels.size() < static_cast<std::size_t>(result.byte_size))
        return;
    out.width = result.width;
    out.height = result.height;
    out.gl_type = result.gl_type;
    out.has_alpha = result.channels != 3;
    out.byte_size = result.byte_size;
    out.pixels = std::make_shared<std::vector<uint8_t>>(std::move(pixels));
}

// Files the result when it answers the open request; true when published.
bool Publish(const OriginalFrameJob& job, FrameDataPtr frame) {
    StateRecord& record = Record();
    std::lock_guard lock(record.mutex);
    OriginalFrameState& state = record.state;
    // A matching number is not enough: the request must also still be reading, so a result for a
    // request that was closed or is already shown is counted as stale.
    if (state.request_counter != job.sequence || state.state != kOriginalReading) {
        ++record.stale_results;
        return false;
    }
    if (frame->pixels) {
        // The frame is marked ready before it goes into the state under the lock, so whoever gets
        // it from CurrentOriginalFrame sees it finished.
        frame->filled = true;
        frame->state = kFrameStateReady;
        state.received = true;
        state.original_bytes = frame->byte_size;
        state.original = std::move(frame);
        return true;
    }
    // Asking again would fail again: remember it and close the request.
    ++record.failures;
    // Copied before EndRequest clears request_key; EndRequest leaves failed_key alone, and
    // RegisterOriginalFrameRequest refuses that key from then on.
    state.failed_key = state.request_key;
    EndRequest(state);
    return false;
}

void ReadOneOriginalFrame(const OriginalFrameJob& job, WorkerDecoder& worker) {
    const auto start = std::chrono::steady_clock::now();
    FrameDataPtr frame = MakeFrameData();
    frame->scale = 1.0f;
    worker.gave_frame = -1;
    if (job.isMovie) {
        ReadMovieFrame(job, worker, *frame);
    } else {
        ReadPictureFrame(job, *frame);
    }
    // While reads are being stopped the result is dropped without publishing, logging or waking
    // the main loop.
    if (g_cancel_all.load()) return;
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Taken before Publish, which may share the frame with other threads. A read without pixels is
    // logged as 0 x 0, which the log line reports as "could not read".
    const int32_t width = frame->pixels ? frame->width : 0;
    const int32_t height = frame->pixels ? frame->height : 0;
    const bool published = Publish(job, frame);
    WriteInfoLog(OriginalFrameLogLine(job, width, height, job.isMovie ? worker.gave_frame : -1, ms, published));
    RequestMainLoopWake(WakeReason::Playback);
}

// The loop owns the decoder, so opening, decoding and closing happen on this one thread. The mutex
// is held while flags and the slot are looked at, and released for reading and closing, so
// submitting or cancelling does not wait for a decode.
void OriginalFrameWorker() {
    WorkerDecoder worker;
    JobHandOver& jobs = Jobs();
    std::unique_lock lock(jobs.mutex);
    for (;;) {
        jobs.wake.wait(lock,
                       [&] { return jobs.stop_now || jobs.stop_when_idle || jobs.pending || jobs.close_decoder; });
        // Looked at before stopping and before the next job: a release asked for during a read
        // takes effect when that read ends, and a waiting job then opens its clip anew.
        if (jobs.close_decoder) {
            jobs.close_decoder = false;
            lock.unlock();
            worker.Close();
            lock.lock();
            continue;
        }
        // An idle stop lets a waiting job finish first, while `stop_now` ends the loop even with
        // one waiting.
        if (jobs.stop_now || (jobs.stop_when_idle && !jobs.pending)) {
            jobs.running = false;
            lock.unlock();
            worker.Close();
            return;
        }
        if (!jobs.pending || jobs.in_flight > 0) continue;
        // Moved out and the slot emptied under the lock, so a job submitted during this read waits
        // in the slot and does not count as superseded.
        const OriginalFrameJob job = std::move(*jobs.pending);
        jobs.pending.reset();
        jobs.counts.max_in_flight = std::max(jobs.counts.max_in_flight, ++jobs.in_flight);
        lock.unlock();
        ReadOneOriginalFrame(job, worker);
        lock.lock();
        jobs.in_flight = std::max(0, jobs.in_flight - 1);
    }
}

}  // namespace

// A failed movie read may come out as "[OriginalFrame] could not read a.mov frame 12 (the decoder
// gave frame 13) in 84 ms". The decoder's frame is named only for a movie that gave no picture and
// only when it delivered some frame.
std::string OriginalFrameLogLine(const OriginalFrameJob& job, int32_t width, int32_t height, int32_t decoder_gave,
                                 int64_t ms, bool published) {
    const bool picture = width > 0 && height > 0;
    std::string line = std::string("[OriginalFrame] ") + (picture ? "read " : "could not read ") + job.path +
                       " frame " + std::to_string(job.frame);
    if (picture) line += " at " + std::to_string(width) + "x" + std::to_string(height);
    if (!picture && job.isMovie && decoder_gave >= 0)
        line += " (the decoder gave frame " + std::to_string(decoder_gave) + ")";
    line += " in " + std::to_string(ms) + " ms";
    if (picture && !published) line += " (no longer wanted)";
    return line;
}

const char* OriginalFrameStateName(int32_t state) {
    static const char* const kNames[] = {"idle", "reading", "shown"};
    // The state is used as an index, so the names must keep the order of the state constants; a
    // value outside their range reads as "idle".
    return state >= kOriginalIdle && state <= kOriginalShown ? kNames[state] : "idle";
}

OriginalFrameState ReadOriginalFrameState() {
    std::lock_guard lock(Record().mutex);
    return Record().state;
}

// Gives -2 when no received frame is waiting to be shown, -1 when it is now shown but a time is
// unknown, and otherwise the milliseconds since the request: asked at 10.0 s and shown at 10.25 s
// gives 250.
int64_t MarkOriginalFrameShown(double now) {
    std::lock_guard lock(Record().mutex);
    OriginalFrameState& state = Record().state;
    if (state.state != kOriginalReading || !state.received || !state.original) return -2;
    state.state = kOriginalShown;
    state.arrival_time = now;
    state.shown_time = now;
    if (state.request_time < 0.0 || now < 0.0) return -1;
    return std::llround((now - state.request_time) * 1000.0);
}

void ForgetOriginalFrameFailure(const OriginalFrameKey& on_screen) {
    std::lock_guard lock(Record().mutex);
    OriginalFrameState& state = Record().state;
    // The failure is kept while the failed frame stays on screen, so it is not read over and over;
    // once another frame is on screen it is dropped, and coming back tries again.
    if (!state.failed_key.Empty() && !(state.failed_key == on_screen)) state.failed_key = {};
}

// Opens a request and drops the picture of the one before. The number returned has to travel as
// the job's `sequence`, since staleness and publishing are judged by it. 0 means this very frame
// failed before and no request was opened.
uint64_t RegisterOriginalFrameRequest(const std::string& path, int32_t frame, int32_t layer, double now) {
    std::lock_guard lock(Record().mutex);
    OriginalFrameState& state = Record().state;
    const OriginalFrameKey key{path, frame, layer};
    if (!state.failed_key.Empty() && state.failed_key == key) return 0;
    state.state = kOriginalReading;
    state.request_key = key;
    state.received = false;
    state.original.reset();
    state.original_bytes = 0;
    state.request_time = now;
    state.arrival_time = state.shown_time = -1.0;
    return ++state.request_counter;
}

void SubmitOriginalFrameJob(const OriginalFrameJob& job) {
    JobHandOver& jobs = Jobs();
    {
        std::lock_guard lock(jobs.mutex);
        if (jobs.pending) ++jobs.counts.superseded;
        jobs.pending = job;
        ++jobs.counts.submitted;
        // Takes back an idle stop that the loop has not acted on yet, so a loop still running
        // stays for this job.
        jobs.stop_when_idle = false;
        if (!jobs.running) {
            if (!jobs.worker)
                jobs.worker = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-orig-frame"});
            // A loop that has ended or is ending holds no lock now; the pool joins it.
            jobs.running = jobs.worker->Queue(OriginalFrameWorker);
            if (jobs.running) {
                ++jobs.counts.threads_started;
            } else {
                // Without a thread the job would sit in the slot and look like waiting work, so it
                // is taken out again.
                jobs.pending.reset();
                WriteWarningLog("[OriginalFrame] no thread to read the original frame on");
            }
        }
    }
    jobs.wake.notify_all();
}

// Called between decoded frames. It locks the state's mutex, so it must not be called with that
// mutex held.
bool IsOriginalJobStale(uint64_t sequence) {
    if (g_cancel_all.load()) return true;
    std::lock_guard lock(Record().mutex);
    return sequence != Record().state.request_counter;
}

OriginalFrameAnswer CurrentOriginalFrame() {
    std::lock_guard lock(Record().mutex);
    const OriginalFrameState& state = Record().state;
    // The fields are copied under one lock and so belong to the same request; the picture is
    // shared, not copied.
    return {state.state != kOriginalIdle, state.received, state.request_counter, state.original, state.original_bytes};
}

OriginalFrameCounts OriginalFrameCounters() {
    OriginalFrameCounts counts;
    {
        std::lock_guard lock(Jobs().mutex);
        counts = Jobs().counts;
        counts.alive = Jobs().running;
        counts.in_flight = Jobs().in_flight;
        counts.waiting = Jobs().pending.has_value();
    }
    // The second lock is taken after the first is released, so the two groups of counts may come
    // from slightly different moments.
    std::lock_guard lock(Record().mutex);
    counts.failures = Record().failures;
    counts.stale_results = Record().stale_results;
    counts.cancellations = Record().cancellations;
    return counts;
}

int64_t OriginalFrameMemoryInUse() { return g_memory_in_use.load(); }

// For 1920 x 1080, a movie without alpha is put at 8 bytes per pixel, 16,588,800 in total; a
// 16-bit picture comes to the same figure, as 4 channels of 2 bytes. Negative sizes count as 0.
int64_t OriginalFrameBytesEstimate(const OriginalFrameJob& job, int32_t width, int32_t height) {
    const int64_t pixels = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (job.isMovie) return pixels * (job.withAlpha ? 4 + 6 : 3 + 5);
    // A depth below 8, such as an unset 0, counts as 8 bits. Dividing last keeps odd depths exact:
    // 10 bits gives 5 bytes per pixel.
    return pixels * 4 * std::clamp(job.bitDepth, 8, 32) / 8;
}

bool OriginalFrameFitsBudget(int64_t bytes, uint64_t ceiling, const MemoryAccounts& accounts, uint64_t pressure_cap) {
    // A ceiling of 0 means no limit, and it skips the pressure cap as well.
    if (ceiling == 0 || bytes <= 0) return true;
    uint64_t held = 0;
    for (uint64_t post : accounts.posts) held += post;
    const auto wanted = static_cast<uint64_t>(bytes);
    // The ceiling applies to what is held plus the new read, the pressure cap to the new read
    // alone. With 700 held and a ceiling of 1000, 300 more still fits and 301 does not.
    return held + wanted <= ceiling && (pressure_cap == 0 || wanted <= pressure_cap);
}

void CancelOriginalFrame(bool stop_worker) {
    {
        StateRecord& record = Record();
        std::lock_guard lock(record.mutex);
        OriginalFrameState& state = record.state;
        if (state.state != kOriginalIdle || state.original) {
            // Only a request still open counts as a cancellation. EndRequest raises the counter,
            // so a decode under way sees itself stale at its next check.
            if (state.state != kOriginalIdle) ++record.cancellations;
            EndRequest(state);
            state.failed_key = {};
        }
    }
    if (!stop_worker) return;
    JobHandOver& jobs = Jobs();
    {
        std::lock_guard lock(jobs.mutex);
        // With no loop running, or one already asked to end, there is nothing to tell.
        if (!jobs.running || jobs.stop_when_idle) return;
        jobs.stop_when_idle = true;
    }
    jobs.wake.notify_all();
}

namespace {
std::atomic<uint64_t> g_decoder_releases{0};
}  // namespace

void ReleaseOriginalFrameDecoder(const char* reason) {
    {
        std::lock_guard lock(Jobs().mutex);
        // Requests to release made while one is still waiting for the worker fold into it and are
        // neither counted nor logged.
        if (Jobs().close_decoder) return;
        Jobs().close_decoder = true;
    }
    Jobs().wake.notify_all();
    g_decoder_releases.fetch_add(1);
    const int64_t held = std::max<int64_t>(OriginalFrameMemoryInUse(), 0);
    WriteInfoLog(std::string("[OriginalFrame] the film decoder goes: ") + reason + " (" +
                 std::to_string(held / 1048576) + " MB)");
}

uint64_t OriginalFrameDecoderReleases() { return g_decoder_releases.load(); }

void StopOriginalFrameReads() {
    // Set before the loop is told to stop, so a movie read in progress gives up at its next
    // staleness check and the join below is not held up by the rest of its decoding.
    g_cancel_all.store(true);
    JobHandOver& jobs = Jobs();
    std::unique_ptr<WorkerPool> worker;
    {
        std::lock_guard lock(jobs.mutex);
        jobs.stop_now = true;
        jobs.pending.reset();
        // Moved out under the lock but joined after it is released: the loop needs this mutex to
        // see `stop_now` and finish, so joining while holding it would deadlock.
        worker = std::move(jobs.worker);
    }
    jobs.wake.notify_all();
    JoinAndRelease(worker);  // a job queued and not yet taken still runs
}

namespace detail {

void ResetOriginalFrameReadsForTest() {
    StopOriginalFrameReads();
    {
        std::lock_guard lock(Jobs().mutex);
        Jobs().stop_now = false;
        Jobs().running = false;
        Jobs().in_flight = 0;
        Jobs().counts = {};
        Jobs().close_decoder = false;
    }
    {
        StateRecord& record = Record();
        std::lock_guard lock(record.mutex);
        const uint64_t counter = record.state.request_counter;
        record.state = {};
        // The counter goes on instead of restarting, so a job number handed out before the reset
        // cannot match a request made after it.
        record.state.request_counter = counter + 1;
        record.failures = record.stale_results = record.cancellations = 0;
    }
    // Cleared last, once the old worker is joined and both records are fresh.
    g_cancel_all.store(false);
}

}  // namespace detail
