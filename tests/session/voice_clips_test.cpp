// Voice clips: cutting the microphone's bytes, the play-out ring's limits and
// the hexadecimal text a clip travels in.
#include "session/voice_clips.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace voice_clips_test {

// Values wrap after 255, so byte k is (first + k) modulo 256. A different start makes two blocks
// distinguishable in a comparison.
std::vector<uint8_t> Ramp(std::size_t count, uint8_t first = 0) {
    std::vector<uint8_t> bytes(count);
    for (std::size_t k = 0; k < count; ++k) bytes[k] = static_cast<uint8_t>(first + k);
    return bytes;
}

TEST(VoiceClips, RecordedBytesBecomeWholeClipsAndOnlyTheNewestTwoSecondsWait) {
    VoiceClipCutter cutter;
    const std::vector<uint8_t> recorded = Ramp(2500);
    cutter.Append(recorded.data(), recorded.size());
    // 2500 bytes make three clips of 800, and the remaining 100 stay staged until more sound
    // completes them.
    EXPECT_EQ(cutter.Queued(), 3u);
    EXPECT_EQ(cutter.Staged(), 100u);
    std::vector<uint8_t> clip;
    ASSERT_TRUE(cutter.TakeClip(clip));
    EXPECT_EQ(clip, std::vector<uint8_t>(recorded.begin(), recorded.begin() + 800));
    // Two clips and 100 staged bytes are still held; 25 clips more would make 27, so the queue has
    // to let old ones go to stay at its limit.
    const std::vector<uint8_t> more = Ramp(kVoiceClipBytes * 25, 7);
    cutter.Append(more.data(), more.size());
    EXPECT_EQ(cutter.Queued(), kVoiceQueueClips);
    cutter.Clear();
    EXPECT_FALSE(cutter.TakeClip(clip));
    EXPECT_EQ(cutter.Staged(), 0u);
}

TEST(VoiceClips, ThePlayoutRingKeepsTheNewestSoundAndPlaysSilenceWhenEmpty) {
    VoicePlayoutRing ring;
    // Filled with zeros first, so the comparison proves that Read wrote silence over the whole
    // buffer although it returned 0.
    std::vector<uint8_t> out(300, 0);
    EXPECT_EQ(ring.Read(out.data(), out.size()), 0u);
    EXPECT_EQ(out, std::vector<uint8_t>(300, kVoiceSilence));

    const std::vector<uint8_t> first = Ramp(200);
    ring.Queue(first.data(), first.size());
    const std::vector<uint8_t> huge = Ramp(20000, 3);
    ring.Queue(huge.data(), huge.size());
    EXPECT_EQ(ring.Waiting(), kVoiceRingBytes);
    // The ring holds 16000 bytes: the 200 that waited are lost, and so are the first 4000 of the
    // 20000 that came after.
    EXPECT_EQ(ring.Dropped(), 200u + 4000u);
    std::vector<uint8_t> heard(kVoiceRingBytes);
    ring.Read(heard.data(), heard.size());
    EXPECT_EQ(heard, std::vector<uint8_t>(huge.end() - kVoiceRingBytes, huge.end()));

    // Overflow across the ring's end drops exactly the oldest bytes.
    const std::vector<uint8_t> a = Ramp(15000), b = Ramp(1500, 50);
    // The ring was just emptied. 15000 and 1500 bytes exceed it by 500, which adds to the running
    // total of dropped bytes, and the first byte left to hear is a[500].
    ring.Queue(a.data(), a.size());
    ring.Queue(b.data(), b.size());
    EXPECT_EQ(ring.Dropped(), 4200u + 500u);
    std::vector<uint8_t> rest(kVoiceRingBytes);
    ring.Read(rest.data(), rest.size());
    EXPECT_EQ(rest[0], a[500]);
    EXPECT_EQ(rest.back(), b.back());
}

TEST(VoiceClips, AClipTravelsAsLowerCaseHexadecimal) {
    const std::vector<uint8_t> clip{0x00, 0x7f, 0x80, 0xff};
    const nlohmann::json message =
        nlohmann::json::parse(BuildVoiceClipMessage("SESS-A", "ann#1", 2.5, clip.data(), clip.size()));
    EXPECT_EQ(message["type"], "chat_audio");
    EXPECT_EQ(message["audio_data_hex"], "007f80ff");
    std::vector<uint8_t> back;
    ASSERT_TRUE(DecodeVoiceHex(message["audio_data_hex"], back));
    EXPECT_EQ(back, clip);
    // An odd number of digits, no valid digit, and a valid digit followed by a bad one.
    for (const char* bad : {"abc", "zz", "0g"}) EXPECT_FALSE(DecodeVoiceHex(bad, back)) << bad;

    const VoiceClipMessage read = ReadVoiceClipMessage(message);
    EXPECT_EQ(read.type, "chat_audio");
    EXPECT_EQ(read.session_id, "SESS-A");
    EXPECT_EQ(read.sender_id, "ann#1");
    EXPECT_DOUBLE_EQ(read.timestamp, 2.5);
    EXPECT_EQ(read.audio_data_hex, "007f80ff");
    // A peer's message of the wrong kinds reads as nothing rather than throwing.
    const VoiceClipMessage odd = ReadVoiceClipMessage(nlohmann::json{{"sender_id", 7}, {"audio_data_hex", 1}});
    EXPECT_FALSE(odd.has_audio);
    EXPECT_EQ(odd.sender_id, "");
}

TEST(VoiceClips, TheTestToneIsATruncatedSineAroundSilence) {
    // 0.2 s at 8000 samples a second gives 1600 bytes, one per sample. No duration or a negative
    // frequency gives an empty tone.
    EXPECT_EQ(MakeTestTone(0.2, 440.0, 8000.0).size(), 1600u);
    EXPECT_TRUE(MakeTestTone(0.0, 440.0, 8000.0).empty());
    EXPECT_TRUE(MakeTestTone(1.0, -1.0, 8000.0).empty());
    // The sine runs through 0, 1, 0 and -1, which gives 128, 128 + 90, 128 and 128 - 90.
    const std::vector<uint8_t> tone = MakeTestTone(1.0, 1.0, 4.0);  // a quarter turn a sample
    EXPECT_EQ(tone, (std::vector<uint8_t>{128, 218, 128, 38}));
}

}  // namespace voice_clips_test
