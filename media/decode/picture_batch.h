#pragma once
// Pictures of a codec that decodes each picture alone and has no threads of
// its own (Motion JPEG in this FFmpeg) decoded several at once: each on a
// codec context of its own made from the stream's parameters like the
// decoder's, on the process's parallel threads, and handed out in the order
// of their packets. Every context runs FFmpeg's own decoder on whole pictures,
// so each picture's samples are those one context would give. The decoding
// runs on a worker of its own, so that the caller converts and hands out one
// batch while the next decodes.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
class WorkerPool;

// Pictures a batch takes for pictures of `pictureBytes` each: at most 4, at
// most one a processor, and the pictures of two batches (one waiting, one
// decoding) within 192 MB; below 2 the clip is not batched.
int32_t PicturesPerBatch(int64_t pictureBytes, int32_t processors);

class PictureBatch {
public:
    PictureBatch();
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Makes `count` (2 or more) contexts; false, and closed, when any cannot
    // open. A codec with slice threads gives each context `threadsEach`, so
    // that a batch smaller than the processors still keeps them all busy
    // (slices are decoded apart, so the picture's samples stay the same).
    bool Open(const AVCodecParameters& parameters, int32_t count, int32_t threadsEach = 1);
    // Waits for a decode under way, then frees everything.
    void Close();
    bool IsOpen() const { return !slots_.empty(); }
    // How many packets one batch takes at most.
    int32_t Capacity() const { return static_cast<int32_t>(slots_.size()); }

    // Takes the packets' data (they are left empty) and starts decoding them
    // at once; a batch started before must have been collected.
    void Start(const std::vector<AVPacket*>& packets);
    // A batch was started and its pictures are not collected yet.
    bool Started() const { return started_ > 0; }
    // Waits for the decode under way and lines its pictures up behind those
    // still waiting, in the packets' order. A packet whose picture fails to
    // decode gives none, as in the decoder's own loop. False when a context
    // ran out of memory (nothing then waits).
    bool Collect();
    bool HasPicture() const { return next_ < waiting_.size(); }
    // Moves the next waiting picture into `into` (unreferenced first), with the
    // decode time stamp of its packet.
    bool TakePicture(AVFrame* into, int64_t& packetDts);
    // Waits for a decode under way and forgets every picture (after a seek).
    void Drop();

private:
    struct Slot {
        AVCodecContext* context = nullptr;
        AVPacket* packet = nullptr;
        AVFrame* picture = nullptr;
        int64_t packetDts = 0;
        int result = 0;
    };
    struct Waiting {
        AVFrame* picture = nullptr;
        int64_t packetDts = 0;
    };
    void DecodeStarted();
    void Wait();

    std::vector<Slot> slots_;
    std::size_t started_ = 0;  // slots of the batch started and not collected
    std::unique_ptr<WorkerPool> worker_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool decoding_ = false;
    std::vector<Waiting> waiting_;
    std::size_t next_ = 0;
};
