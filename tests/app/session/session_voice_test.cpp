#include "app/session/session_voice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Received sound goes into the one play-out ring only when its text is whole
// hexadecimal; the session's end empties it.
TEST(SessionVoiceRing, OnlyWholeHexTextsReachTheRingAndTheShutdownEmptiesIt) {
    ShutdownVoiceAndRates();
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {{"", false}, {"808", false}, {"80zz", false}, {"8081FfaA", true}};
    for (const Case& c : cases) EXPECT_EQ(AppendSessionAudioHex(c.text), c.taken) << c.text;
    EXPECT_EQ(SessionVoiceRingFacts().waiting, 4u);

    // 20000 bytes: the ring keeps the last 16000 and counts the rest and what waited as dropped.
    EXPECT_TRUE(AppendSessionAudioHex(std::string(40000, '7')));
    EXPECT_EQ(SessionVoiceRingFacts().waiting, 16000u);
    EXPECT_EQ(SessionVoiceRingFacts().dropped, 4000u + 4u);

    ShutdownVoiceAndRates();
    EXPECT_EQ(SessionVoiceRingFacts().waiting, 0u);
    EXPECT_EQ(SessionVoiceRingFacts().dropped, 0u);
}

}  // namespace
