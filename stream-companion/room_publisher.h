#pragma once
// The companion's connection to the media room: a publisher token from the
// relay, the room's own JSON signalling over a WebSocket (see
// ROOM_PROTOCOL.md beside this file), and the picture published as an H.264
// track through GStreamer's webrtcbin. It counts the guests who watch, tells
// the streamer when they change or the room is lost, asks for key frames
// when a guest joins or a receiver reports a lost picture, and keeps the
// picture rectangle in the participant's attributes.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "stream-companion/streamer.h"

struct StreamToken;
class GuestVoice;

// Where the picture lies in the stream picture, as sent in the attributes.
struct PictureRect {
    float rect[4] = {0, 0, 0, 0};
    int64_t width = 0, height = 0;
    bool operator==(const PictureRect& o) const {
        return rect[0] == o.rect[0] && rect[1] == o.rect[1] && rect[2] == o.rect[2] && rect[3] == o.rect[3] &&
               width == o.width && height == o.height;
    }
};

// "picture_rect" as "[x,y,w,h]" (shortest text that reads back as the same
// float, no exponent) and "stream_size" as "WxH".
std::string PictureRectAttribute(const float rect[4]);
std::string StreamSizeAttribute(int64_t width, int64_t height);

// A remote participant counts as a guest unless its metadata (a JSON object)
// says "role" "publisher"; empty or malformed metadata counts.
bool CountsAsGuest(const std::string& metadata);

// The stamp (ms) a sample captured at `capture` carries after a sample stamped
// `last` (none for the first of a connection): its capture time, or 1 ms after
// the last when that does not advance, so the room's stamps keep rising.
int64_t NextSampleStamp(std::optional<int64_t> last, int64_t capture);

class RoomPublisher final : public StreamSink {
public:
    using TokenSource = std::function<bool(const std::atomic<bool>& stop, StreamToken& token, std::string& error)>;
    using KeyframeFn = std::function<void(const std::string& reason)>;

    RoomPublisher(TokenSource tokens, int64_t width, int64_t height, KeyframeFn on_keyframe);
    ~RoomPublisher() override;

    bool Connect(const std::atomic<bool>& stop, std::string& error) override;
    void Close() override;
    bool WriteAU(const EncodedAU& au, std::string& error) override;
    uint32_t Subscribers() override;
    bool TakeChanged() override { return changed_.exchange(false); }
    bool TakeDisconnected() override { return disconnected_.exchange(false); }
    void SetPictureRect(const float rect[4], int64_t width, int64_t height) override;

    // The guests' voices, or none: each wanted microphone track the room
    // announces is subscribed to and played on a thread of its own until
    // the track ends, the voice stops or the connection goes.
    void SetGuestVoice(GuestVoice* voice) { voice_ = voice; }
    // Publishes the host's microphone as the "host-voice" audio track from
    // the next connection on; WriteVoice then sends its Opus packets.
    void SetHostMic(bool publish) { host_mic_ = publish; }
    void WriteVoice(const std::string& opus, std::chrono::milliseconds duration);

    // Sets the GStreamer log level: info when verbose, else warnings only.
    static void SetLibraryLogging(bool verbose);

    struct Connection;
    // Called from the media library's threads for one connection.
    void AskKeyframeFor(Connection& c, const std::string& reason);
    void PeerStateFor(Connection& c, int state);

private:
    void Retire(std::shared_ptr<Connection> c);
    void Handle(Connection& c, const std::string& text);
    void SignalLoop(std::shared_ptr<Connection> c);
    void PostChanged() { changed_ = true; }
    void PostDisconnected(uint64_t gen);
    void AskKeyframe(uint64_t gen, const std::string& reason);
    void SubscribeGuestVoice(Connection& c, const std::string& track, const std::string& who);

    TokenSource tokens_;
    const int64_t width_, height_;
    KeyframeFn on_keyframe_;
    GuestVoice* voice_ = nullptr;
    bool host_mic_ = false;
    std::atomic<bool> changed_{false}, disconnected_{false};
    std::atomic<uint64_t> gen_{0};
    std::shared_mutex mu_;
    std::shared_ptr<Connection> conn_;
    std::map<std::string, std::string> guests_;  // identity -> metadata
    bool have_last_ = false;
    int64_t last_ = 0;
    PictureRect pic_wanted_, pic_sent_;
};
