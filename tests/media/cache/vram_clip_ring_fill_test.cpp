// Filling the clip on screen's texture ring: what fits the budget, what is
// refused (once per clip, with its reason) and what goes to make room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/cache/vram_clip_ring.h"

namespace {

constexpr uint64_t kMiB = 1ull << 20;

// Takes the place of the graphics context and records what the ring asks of it. Texture names
// count up from 1, so the order of uploads tells which name a frame got; 0 means no texture.
struct FakeGpu {
    uint32_t next = 1;
    bool out_of_memory = false;
    std::vector<uint32_t> deleted;
    std::vector<std::string> log;
    uint64_t budget = 100 * kMiB;
    bool playing = false;
    bool shared = false;
    std::map<std::string, float> scales;

    // The lambdas point back to this object, so it must outlive the environment. budget, playing
    // and shared are copied when Env is called: a later change needs a new Env. scales and
    // out_of_memory are read at each call.
    VramRingEnvironment Env() {
        VramRingEnvironment env;
        // 0 is the answer for a clip without an entry; most tests leave the table empty.
        env.scale_of = [this](const std::string& clip) { return scales.count(clip) ? scales[clip] : 0.0f; };
        env.delete_texture = [this](uint32_t texture) { deleted.push_back(texture); };
        env.upload = [this](const FrameData&) {
            // A failed upload does not use up a name.
            return out_of_memory ? VramUpload{0, true} : VramUpload{next++, false};
        };
        env.texture_bytes = [](const FrameData& frame) { return uint64_t(frame.width) * frame.height * 4; };
        env.log = [this](const std::string& line) { log.push_back(line); };
        env.budget = budget;
        env.playing = playing;
        env.shares_system_memory = shared;
        return env;
    }
};

// A frame of `mib` MiB (1024 x 256 x 4 bytes each).
FrameDataPtr Frame(const std::string& clip, int32_t number, int32_t mib = 1, float scale = 1.0f) {
    auto frame = std::make_shared<FrameData>();
    frame->id = FrameID(clip, number);
    frame->width = 1024;
    // Size is scaled by height alone: 1024 x 256 x 4 is 1 MiB, so a budget of 20 MiB holds 20
    // default frames.
    frame->height = 256 * mib;
    frame->scale = scale;
    frame->state = kFrameStateReady;
    frame->filled = true;
    // The buffer is far smaller than the stated size. That is enough here, since the fake upload
    // never reads it and the byte count comes from width and height.
    frame->pixels = std::make_shared<std::vector<uint8_t>>(16);
    return frame;
}

TEST(VramClipRingFill, AWholeLoopThatFitsIsHeldAndServedByFrame) {
    FakeGpu gpu;
    VramClipRing ring;
    const std::string clip = FrameID("/m/a.mov").path;
    for (int32_t f = 0; f < 10; ++f) ring.Fill(Frame(clip, f), clip, 0, 10, gpu.Env());
    EXPECT_EQ(ring.textures().size(), 10u);
    EXPECT_TRUE(ring.filled);
    EXPECT_EQ(ring.vram_bytes(), 10 * kMiB);
    EXPECT_NE(ring.TextureOf(clip, 3), 0u);
    EXPECT_EQ(ring.TextureOf(clip + "x", 3), 0u);
    ring.Fill(Frame(clip, 3), clip, 0, 10, gpu.Env());
    // Names start at 1, so after ten uploads the next is 11; a second upload of frame 3 would make
    // it 12.
    EXPECT_EQ(gpu.next, 11u) << "a frame already held is not uploaded again";
    EXPECT_FALSE(ring.limited());
}

TEST(VramClipRingFill, ALoopTooBigIsRefusedOncePlayingAndKeptNearThePlayheadStopped) {
    FakeGpu gpu;
    gpu.budget = 20 * kMiB;
    VramClipRing ring;
    const std::string clip = FrameID("/m/long.mov").path;
    gpu.playing = true;
    // 240 frames of 1 MiB against 20 MiB. Three frames are offered, but the refusal is logged once
    // for the clip.
    for (int32_t f = 0; f < 3; ++f) ring.Fill(Frame(clip, f), clip, 0, 240, gpu.Env());
    EXPECT_TRUE(ring.textures().empty());
    ASSERT_EQ(gpu.log.size(), 1u);
    EXPECT_EQ(gpu.log[0],
              "[VRAM] ring refused for the clip on screen: a loop of 240 frames of 1 MB does not fit "
              "in 20 MB (playing: the viewer uploads)");

    gpu.playing = false;
    // Offers frames 85 to 114, that is 15 before the playhead at 100 to 14 after it. The added 240
    // keeps the value positive before the modulo if the playhead is moved near 0.
    for (int32_t f = 0; f < 30; ++f) ring.Fill(Frame(clip, (100 + f - 15 + 240) % 240), clip, 100, 240, gpu.Env());
    EXPECT_TRUE(ring.limited());
    EXPECT_LE(ring.textures().size(), kStoppedRingFrames);
    // The reach is measured around the loop, so frames just across its end would count as near.
    for (const auto& [number, texture] : ring.textures())
        EXPECT_LE(RingDistance(number, 100, 240), kLimitedRingReach) << number;
}

// The budget and loop are those of the test above and playback is stopped, so the shared memory is
// what turns a limited ring into none.
TEST(VramClipRingFill, SharedMemoryGetsNoRingForALoopThatDoesNotFit) {
    FakeGpu gpu;
    gpu.budget = 20 * kMiB;
    gpu.shared = true;
    VramClipRing ring;
    const std::string clip = FrameID("/m/long.mov").path;
    ring.Fill(Frame(clip, 0), clip, 0, 240, gpu.Env());
    EXPECT_TRUE(ring.textures().empty());
    EXPECT_TRUE(ring.no_ring_on_shared_memory());
    ASSERT_EQ(gpu.log.size(), 1u);
    EXPECT_NE(gpu.log[0].find("(shared memory: no ring)"), std::string::npos);
}

TEST(VramClipRingFill, FramesItMayNotHoldAreLeftOut) {
    FakeGpu gpu;
    const std::string clip = FrameID("/m/a.mov").path;
    // With a scale set for the clip, only frames at exactly that scale are expected in the ring.
    gpu.scales[clip] = 0.5f;
    VramClipRing ring;
    auto placeholder = Frame(clip, 1, 1, 0.5f);
    placeholder->placeholder = true;
    auto layered = Frame(clip, 2, 1, 0.5f);
    layered->id.layer = 1;
    // Each frame breaks one rule: wrong scale, placeholder, a layer other than the default,
    // another clip.
    for (const auto& frame : {Frame(clip, 0, 1, 1.0f), placeholder, layered, Frame("/m/other.mov", 3, 1, 0.5f)})
        ring.Fill(frame, clip, 0, 10, gpu.Env());
    EXPECT_TRUE(ring.textures().empty());
    ring.Fill(Frame(clip, 4, 1, 0.5f), clip, 0, 10, gpu.Env());
    EXPECT_EQ(ring.textures().size(), 1u) << "at the scale the RAM cache keeps";

    gpu.out_of_memory = true;
    ring.Fill(Frame(clip, 5, 1, 0.5f), clip, 0, 10, gpu.Env());
    EXPECT_EQ(ring.failed_uploads(), 1u);
    // The failed upload is counted but adds no bytes: only frame 4 is held.
    EXPECT_EQ(ring.vram_bytes(), kMiB);
}

TEST(VramClipRingFill, RoomComesFromParkedRingsOldestFirstThenTheFarthestFrames) {
    FakeGpu gpu;
    gpu.budget = 4 * kMiB;
    VramClipRing ring;
    const std::string a = FrameID("/m/a.mov").path, b = FrameID("/m/b.mov").path, c = FrameID("/m/c.mov").path;
    // One environment is kept for the whole test so that its clock can be set by hand. The time at
    // which a ring is parked decides which goes first.
    auto env = gpu.Env();
    env.now = 1.0;
    ring.Fill(Frame(a, 0), a, 0, 4, env);  // texture 1
    env.now = 2.0;
    ring.Fill(Frame(b, 0), b, 0, 4, env);  // 2; a parked at 2
    env.now = 3.0;
    ring.Fill(Frame(c, 0), c, 0, 4, env);  // 3; b parked at 3
    ring.Fill(Frame(c, 1), c, 0, 4, env);  // 4
    // The budget is full with a's one texture, b's one and c's two, so the fifth upload has to
    // free 1 MiB.
    ring.Fill(Frame(c, 2), c, 0, 4, env);  // 5: a's texture goes
    EXPECT_EQ(gpu.deleted, (std::vector<uint32_t>{1}));
    ring.Fill(Frame(c, 3), c, 0, 4, env);  // 6: b's
    EXPECT_EQ(gpu.deleted, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(ring.parked().empty());
    EXPECT_EQ(ring.vram_bytes(), 4 * kMiB);

    ring.ReleaseAll(env);
    EXPECT_EQ(ring.vram_bytes(), 0u);
    // Two parked textures went earlier and c's four go now.
    EXPECT_EQ(gpu.deleted.size(), 6u);
}

// With a budget of 100 and frames of 10, a loop of up to 10 frames fits. When stopped, one frame's
// worth is held back, giving 90, but a ring already holding 95 is not made to shrink.
TEST(VramClipRingFill, EffectiveBudgetCases) {
    constexpr uint64_t B = 100, F = 10;
    struct Case {
        int32_t loop;
        bool shared, playing, no_room;
        uint64_t held, want;
    } cases[] = {
        {10, false, true, false, 0, B},    // fits, playing
        {10, false, false, true, 20, 90},  // fits, stopped without RAM room: 9 frames
        {10, false, false, true, 95, 95},  // ... or what it holds already
        {0, false, true, false, 0, B},     // no loop length: fits
        {11, false, true, false, 0, 0},    // does not fit, playing
        {11, false, false, false, 0, 90},  // does not fit, stopped
        {11, true, false, false, 0, 0},    // shared memory
    };
    for (const auto& c : cases)
        EXPECT_EQ(VramClipRing::EffectiveBudget(B, F, c.loop, c.shared, c.playing, c.no_room, c.held), c.want)
            << c.loop << c.shared << c.playing << c.no_room;
    // A frame size of 0 is not known yet: the budget is 0, with nothing divided by it.
    EXPECT_EQ(VramClipRing::EffectiveBudget(B, 0, 10, false, false, false, 0), 0u);
}

TEST(VramClipRingFill, LoopFramesAndDistances) {
    EXPECT_EQ(VramLoopFrames(0, 0, 5), 0);
    // Both ends count: 10 to 19 is ten frames. With no out point, 10 to 99 is 90.
    EXPECT_EQ(VramLoopFrames(100, 10, 19), 10);
    EXPECT_EQ(VramLoopFrames(100, 10, -1), 90) << "no out point: the last frame";
    EXPECT_EQ(VramLoopFrames(100, 50, 20), 1) << "an in point past the out point";
    // Around the loop's end: 98, 99, 0, 1 is three steps.
    EXPECT_EQ(RingDistance(1, 98, 100), 3);
    EXPECT_EQ(RingDistance(1, 98, 0), 97) << "without a loop length the plain distance";
}

}  // namespace

namespace {

// Memory is given back one texture at a time, up to the number asked for, and the result says how
// many really went.
TEST(VramClipRingFill, GivingMemoryToRamTakesParkedThenFarFramesAndKeepsThoseNearThePlayhead) {
    FakeGpu gpu;
    VramClipRing ring;
    const std::string a = FrameID("/m/a.mov").path, b = FrameID("/m/b.mov").path;
    ring.Fill(Frame(a, 0), a, 0, 20, gpu.Env());                                      // texture 1, parked below
    for (int32_t f = 0; f < 20; f += 3) ring.Fill(Frame(b, f), b, 0, 20, gpu.Env());  // 0 3 6 9 12 15 18
    // Distances from the playhead at 0 in a loop of 20: frame 9 is 9 away, 12 is 8, 6 is 6, 15 is
    // 5, 3 is 3 and 18 is 2. Two are asked for, so the parked texture and frame 9 go.
    EXPECT_EQ(ring.FreeForRam(0, 20, 2, gpu.Env()), 2);
    EXPECT_EQ(gpu.deleted.front(), 1u) << "the parked ring goes first";
    EXPECT_EQ(ring.textures().count(9), 0u) << "then the farthest frame";
    // Asking for far more than there is does not empty the ring: the frames around the playhead
    // are kept, so the caller may get less than it asked for.
    EXPECT_EQ(ring.FreeForRam(0, 20, 100, gpu.Env()), 3) << "frames 6, 12 and 15 go; 0, 3 and 18 stay near";
    EXPECT_EQ(ring.textures().size(), 3u);
    EXPECT_EQ(ring.vram_bytes(), 3 * kMiB);
}

}  // namespace
