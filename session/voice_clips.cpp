/*
 * Cuts recorded bytes into fixed-size clips, carries a clip as hexadecimal in a JSON message, and
 * holds received sound in a ring until it is played. Outgoing sound can go from Append through
 * TakeClip to BuildVoiceClipMessage. For incoming sound ReadVoiceClipMessage only picks out the
 * fields, DecodeVoiceHex turns the text into bytes, and the ring takes them in Queue and gives
 * them out in Read. Both stores drop their oldest sound when full, so the delay stays bounded.
 */
#include "session/voice_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

// A remainder shorter than a clip stays staged for the next call: 500 staged bytes and 1200 new
// ones give two clips of 800 and leave 100.
void VoiceClipCutter::Append(const uint8_t* bytes, std::size_t count) {
    staging_.insert(staging_.end(), bytes, bytes + count);
    std::size_t used = 0;
    while (staging_.size() - used >= kVoiceClipBytes) {
        clips_.emplace_back(staging_.begin() + static_cast<std::ptrdiff_t>(used),
                            staging_.begin() + static_cast<std::ptrdiff_t>(used + kVoiceClipBytes));
        used += kVoiceClipBytes;
    }
    // One erase after the loop moves the remainder once instead of once for each clip.
    staging_.erase(staging_.begin(), staging_.begin() + static_cast<std::ptrdiff_t>(used));
    while (clips_.size() > kVoiceQueueClips) clips_.pop_front();
}

bool VoiceClipCutter::TakeClip(std::vector<uint8_t>& clip) {
    if (clips_.empty()) return false;
    clip = std::move(clips_.front());
    clips_.pop_front();
    return true;
}

// The unfinished clip goes too, so old sound is not joined to what is recorded next.
void VoiceClipCutter::Clear() {
    staging_.clear();
    clips_.clear();
}

VoicePlayoutRing::VoicePlayoutRing() : ring_(kVoiceRingBytes, kVoiceSilence) {}

// The ring keeps the index of its oldest byte and a count, and derives the write position from
// them; that way a full ring and an empty one differ although both indexes would be equal.
void VoicePlayoutRing::Queue(const uint8_t* bytes, std::size_t count) {
    if (count >= ring_.size()) {
        // The clip alone fills the ring: only its newest sound is kept, and
        // both what waited and the clip's own older part count as dropped.
        dropped_ += count_ + (count - ring_.size());
        bytes += count - ring_.size();
        count = ring_.size();
        read_ = 0;
        count_ = 0;
    } else if (count_ + count > ring_.size()) {
        // With 15600 bytes waiting and 800 arriving, 400 are dropped: the read index moves on by
        // 400, 15200 remain, and the new bytes fill the ring to 16000.
        const std::size_t drop = count_ + count - ring_.size();
        read_ = (read_ + drop) % ring_.size();
        count_ -= drop;
        dropped_ += drop;
    }
    // Must follow the drop, which changes both values it is made from. The new bytes now fit the
    // free space, so the loop cannot overwrite unread sound.
    std::size_t write = (read_ + count_) % ring_.size();
    for (std::size_t k = 0; k < count; ++k) {
        ring_[write] = bytes[k];
        write = (write + 1) % ring_.size();
    }
    count_ += count;
}

// Asked for 800 with 300 waiting, it copies 300, adds 500 bytes of silence and returns 300.
std::size_t VoicePlayoutRing::Read(uint8_t* out, std::size_t count) {
    const std::size_t copied = std::min(count, count_);
    for (std::size_t k = 0; k < copied; ++k) {
        out[k] = ring_[read_];
        read_ = (read_ + 1) % ring_.size();
    }
    count_ -= copied;
    std::fill(out + copied, out + count, kVoiceSilence);
    return copied;
}

std::string VoiceHex(const uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t k = 0; k < count; ++k) {
        // High half first: 175 gives 10 and 15, written "af".
        hex.push_back(kDigits[bytes[k] >> 4]);
        hex.push_back(kDigits[bytes[k] & 15]);
    }
    return hex;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An odd length leaves the output untouched, but a bad digit leaves it resized and partly decoded,
// so it must not be used after false. Empty text succeeds with no bytes.
bool DecodeVoiceHex(const std::string& hex, std::vector<uint8_t>& bytes) {
    if (hex.size() % 2 != 0) return false;
    bytes.resize(hex.size() / 2);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const int high = HexDigit(hex[2 * k]), low = HexDigit(hex[2 * k + 1]);
        if (high < 0 || low < 0) return false;
        bytes[k] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::string BuildVoiceClipMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                  const uint8_t* bytes, std::size_t count) {
    const nlohmann::json message{{"type", "chat_audio"},
                                 {"session_id", session_id},
                                 {"sender_id", sender_id},
                                 {"timestamp", timestamp},
                                 {"audio_data_hex", VoiceHex(bytes, count)}};
    return JsonText(message);
}

namespace {

std::string TextField(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

VoiceClipMessage ReadVoiceClipMessage(const nlohmann::json& message) {
    VoiceClipMessage clip;
    if (!message.is_object()) return clip;
    clip.type = TextField(message, "type");
    clip.session_id = TextField(message, "session_id");
    clip.sender_id = TextField(message, "sender_id");
    const auto audio = message.find("audio_data_hex");
    // Tells an empty audio text from an absent one; the hexadecimal itself is not checked here.
    clip.has_audio = audio != message.end() && audio->is_string();
    if (clip.has_audio) clip.audio_data_hex = audio->get<std::string>();
    const auto timestamp = message.find("timestamp");
    if (timestamp != message.end() && timestamp->is_number()) clip.timestamp = timestamp->get<double>();
    return clip;
}

std::vector<uint8_t> MakeTestTone(double seconds, double frequency, double rate) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(seconds > 0.0) || !(frequency > 0.0) || !(rate > 0.0)) return {};
    std::vector<uint8_t> tone(static_cast<std::size_t>(seconds * rate));
    for (std::size_t k = 0; k < tone.size(); ++k) {
        // At 1000 Hz and 8000 samples a second, sample 2 is the crest, 128 + 90 = 218, and sample
        // 6 the trough, 38.
        const int swing =
            static_cast<int>(90.0 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(k) / rate));
        tone[k] = static_cast<uint8_t>(std::clamp(128 + swing, 0, 255));
    }
    return tone;
}
