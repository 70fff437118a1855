#pragma once
// One running ffmpeg for one picture size: pictures go in as Matroska on its
// standard input, H.264 access units come back from its FLV output, each
// matched to the picture it came from. A key frame is forced by a jump of the
// time stamps ffmpeg sees.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/companion_children.h"
#include "platform/worker_pool.h"
#include "stream-companion/encoder_select.h"
#include "stream-companion/flv_reader.h"

struct EncodedAU {
    std::shared_ptr<const AccessUnit> unit;
    int64_t capture = 0;  // the picture's time stamp (ms), or the read time when unmatched
    bool matched = false;
};

class Encoder {
public:
    using Picture = std::vector<unsigned char>;
    ~Encoder();
    static std::unique_ptr<Encoder> Start(std::function<void(const EncodedAU&)> on_au, EncoderConfig config,
                                          std::string& error);

    // A free picture buffer, or none (counted as dropped) while both are busy.
    std::unique_ptr<Picture> Buffer();
    void Release(std::unique_ptr<Picture> buffer);
    void Submit(std::unique_ptr<Picture> buffer, int64_t capture_ms);
    void RequestKeyframe() { key_request_ = true; }
    bool KeyframePending() const { return key_request_; }
    // Ends the input, waits for the output and the process; kills it after `limit`.
    std::string Close(std::chrono::milliseconds limit);
    std::string Err();
    pid_t Pid() const { return child_.pid; }
    bool Done();

    std::atomic<uint64_t> dropped{0}, lost{0}, unmatched{0}, encoded{0};

private:
    struct Pending {
        std::unique_ptr<Picture> picture;
        int64_t capture = 0;
    };
    struct Submitted {
        int64_t ts = 0, capture = 0;
    };
    Encoder() = default;
    void WriteLoop();
    void ReadLoop();
    int64_t NextTimestamp(int64_t capture, bool forced);

    EncoderConfig config_;
    Child child_;
    std::function<void(const EncodedAU&)> on_au_;
    std::atomic<bool> key_request_{false};
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<Picture>> free_;
    std::deque<Pending> frames_;
    bool frames_closed_ = false;
    std::deque<Submitted> fifo_;
    bool have_t0_ = false;
    int64_t t0_ = 0, offset_ = 0, last_ts_ = -1;
    std::string writer_error_, reader_error_;
    bool reader_done_ = false;
    std::unique_ptr<WorkerPool> pipes_;  // loop 0 writes ffmpeg's input, loop 1 reads its output
};
