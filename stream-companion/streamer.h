#pragma once
// The heart of stream mode: keeps one encoder for the current picture size,
// moves every picture from the player's section through the watermark into
// the encoder, hands the access units to the room (directly or paced), keeps
// the wanted-guests count in the header and decides on key frames, encoder
// restarts, re-attaching and the exit code.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/steady_now.h"
#include "stream-companion/encoder_process.h"
#include "stream-companion/options.h"
#include "stream-companion/pacer.h"
#include "stream-companion/shm_reader.h"
#include "stream-companion/watermark.h"

class FrameLog;

// Where the access units go: the media room's publisher.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // Fetches a new token, joins the room and publishes the tracks; false with the reason.
    virtual bool Connect(const std::atomic<bool>& stop, std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool WriteAU(const EncodedAU& au, std::string& error) = 0;
    // The guests who watch: other participants whose role is not publisher.
    virtual uint32_t Subscribers() = 0;
    // One-slot notices, taken without waiting: the guests may have changed,
    // the room connection was lost.
    virtual bool TakeChanged() = 0;
    virtual bool TakeDisconnected() = 0;
    // Where the picture lies in the frame, given for every picture read.
    virtual void SetPictureRect(const float rect[4], int64_t width, int64_t height) = 0;
};

// A result of attaching: a negative code goes on, 0 or more ends the loop.
struct AttachResult {
    int code = -1;
    std::string error;
};

struct StreamerStats {
    std::atomic<uint64_t> read{0}, repeated{0}, torn{0}, dropped{0}, keyframes{0}, restarts{0};
};

class Streamer {
public:
    using StartEncoderFn = std::function<std::unique_ptr<Encoder>(
        int64_t width, int64_t height, std::function<void(const EncodedAU&)> on_au, std::string& error)>;
    Streamer(ShmReader& reader, const CompanionOptions& options);
    ~Streamer();

    AttachResult Attach(const std::atomic<bool>& stop, ShmGeometry& geometry);
    void RequestKeyframe(const std::string& reason);
    int Loop(const std::atomic<bool>& stop, ShmGeometry geometry);

    void SetSink(StreamSink* sink) { sink_ = sink; }
    void SetFrameLog(FrameLog* log) { flog_ = log; }
    // Tests replace how an encoder starts and how the player's life is read.
    void SetStartEncoder(StartEncoderFn fn) { start_encoder_ = std::move(fn); }
    void SetPlayerAlive(std::function<bool()> fn) { player_alive_ = std::move(fn); }
    // The clock of the key-frame spacing and of the frame-jump gate.
    void SetClock(SteadyNow now) { now_ = std::move(now); }
    void SetAttachPauses(std::chrono::milliseconds first, std::chrono::milliseconds max) {
        attach_first_ = first;
        attach_max_ = max;
    }
    std::chrono::nanoseconds IdleEvery() const;
    const StreamerStats& Stats() const { return stats_; }

private:
    std::string StartEncoderFor(const ShmGeometry& g);
    AttachResult GeometryChanged(const std::atomic<bool>& stop, ShmGeometry& g);
    AttachResult Reattach(const std::atomic<bool>& stop, ShmGeometry& g);
    void CloseEncoder(std::chrono::milliseconds limit, const char* prefix);
    void OnAu(const EncodedAU& au);
    void SendAu(const EncodedAU& au, PaceTime out);
    void StoreSubscribers();
    std::string PaceStats() const;
    void Shutdown();

    CompanionOptions o_;
    ShmReader& reader_;
    StreamSink* sink_ = nullptr;
    Watermarker wm_;
    StartEncoderFn start_encoder_;
    std::function<bool()> player_alive_;
    FrameLog* flog_ = nullptr;
    MediaClock clock_;
    std::unique_ptr<Pacer> pace_;
    // Only the loop replaces the encoder; other threads read it under enc_mu_.
    mutable std::mutex enc_mu_;
    std::shared_ptr<Encoder> enc_;
    int64_t enc_width_ = 0, enc_height_ = 0;          // the running encoder's size
    int64_t current_width_ = 0, current_height_ = 0;  // the attached geometry's size
    std::mutex key_mu_;
    std::chrono::steady_clock::time_point last_key_{};
    SteadyNow now_ = RealSteadyNow;
    bool any_key_ = false;
    std::chrono::milliseconds attach_first_{100}, attach_max_{2000};
    StreamerStats stats_;
};
