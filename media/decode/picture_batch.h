#pragma once
// Pictures of a codec that decodes each picture alone (Motion JPEG, which has
// no threads in this FFmpeg, and ProRes, kept off frame threads) decoded
// several at once: each on a codec context of its own made from the stream's
// parameters like the decoder's, on a thread of its own, and handed out in
// the order of their packets. Every context runs FFmpeg's own decoder on
// whole pictures, so each picture's samples are those one context would give.
// The contexts form a rolling window: a context whose picture is taken gets
// the next packet at once, so the others never wait for the slowest picture
// of a group, and the caller converts one picture while the rest decode.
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

// Pictures decoding at once for pictures of `pictureBytes` each: one a
// processor at most (so that a picture decodes on one or two threads, as
// with FFmpeg's frame threads), and two pictures a context (one decoding,
// one given out) within kPicturesInFlightBytes; below 2 the clip is not batched.
int32_t PicturesPerBatch(int64_t pictureBytes, int32_t processors);

class PictureBatch {
public:
    // What TakePicture found.
    enum class Taken { kPicture, kNone, kOutOfMemory };

    PictureBatch();
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Makes `count` (2 or more) contexts; false, and closed, when any cannot
    // open. A codec with slice threads gives each context `threadsEach`, so
    // that fewer pictures than processors still keep them all busy (slices
    // are decoded apart, so the picture's samples stay the same).
    bool Open(const AVCodecParameters& parameters, int32_t count, int32_t threadsEach = 1);
    // Waits for the decodes under way, then frees everything.
    void Close();
    bool IsOpen() const { return !slots_.empty(); }
    // A context is free for the next packet.
    bool HasRoom() const { return fed_ < slots_.size(); }
    // Pictures fed and not yet taken.
    bool Busy() const { return fed_ > 0; }

    // Takes the packet's data (it is left empty) and starts decoding it at
    // once on a free context; needs HasRoom.
    void Feed(AVPacket* packet);
    // Waits for the oldest picture fed and moves it into `into` (unreferenced
    // first), with the decode time stamp of its packet. A packet whose
    // picture fails to decode gives none, as in the decoder's own loop: the
    // next one is taken. kNone when no picture is left; kOutOfMemory when a
    // context ran out of memory (nothing then waits).
    Taken TakePicture(AVFrame* into, int64_t& packetDts);
    // Waits for the decodes under way and forgets every picture (after a seek).
    void Drop();

private:
    struct Slot {
        AVCodecContext* context = nullptr;
        AVPacket* packet = nullptr;
        AVFrame* picture = nullptr;
        int64_t packetDts = 0;
        int result = 0;
        bool decoding = false;  // guarded by mutex_
    };
    void Decode(Slot& slot);
    void WaitFor(const Slot& slot);

    std::vector<Slot> slots_;
    // The slots fed form a ring from the oldest: a picture is taken from its
    // front and the next packet goes behind its back.
    std::size_t oldest_ = 0;
    std::size_t fed_ = 0;
    std::unique_ptr<WorkerPool> workers_;
    std::mutex mutex_;
    std::condition_variable finished_;
};
