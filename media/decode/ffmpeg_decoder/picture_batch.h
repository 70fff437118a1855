#pragma once
// Pictures of a codec that decodes each picture alone (Motion JPEG, which has
// no threads in this FFmpeg, and ProRes, kept off frame threads) decoded
// several at once: each on whichever of a few codec contexts made from the
// stream's parameters is free, on a thread of its own, and handed out in the
// order of their packets. Every context runs FFmpeg's own decoder on whole
// pictures, so each picture's samples are those one context would give.
// The packets fed form a rolling window longer than the contexts: a context
// that finishes its picture starts on the next packet waiting at once, while
// older pictures still decode or wait to be taken, so that no context idles
// behind a slower neighbour (on a busy machine the threads run unevenly), and
// the caller converts one picture while the rest decode.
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

// How a batch decodes pictures of `pictureBytes` each.
struct BatchLayout {
    // Pictures fed and not yet taken at most: within kPicturesInFlightBytes
    // with the one the caller holds, and never more than two a processor.
    int32_t pictures = 0;
    // Pictures decoding at once: one a processor at most (so that a picture
    // decodes on one or two threads, as with FFmpeg's frame threads), and no
    // more than the pictures. Below 2 the clip is not batched.
    int32_t contexts = 0;
};
BatchLayout BatchLayoutFor(int64_t pictureBytes, int32_t processors);

class PictureBatch {
public:
    // What TakePicture found.
    enum class Taken { kPicture, kNone, kOutOfMemory };

    PictureBatch();
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Makes the layout's contexts (2 or more); false, and closed, when any
    // cannot open. A codec with slice threads shares `threads` among the
    // contexts (at least one each), so that fewer contexts than processors
    // still keep them all busy (slices are decoded apart, so the picture's
    // samples stay the same).
    bool Open(const AVCodecParameters& parameters, const BatchLayout& layout, int32_t threads = 1);
    // Waits for the decodes under way, then frees everything.
    void Close();
    bool IsOpen() const { return !contexts_.empty(); }
    // The window has room for the next packet.
    bool HasRoom() const { return fed_ < pictures_.size(); }
    // Pictures fed and not yet taken.
    bool Busy() const { return fed_ > 0; }

    // Takes the packet's data (it is left empty) and decodes it on the first
    // context free; needs HasRoom.
    void Feed(AVPacket* packet);
    // Waits for the oldest picture fed and moves it into `into` (unreferenced
    // first), with the decode time stamp of its packet. A packet whose
    // picture fails to decode gives none, as in the decoder's own loop: the
    // next one is taken. kNone when no picture is left; kOutOfMemory when a
    // context ran out of memory (nothing then waits).
    Taken TakePicture(AVFrame* into, int64_t& packetDts);
    // Forgets every picture (after a seek): the packets not yet started are
    // left undecoded, the decodes under way waited for.
    void Drop();

private:
    enum class State { kWaiting, kDecoding, kLeft, kDone };  // kLeft: dropped before it started
    struct Picture {
        AVPacket* packet = nullptr;
        AVFrame* picture = nullptr;
        int64_t packetDts = 0;
        int result = 0;
        State state = State::kDone;  // guarded by mutex_
    };
    void Decode(Picture& picture);
    void WaitFor(const Picture& picture);

    std::vector<AVCodecContext*> contexts_;
    std::vector<AVCodecContext*> freeContexts_;  // guarded by mutex_
    std::vector<Picture> pictures_;
    // The pictures fed form a ring from the oldest: a picture is taken from
    // its front and the next packet goes behind its back.
    std::size_t oldest_ = 0;
    std::size_t fed_ = 0;
    std::unique_ptr<WorkerPool> workers_;
    std::mutex mutex_;
    std::condition_variable finished_;  // a picture is done, a context free
};
