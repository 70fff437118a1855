// The RAM gate of the clip ring: how many frames the ring may still take
// while stopped, what spends that room, and when the ring must give textures
// back to a RAM cache that cannot hold the clips on screen.
#include <gtest/gtest.h>

#include <memory>

#include "media/cache/vram_clip_ring.h"
#include "media/cache/vram_room_gate.h"

namespace vram_room_gate_test {

constexpr uint64_t kMiB = 1ull << 20;

RamRoomFigures Ram(uint64_t used_mib, uint64_t limit_mib, uint64_t missing_mib, uint64_t frame_mib) {
    return {used_mib * kMiB, limit_mib * kMiB, missing_mib * kMiB, frame_mib * kMiB, 100};
}

TEST(VramRamRoomGate, RoomIsTheShareLeftAfterTheClipsOnScreenAndAReserve) {
    struct Case {
        RamRoomFigures ram;
        int32_t room, give_back;
    };
    // Limit 1000 MiB: share 850; with 10 MiB frames the reserve is clamp(850/10/10, 2, 10) = 8.
    const Case cases[] = {
        {Ram(0, 1000, 0, 10), 85 - 8 + 1, 0}, {Ram(700, 1000, 50, 10), 10 - 8 + 1, 0},
        {Ram(700, 1000, 80, 10), 0, 0},        // 700 + 80 + 80 reserve > 850
        {Ram(800, 1000, 100, 10), 0, 8 - 2},   // the cache cannot hold the clips on screen
        {Ram(0, 1000, 0, 0), 9, 0},            // no frame size yet: a few uploads
        {Ram(0, 1000, 0, 400), 2 - 2 + 1, 0},  // the reserve is never under two frames
    };
    for (const Case& c : cases) {
        VramRamRoomGate gate;
        const int32_t give_back = gate.Update("/m/a.mov", 0, false, c.ram);
        EXPECT_EQ(gate.room(), c.room) << c.ram.used_bytes / kMiB << " " << c.ram.missing_screen_bytes / kMiB;
        EXPECT_EQ(gate.no_room(), c.room < 1);
        EXPECT_EQ(give_back, c.give_back);
    }
}

TEST(VramRamRoomGate, UploadsSpendTheRoomAndPlaybackLeavesItAlone) {
    VramRamRoomGate gate;
    gate.Update("/m/a.mov", 0, false, Ram(700, 1000, 50, 10));
    ASSERT_EQ(gate.room(), 3);
    for (int i = 0; i < 3; ++i) gate.CountUpload();
    EXPECT_TRUE(gate.no_room());
    EXPECT_FALSE(gate.no_room_computed()) << "the last computation still found room";

    gate.Update("/m/a.mov", 0, true, Ram(0, 1000, 0, 10));
    EXPECT_TRUE(gate.no_room()) << "while playing the gate is not recomputed";

    VramRamRoomGate unknown;
    unknown.Update("/m/a.mov", 0, false, Ram(0, 1000, 0, 0));
    unknown.CountUpload();
    EXPECT_TRUE(unknown.wants_update_now()) << "the first upload tells the frame size";
    unknown.Update("/m/a.mov", 0, false, Ram(0, 1000, 0, 10));
    EXPECT_FALSE(unknown.wants_update_now());
}

// The ring as the gate steers it.
struct Gpu {
    uint32_t next = 1;
    VramRingEnvironment Env(VramRamRoomGate& gate, bool playing, uint64_t budget) {
        VramRingEnvironment env;
        env.upload = [this](const FrameData&) { return VramUpload{next++, false}; };
        env.texture_bytes = [](const FrameData&) { return 10 * kMiB; };
        env.budget = budget;
        env.playing = playing;
        env.gate = &gate;
        return env;
    }
};

FrameDataPtr Frame(const std::string& clip, int32_t number) {
    auto frame = std::make_shared<FrameData>();
    frame->id = FrameID(clip, number);
    frame->width = frame->height = 16;
    frame->state = kFrameStateReady;
    frame->filled = true;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(16);
    return frame;
}

TEST(VramRamRoomGate, TheRingTakesNoMoreThanTheRoomWhileStoppedAndNothingPlayingOnceFull) {
    const std::string clip = FrameID("/m/a.mov").path;
    Gpu gpu;
    VramRamRoomGate gate;
    gate.Update(clip, 0, false, Ram(700, 1000, 50, 10));  // room for 3
    VramClipRing ring;
    for (int32_t f = 0; f < 12; ++f) ring.Fill(Frame(clip, f), clip, 0, 12, gpu.Env(gate, false, 1000 * kMiB));
    // Three uploads spend the room; then a closed gate keeps the 9 frames a stopped ring may hold.
    EXPECT_EQ(ring.textures().size(), kStoppedRingFrames);

    VramRamRoomGate full;
    full.Update(clip, 0, false, Ram(700, 1000, 80, 10));
    ASSERT_TRUE(full.no_room_computed());
    VramClipRing playing;
    for (int32_t f = 0; f < 4; ++f) playing.Fill(Frame(clip, f), clip, 0, 12, gpu.Env(full, true, 1000 * kMiB));
    EXPECT_TRUE(playing.textures().empty()) << "playing with a full RAM cache the viewer uploads";
}

}  // namespace vram_room_gate_test
