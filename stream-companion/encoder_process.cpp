/*
 * Feeds pictures to one ffmpeg process and reads the encoded units back, on one thread each. A
 * buffer goes from Buffer to the caller, through Submit into frames_, is written by WriteLoop and
 * returns to free_. NextTimestamp notes the stamp of each written picture in fifo_, where ReadLoop
 * looks up the capture time before it calls on_au_. mu_ guards the queues, the closed and done
 * flags and the error texts. Close ends the input before it waits, since ffmpeg finishes only when
 * its input does.
 */
#include "stream-companion/encoder_process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "stream-companion/companion_log.h"
#include "stream-companion/mkv_writer.h"

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<Encoder> Encoder::Start(std::function<void(const EncodedAU&)> on_au, EncoderConfig config,
                                        std::string& error) {
    // The 4:2:0 formats used for encoding hold one chroma sample per 2x2 pixels, so an odd size
    // such as 641x360 is refused.
    if (config.width <= 0 || config.height <= 0 || config.width % 2 || config.height % 2) {
        error = "encoder geometry " + std::to_string(config.width) + "x" + std::to_string(config.height);
        return nullptr;
    }
    // The default has to be stored in config: EncodeArgs puts gop_s into ffmpeg's key-frame rule
    // and NextTimestamp sizes its jump by it, so both must see the same number.
    if (config.gop_s <= 0) config.gop_s = 2;
    std::string program, level;
    if (!FindFfmpeg(config.ffmpeg_path, program, error) ||
        !H264Level(config.width, config.height, config.fps, level, error))
        return nullptr;
    std::unique_ptr<Encoder> encoder(new Encoder());
    std::vector<std::string> argv = {program};
    const std::vector<std::string> args = FfmpegArgs(level, config);
    argv.insert(argv.end(), args.begin(), args.end());
    if (!StartChild(argv, ChildEnvironment(), {true, true, false}, encoder->child_, error)) {
        error = "start ffmpeg: " + error;
        return nullptr;
    }
    // config_, on_au_ and the buffers must be in place before StartLoops, because the two threads
    // use them from their first step.
    encoder->config_ = config;
    encoder->on_au_ = std::move(on_au);
    // Two buffers of four bytes per pixel let one be written to ffmpeg while the next is filled;
    // 1920x1080 takes 8294400 bytes each.
    for (int i = 0; i < 2; ++i)
        encoder->free_.push_back(std::make_unique<Picture>(static_cast<size_t>(config.width * config.height * 4)));
    encoder->pipes_ = WorkerPool::StartLoops({.thread_name = "qj-enc-pipe", .workers = 2},
                                             [e = encoder.get()](const std::atomic<bool>&, size_t loop) {
                                                 if (loop == 0) e->WriteLoop();
                                                 else
                                                     e->ReadLoop();
                                             });
    if (!encoder->pipes_) {
        error = "start ffmpeg: no thread could start for its pipes";
        // A negative pid signals the child's whole process group. pipes_ is null on this path, so
        // the destructor does not call Close and the child must be ended and reaped here.
        kill(-encoder->child_.pid, SIGKILL);
        WaitChild(encoder->child_);
        return nullptr;
    }
    char gop[32];
    std::snprintf(gop, sizeof gop, "%gs", config.gop_s);
    CompanionLog("ffmpeg started: pid " + std::to_string(encoder->child_.pid) + ", " + std::to_string(config.width) +
                 "x" + std::to_string(config.height) + ", " + FfmpegEncoderName(config.encoder) + " baseline level " +
                 level + ", key frame every " + gop);
    return encoder;
}

Encoder::~Encoder() {
    if (pipes_) Close(std::chrono::seconds(2));
}

std::unique_ptr<Encoder::Picture> Encoder::Buffer() {
    std::lock_guard lock(mu_);
    // Returns at once instead of waiting, so a slow ffmpeg costs pictures and not a growing delay.
    if (free_.empty()) {
        ++dropped;
        return nullptr;
    }
    auto buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
}

void Encoder::Release(std::unique_ptr<Picture> buffer) {
    std::lock_guard lock(mu_);
    if (free_.size() < 2) free_.push_back(std::move(buffer));
}

void Encoder::Submit(std::unique_ptr<Picture> buffer, int64_t capture_ms) {
    {
        std::lock_guard lock(mu_);
        // A picture that comes after Close is not queued, as the writer may have left. Its buffer
        // goes back by hand, because Release would lock mu_ a second time and std::mutex is not
        // recursive.
        if (frames_closed_) {
            if (free_.size() < 2) free_.push_back(std::move(buffer));
            return;
        }
        frames_.push_back({std::move(buffer), capture_ms});
    }
    cv_.notify_all();
}

// Maps capture times to strictly rising stamps from 0. With gop_s 2, captures 1000 and 1033 give 0
// and 33; a forced 1066 adds 2500 to offset_ and gives 2566, more than 2 s after any earlier key
// frame. The offset stays, so 1100 gives 2600. The first picture needs no jump, being a key frame
// already.
int64_t Encoder::NextTimestamp(int64_t capture, bool forced) {
    std::lock_guard lock(mu_);
    if (!have_t0_) {
        have_t0_ = true;
        t0_ = capture;
    }
    // A jump past the key-frame interval makes ffmpeg's own rule force this picture.
    if (forced && last_ts_ >= 0) offset_ += static_cast<int64_t>(config_.gop_s * 1000) + 500;
    int64_t ts = capture - t0_ + offset_;
    // A repeated or backward capture time still gets its own stamp: 1033 twice gives 33 and 34.
    // ReadLoop matches by equality, so two entries may not share one.
    if (ts <= last_ts_) ts = last_ts_ + 1;
    last_ts_ = ts;
    // Noted before the picture is written, so a unit cannot come back ahead of its entry.
    fifo_.push_back({ts, capture});
    return ts;
}

void Encoder::WriteLoop() {
    FdSink sink(child_.stdin_fd);
    MkvWriter writer(sink, static_cast<int>(config_.width), static_cast<int>(config_.height),
                     config_.fps > 0 ? config_.fps : 24);
    bool failed = false;
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return frames_closed_ || !frames_.empty(); });
            // Closing also ends the wait, but the loop leaves only once the queue is empty, so
            // pictures submitted before Close are still written.
            if (frames_.empty()) break;
            pending = std::move(frames_.front());
            frames_.pop_front();
        }
        if (!failed) {
            // exchange takes and clears the request in one step; one that arrives later stays for
            // the next picture.
            const bool forced = key_request_.exchange(false);
            const int64_t ts = NextTimestamp(pending.capture, forced);
            std::string error;
            if (!writer.WriteFrame(pending.picture->data(), pending.picture->size(), ts, error)) {
                std::lock_guard lock(mu_);
                writer_error_ = "write to ffmpeg: " + error;
                // The loop keeps running after a failed write, only to hand the buffers back until
                // Close.
                failed = true;
            }
        }
        Release(std::move(pending.picture));
    }
    close(child_.stdin_fd);  // ffmpeg sees the end of its input and finishes
    child_.stdin_fd = -1;
}

void Encoder::ReadLoop() {
    FdSource source(child_.stdout_fd);
    FlvReader reader(source);
    bool warned = false;
    for (;;) {
        auto unit = std::make_shared<AccessUnit>();
        std::string error;
        const FlvStatus status = reader.Next(*unit, error);
        if (status != FlvStatus::unit) {
            std::lock_guard lock(mu_);
            if (status == FlvStatus::error) reader_error_ = "read from ffmpeg: " + error;
            break;
        }
        EncodedAU au;
        au.unit = unit;
        {
            std::lock_guard lock(mu_);
            // Units come in stamp order, so older entries will get none any more. With 0, 33 and
            // 66 waiting, a unit at 66 raises lost by two and matches the third.
            while (!fifo_.empty() && fifo_.front().ts < unit->timestamp_ms) {
                fifo_.pop_front();
                ++lost;
            }
            if (!fifo_.empty() && fifo_.front().ts == unit->timestamp_ms) {
                au.capture = fifo_.front().capture;
                au.matched = true;
                fifo_.pop_front();
            }
        }
        if (!au.matched) {
            ++unmatched;
            au.capture = NowMs();
            if (!warned)
                CompanionLog("warning: picture at " + std::to_string(unit->timestamp_ms) +
                             " ms matches no submitted frame");
            warned = true;
        }
        ++encoded;
        // Called without mu_, so the callback can use Buffer or Submit; it holds up reading until
        // it returns.
        on_au_(au);
    }
    close(child_.stdout_fd);
    child_.stdout_fd = -1;
    std::lock_guard lock(mu_);
    reader_done_ = true;
}

bool Encoder::Done() {
    std::lock_guard lock(mu_);
    return reader_done_;
}

std::string Encoder::Err() {
    std::lock_guard lock(mu_);
    return !writer_error_.empty() ? writer_error_ : reader_error_;
}

std::string Encoder::Close(std::chrono::milliseconds limit) {
    {
        std::lock_guard lock(mu_);
        frames_closed_ = true;
    }
    cv_.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    // The output ends when ffmpeg has flushed; a hung ffmpeg is killed at the deadline.
    while (!Done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!Done()) {
        CompanionLog("ffmpeg pid " + std::to_string(child_.pid) + " did not exit within " +
                     std::to_string(limit.count()) + "ms, killing it");
        kill(-child_.pid, SIGKILL);
        killed = true;
    }
    // The loops use and close the descriptors in child_, so they are joined before WaitChild gets
    // it.
    JoinAndRelease(pipes_);
    const pid_t pid = child_.pid;
    const int code = WaitChild(child_);
    // A kill is reported ahead of a bad exit status, and that ahead of a pipe error; the text is
    // empty when none applies.
    if (killed) return "ffmpeg pid " + std::to_string(pid) + " killed after " + std::to_string(limit.count()) + "ms";
    if (code != 0) return "ffmpeg pid " + std::to_string(pid) + ": exit status " + std::to_string(code);
    return Err();
}
