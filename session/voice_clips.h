#pragma once
// Voice over the session link: the microphone's sound cut into clips of a
// tenth of a second (8000 samples a second, one channel, unsigned 8-bit,
// 128 silence), the play-out ring that received clips wait in, and the
// "chat_audio" text that carries a clip as hexadecimal. None of these lock:
// their owner does.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr int32_t kVoiceRate = 8000;
inline constexpr std::size_t kVoiceClipBytes = 800;
inline constexpr std::size_t kVoiceQueueClips = 20;    // 2 s waiting to be sent
inline constexpr std::size_t kVoiceRingBytes = 16000;  // 2 s waiting to be heard
inline constexpr uint8_t kVoiceSilence = 128;

// Recorded bytes become whole clips; the oldest clips go when more than 20 wait.
class VoiceClipCutter {
public:
    void Append(const uint8_t* bytes, std::size_t count);
    // The oldest clip; false when none waits.
    bool TakeClip(std::vector<uint8_t>& clip);
    void Clear();
    std::size_t Staged() const { return staging_.size(); }
    std::size_t Queued() const { return clips_.size(); }

private:
    std::vector<uint8_t> staging_;
    std::deque<std::vector<uint8_t>> clips_;
};

// Received sound in order; what does not fit pushes the oldest sound out.
class VoicePlayoutRing {
public:
    VoicePlayoutRing();
    void Queue(const uint8_t* bytes, std::size_t count);
    // Fills `count` bytes: queued sound first, then silence; the bytes copied.
    std::size_t Read(uint8_t* out, std::size_t count);
    std::size_t Waiting() const { return count_; }
    uint64_t Dropped() const { return dropped_; }

private:
    std::vector<uint8_t> ring_;
    std::size_t read_ = 0;
    std::size_t count_ = 0;
    uint64_t dropped_ = 0;
};

std::string VoiceHex(const uint8_t* bytes, std::size_t count);
// False for an odd length or a character that is not a hexadecimal digit.
bool DecodeVoiceHex(const std::string& hex, std::vector<uint8_t>& bytes);

// The compact "chat_audio" text of one clip.
std::string BuildVoiceClipMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                  const uint8_t* bytes, std::size_t count);

// The fields of a received "chat_audio"; texts absent or of another kind
// read as empty, the timestamp as 0.
struct VoiceClipMessage {
    std::string type, session_id, sender_id, audio_data_hex;
    double timestamp = 0.0;
    bool has_audio = false;  // "audio_data_hex" is a text
};
VoiceClipMessage ReadVoiceClipMessage(const nlohmann::json& message);

// A sine tone as voice samples: seconds x rate of them (none unless all three
// are positive), 128 + the truncated 90 x sin, within 0..255.
std::vector<uint8_t> MakeTestTone(double seconds, double frequency, double rate);
