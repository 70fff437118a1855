#pragma once
// The guests' voices and the host's microphone, without the player touching
// audio: each guest's Opus track is played by an ffplay child (or recorded
// to a WAV file by ffmpeg in tests) fed an Ogg Opus stream through a pipe;
// the host's microphone is captured by an ffmpeg child that writes one Opus
// packet per Ogg page, which are handed to the media-room publisher.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/companion_children.h"
#include "platform/worker_pool.h"
#include "stream-companion/options.h"

// At most this many voices play at once; further tracks are refused.
inline constexpr size_t kMostGuestVoices = 16;

// Whether a remote track is a guest's microphone to be heard: audio of
// source 2, unless its participant publishes (another companion seat).
bool WantGuestVoice(const std::string& kind, int source, const std::string& metadata);

// ffplay at `ffplay_path`, else beside ffmpeg, else in the PATH.
bool FindFfplay(const std::string& ffplay_path, const std::string& ffmpeg_path, std::string& program,
                std::string& error);

// Samples at 48 kHz of one Opus packet, from its table-of-contents byte
// (and the frame count byte of code 3); 0 for an empty or malformed packet.
int64_t OpusPacketSamples(const std::string& packet);

// The payload of one RTP packet (after its CSRC list and header extension,
// without padding); false for a packet that is not RTP version 2 or is cut.
bool RtpPayload(const std::string& rtp, std::string& payload);

// Writes an Ogg Opus stream (identification and comment headers, then one
// page per packet) to a file descriptor it does not own.
class OggOpusWriter {
public:
    OggOpusWriter(int fd, int channels);
    ~OggOpusWriter();
    OggOpusWriter(const OggOpusWriter&) = delete;
    OggOpusWriter& operator=(const OggOpusWriter&) = delete;

    bool WriteHeaders(std::string& error);
    bool WritePacket(const std::string& opus, std::string& error);

private:
    bool FlushPages(std::string& error);
    struct State;
    std::unique_ptr<State> state_;
    int fd_;
    int channels_;
};

// One voice output.
class VoiceSink {
public:
    virtual ~VoiceSink() = default;
    // One Opus packet of the guest's track.
    virtual bool WriteOpus(const std::string& packet, std::string& error) = 0;
    // Ends the output; later calls do nothing and succeed.
    virtual bool Close(std::string& error) = 0;
};

// A child fed an Ogg Opus stream on its standard input.
class PipeSink : public VoiceSink {
public:
    ~PipeSink() override;
    bool WriteOpus(const std::string& packet, std::string& error) override;
    // Closes the pipe and waits up to `limit` for the child, then kills it.
    bool Close(std::string& error) override;
    pid_t Pid() const { return pid_; }

    static std::unique_ptr<PipeSink> Start(const std::vector<std::string>& argv, std::string& error);
    std::chrono::milliseconds close_limit{3000};

private:
    PipeSink() = default;
    void Kill();
    bool WaitDone(std::chrono::milliseconds limit);

    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    std::unique_ptr<OggOpusWriter> ogg_;
    std::unique_ptr<WorkerPool> waiter_;  // reaps the player when it ends
    std::mutex write_mu_;                 // the pipe's write end and closed_
    std::mutex mu_;                       // done_
    std::condition_variable cv_;
    bool done_ = false;
    bool closed_ = false;
};

using VoiceSinkFactory = std::function<std::unique_ptr<VoiceSink>(const std::string& track, std::string& error)>;

// The factory for a "--guest-voice" choice; an empty factory for "off".
bool MakeVoiceSinkFactory(const VoiceOut& out, const std::string& ffmpeg_path, const std::string& ffplay_path,
                          VoiceSinkFactory& factory, std::string& error);
// ffmpeg's arguments (after the program) recording one voice to `wav_path`.
std::vector<std::string> WavRecorderArgs(const std::string& wav_path);
// ffplay's arguments (after the program) playing one voice.
std::vector<std::string> VoicePlayerArgs();
// "voice-NN-<track>.wav" with every byte outside [A-Za-z0-9_-] made "_".
std::string VoiceFileName(int number, const std::string& track);

// The voices of one run: one output per guest track.
class GuestVoice {
public:
    // The next Opus packet of a track; false when the track ended.
    using ReadPacket = std::function<bool(std::string& packet)>;

    explicit GuestVoice(VoiceSinkFactory factory) : factory_(std::move(factory)) {}

    // Plays `track` of participant `who` until `read` fails or the output
    // refuses 51 packets in a row; returns when the voice has ended. A track
    // already playing, or one past the cap, is not played.
    void Play(const std::string& track, const std::string& who, const ReadPacket& read);
    size_t Active() const;
    // Stops every voice; their Play calls then end by themselves.
    void CloseAll();

    std::atomic<int64_t> tracks{0};
    std::atomic<int64_t> packets{0};

private:
    VoiceSinkFactory factory_;
    mutable std::mutex mu_;
    std::map<std::string, std::shared_ptr<VoiceSink>> active_;
    bool refusal_logged_ = false;
};

// The duration of each microphone packet from its page's granule position.
class MicPacketClock {
public:
    std::chrono::milliseconds Next(int64_t granule);

private:
    bool first_ = true;
    int64_t previous_ = 0;
};

// ffmpeg's arguments (after the program) capturing the microphone.
std::vector<std::string> HostMicArgs(const std::string& format, const std::string& input);

// The host's microphone captured as Opus by an ffmpeg child.
class HostMic {
public:
    // One Opus packet and its duration, called on the reading thread.
    using WriteVoice = std::function<void(const std::string& packet, std::chrono::milliseconds duration)>;

    static std::unique_ptr<HostMic> Start(const std::string& ffmpeg_path, const std::string& format,
                                          const std::string& input, WriteVoice write, std::string& error);
    ~HostMic();

    // Waits until reading has ended and ffmpeg was reaped; false on time-out.
    bool WaitDone(std::chrono::milliseconds limit);
    // The error that ended reading, empty for a normal end; valid once done.
    std::string Err();
    pid_t Pid() const { return child_.pid; }
    // Kills ffmpeg and waits until done.
    void Close();

    std::atomic<int64_t> packets{0};

private:
    HostMic() = default;
    void Read(WriteVoice write);

    Child child_;
    std::unique_ptr<WorkerPool> reader_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool done_ = false;
    bool reaping_ = false;  // the reader ends and reaps ffmpeg itself
    std::string err_;
};
