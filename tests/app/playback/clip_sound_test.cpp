// The sound device opened on its own thread at start-up, as the tick takes it.
// A deferred future stands for an opening still in flight: it is not ready
// to a look, and a wait for it runs the opening there and then.
#include "app/playback/clip_sound.h"

#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "app/loop/player_loop/player_services_owner.h"
#include "tests/fakes/fake_audio_device.h"

namespace {

std::unique_ptr<AudioDevice> StartedFakeDevice() {
    auto device = std::make_unique<FakeAudioDevice>([](float*, int32_t) {});
    std::string error;
    device->Start(error);
    return device;
}

std::future<std::unique_ptr<AudioDevice>> OpeningInFlight() {
    return std::async(std::launch::deferred, StartedFakeDevice);
}

// The player's own slot and playing flag, as the tick hands them.
void TakeOpenedSoundDeviceOf(PlayerServicesOwner& owner, AudioDeviceState& state, double now) {
    TakeOpenedSoundDevice({owner.audio_opening, owner.audio, owner.facts}, owner.outlets.playing.load(), state, now);
}

std::future<std::unique_ptr<AudioDevice>> OpeningEnded(std::unique_ptr<AudioDevice> device) {
    std::promise<std::unique_ptr<AudioDevice>> ended;
    ended.set_value(std::move(device));
    return ended.get_future();
}

TEST(SoundDeviceOpening, AnOpeningInFlightIsLeftWhileNothingNeedsSound) {
    PlayerServicesOwner owner;
    owner.audio_opening = OpeningInFlight();
    AudioDeviceState state;
    state.last_needed = 1.0;
    TakeOpenedSoundDeviceOf(owner, state, 5.0);
    EXPECT_TRUE(owner.audio_opening.valid());
    EXPECT_EQ(owner.audio, nullptr);
    EXPECT_EQ(state.last_needed, 1.0);
}

TEST(SoundDeviceOpening, PlayingWaitsForTheOpeningAndStartsTheUpkeepAfresh) {
    PlayerServicesOwner owner;
    owner.audio_opening = OpeningInFlight();
    owner.outlets.playing.store(true);
    AudioDeviceState state;
    TakeOpenedSoundDeviceOf(owner, state, 5.0);
    EXPECT_FALSE(owner.audio_opening.valid());
    ASSERT_NE(owner.audio, nullptr);
    EXPECT_TRUE(owner.facts.audio_device_open);
    EXPECT_TRUE(state.running);
    // The idle stop counts from the take, not from the start of the process.
    EXPECT_EQ(state.last_needed, 5.0);
}

TEST(SoundDeviceOpening, AnEndedOpeningIsTakenWithOrWithoutADevice) {
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "a device opened" : "no device opened");
        PlayerServicesOwner owner;
        owner.audio_opening = OpeningEnded(opened ? StartedFakeDevice() : nullptr);
        AudioDeviceState state;
        TakeOpenedSoundDeviceOf(owner, state, 2.0);
        EXPECT_FALSE(owner.audio_opening.valid());
        EXPECT_EQ(owner.audio != nullptr, opened);
        EXPECT_EQ(owner.facts.audio_device_open, opened);
        EXPECT_EQ(state.running, opened);
    }
}

}  // namespace
