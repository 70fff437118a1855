#include "app/session/session_voice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Received sound reaches the play-out ring only when its text is whole
// hexadecimal; how the ring keeps the newest sound is the ring's own case.
TEST(SessionVoiceRing, OnlyWholeHexTextsReachTheRing) {
    ShutdownVoiceAndRates();
    struct Case {
        std::string text;
        bool taken;
    } cases[] = {{"", false}, {"808", false}, {"80zz", false}, {"8081FfaA", true}, {std::string(40000, '7'), true}};
    for (const Case& c : cases) EXPECT_EQ(AppendSessionAudioHex(c.text), c.taken) << c.text.substr(0, 8);
    ShutdownVoiceAndRates();
}

}  // namespace
