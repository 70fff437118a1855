#pragma once
// Pictures of a codec that decodes each picture alone and has no threads of
// its own (Motion JPEG in this FFmpeg) decoded several at once: each on a
// codec context of its own made from the stream's parameters like the
// decoder's, on the process's parallel threads, and handed out in the order
// of their packets. Every context runs FFmpeg's own decoder on whole pictures,
// so each picture's samples are those one context would give.
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

class PictureBatch {
public:
    PictureBatch() = default;
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Makes `count` (2 or more) contexts; false, and closed, when any cannot open.
    bool Open(const AVCodecParameters& parameters, int32_t count);
    void Close();
    bool IsOpen() const { return !contexts_.empty(); }
    // How many packets one Decode takes at most.
    int32_t Capacity() const { return static_cast<int32_t>(contexts_.size()); }

    // Takes the packets' data (they are left empty) and decodes them at once;
    // the pictures that decode wait in the packets' order. A packet whose
    // picture fails to decode gives none, as in the decoder's own loop. False
    // when a context ran out of memory (nothing then waits).
    bool Decode(const std::vector<AVPacket*>& packets);
    bool HasPicture() const { return next_ < waiting_.size(); }
    // Moves the next waiting picture into `into` (unreferenced first), with the
    // decode time stamp of its packet.
    bool TakePicture(AVFrame* into, int64_t& packetDts);
    // Forgets the waiting pictures (after a seek).
    void Drop();

private:
    struct Slot {
        AVCodecContext* context = nullptr;
        AVPacket* packet = nullptr;
        AVFrame* picture = nullptr;
        int64_t packetDts = 0;
        int result = 0;
    };
    std::vector<Slot> contexts_;
    std::vector<Slot*> waiting_;
    std::size_t next_ = 0;
};
