/*
 * Checks the gates a film passes before the graphics card may decode it: fixed rules per
 * interface, decoder slots and memory, cached capabilities, recent failures, a run of failures and
 * the converter's state. The parsers for the interface variable and the saved preference follow.
 * The engine tests share one process-wide engine, reset before and after each of them. Its devices
 * are references built round the address of a local variable, with a deleter that frees nothing,
 * so these tests need no card.
 */
#include "media/gpu/gpu_decode_engine.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_decode_settings.h"
#include "media/gpu/gpu_stream_verdict.h"

// Inside the engine's namespace, `detail` names the engine's seams.
namespace gpu_decode {
namespace {

// Describes a plain planar YUV film whose output size equals its coded size. The shifts are powers
// of two by which chroma is smaller than luma: 1,1 is 4:2:0, 1,0 is 4:2:2, 0,0 is 4:4:4 and 2,0 is
// 4:1:1.
FilmDescription Stream(uint8_t codec, int32_t width, int32_t height, int32_t shiftX, int32_t shiftY, int32_t depth) {
    FilmDescription d;
    d.codecKind = codec;
    d.formatKnown = 1;
    d.plainPlanarYuv = 1;
    d.chromaShiftX = shiftX;
    d.chromaShiftY = shiftY;
    d.bitDepth = depth;
    d.codedWidth = d.outputWidth = width;
    d.codedHeight = d.outputHeight = height;
    return d;
}

class EngineTest : public testing::Test {
protected:
    void SetUp() override { detail::ResetEngineForTest(); }
    void TearDown() override { detail::ResetEngineForTest(); }
    Engine& engine = TheEngine();
};

TEST(GpuStreamVerdict, VideoMemoryEstimate) {
    // Luma is 4096 x 2160 = 8847360 samples and the two quarter-size chroma planes add half of
    // that, 13271040 in all. Ten bits take two bytes a sample, giving 26542080, and sixteen times
    // that is the expected figure. A zero side gives zero.
    EXPECT_EQ(VramBytes(Stream(kCodecHevc, 4096, 2160, 1, 1, 10)), 424673280u);
    EXPECT_EQ(VramBytes(Stream(kCodecH264, 1920, 1080, 1, 1, 8)), (2073600u + 2 * 518400u) * 16);
    EXPECT_EQ(VramBytes(Stream(kCodecH264, 0, 1080, 1, 1, 8)), 0u);
}

TEST(GpuStreamVerdict, FixedRulesOfTheInterfaces) {
    struct Case {
        uint8_t engine;
        FilmDescription stream;
        uint8_t verdict;
    };
    FilmDescription reduced = Stream(kCodecH264, 1920, 1080, 1, 1, 8);
    reduced.outputWidth = 960;
    FilmDescription rgb = Stream(kCodecH264, 1920, 1080, 0, 0, 8);
    rgb.plainPlanarYuv = 0;
    // Most refusals change one property of a film that is otherwise taken. The widths 8194 and
    // 16386 are even, so the size limit answers and not the odd-size rule. The same film can fare
    // differently by interface: 10-bit H.264 is refused on VAAPI and taken on NVDEC.
    const Case cases[] = {
        {kEngineNone, Stream(kCodecH264, 1920, 1080, 1, 1, 8), kVerdictCodecOrInterface},
        {kEngineVaapi, Stream(kCodecOther, 1920, 1080, 1, 1, 8), kVerdictCodecOrInterface},
        {kEngineVaapi, rgb, kVerdictPixelFormat},
        {kEngineVaapi, reduced, kVerdictReduced},
        {kEngineVaapi, Stream(kCodecH264, 1920, 1080, 2, 0, 8), kVerdictChroma},
        {kEngineVaapi, Stream(kCodecH264, 1921, 1080, 1, 1, 8), kVerdictOddSize},
        {kEngineVaapi, Stream(kCodecH264, 1920, 1080, 1, 1, 8), kVerdictTaken},
        {kEngineVaapi, Stream(kCodecH264, 1920, 1080, 1, 1, 10), kVerdictBitDepth},
        {kEngineNvdec, Stream(kCodecH264, 1920, 1080, 1, 1, 10), kVerdictTaken},
        {kEngineNvdec, Stream(kCodecH264, 1920, 1080, 0, 0, 8), kVerdictChroma},
        {kEngineVaapi, Stream(kCodecH264, 8194, 1080, 1, 1, 8), kVerdictTooLarge},
        {kEngineNvdec, Stream(kCodecHevc, 1920, 1080, 0, 0, 12), kVerdictTaken},
        {kEngineVaapi, Stream(kCodecHevc, 1920, 1080, 1, 1, 12), kVerdictBitDepth},
        {kEngineD3d11va, Stream(kCodecMotionJpeg, 1920, 1080, 1, 1, 8), kVerdictCodecOrInterface},
        {kEngineNvdec, Stream(kCodecMotionJpeg, 1920, 1080, 1, 0, 8), kVerdictMotionJpegChromaOnNvdec},
        {kEngineVaapi, Stream(kCodecMotionJpeg, 1920, 1080, 1, 0, 8), kVerdictChroma},
        {kEngineVaapi, Stream(kCodecMotionJpeg, 16386, 1080, 1, 1, 8), kVerdictTooLarge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GpuDecodePrecheck(c.engine, c.stream), c.verdict)
            << "engine " << int(c.engine) << " codec " << int(c.stream.codecKind) << " " << c.stream.codedWidth
            << " shift " << c.stream.chromaShiftX << c.stream.chromaShiftY << " depth " << c.stream.bitDepth;
    }
}

// The first argument says whether the machine has many threads. Without it three decoders may be
// open, with it four.
TEST_F(EngineTest, AFourthSlotNeedsManyThreadsAndAFifthIsAlwaysRefused) {
    std::vector<SlotHandle> held;
    for (int i = 0; i < 3; ++i) held.push_back(engine.TakeSlot(false, 0, nullptr));
    for (const SlotHandle& slot : held) EXPECT_TRUE(slot);
    EXPECT_FALSE(engine.TakeSlot(false, 0, nullptr));
    SlotHandle fourth = engine.TakeSlot(true, 0, nullptr);
    EXPECT_TRUE(fourth);
    EXPECT_FALSE(engine.TakeSlot(true, 0, nullptr));
    // Dropping a handle is what gives its slot back, so the count of open decoders returns to zero
    // without any explicit release.
    held.clear();
    fourth.reset();
    EXPECT_EQ(engine.openDecoders, 0);
}

TEST_F(EngineTest, TheBudgetRefusesASlotAndSaysSo) {
    engine.vramBudget = 1000;
    bool refusedForMemory = false;
    SlotHandle first = engine.TakeSlot(false, 600, &refusedForMemory);
    EXPECT_TRUE(first);
    EXPECT_FALSE(refusedForMemory);
    // 600 bytes are held already, and another 600 would make 1200 against a budget of 1000. The
    // flag tells a refusal for memory from one for lack of slots.
    EXPECT_FALSE(engine.TakeSlot(false, 600, &refusedForMemory));
    EXPECT_TRUE(refusedForMemory);
    EXPECT_FALSE(engine.CanTakeSlot(false, 600));
    first.reset();
    EXPECT_EQ(engine.vramBytesUsed, 0u);
    EXPECT_TRUE(engine.CanTakeSlot(false, 600));
}

TEST_F(EngineTest, CapabilityAnswersAreCachedAndCanRefuse) {
    int probes = 0;
    // The pointer is merely non-null and points at an int, so nothing may read it as a real
    // AVBufferRef.
    engine.Enable(kEngineVaapi, DeviceRef(reinterpret_cast<AVBufferRef*>(&probes), [](AVBufferRef*) {}));
    engine.capabilityProbe = [&probes](uint8_t, const DecoderCapsKey&) {
        ++probes;
        DecoderCaps caps;
        caps.known = 1;
        caps.supported = 1;
        caps.maxWidth = 4096;
        // Coded height is rounded up to whole 16-pixel blocks: 1920 x 1080 needs 120 x 68 = 8160
        // and just fits. 2048 x 1080 needs 128 x 68 = 8704 and is refused, although its width is
        // below 4096.
        caps.maxMacroblocks = 8160;  // 1920 x 1088 / 256
        return caps;
    };
    EXPECT_EQ(engine.WhyRefused(Stream(kCodecH264, 1920, 1080, 1, 1, 8)), kVerdictTaken);
    EXPECT_EQ(engine.WhyRefused(Stream(kCodecH264, 2048, 1080, 1, 1, 8)), kVerdictCapabilities);
    // The two films differ in width alone and share one probe, so the picture size is no part of
    // the cache key.
    EXPECT_EQ(probes, 1);
}

TEST_F(EngineTest, ACardFailureKeepsStreamsOfThatKindAwayForAWhile) {
    double now = 100.0;
    // The test owns the engine's clock, so the waiting time passes by adding to a variable.
    engine.clock = [&now]() { return now; };
    engine.Enable(kEngineVaapi, DeviceRef(reinterpret_cast<AVBufferRef*>(&now), [](AVBufferRef*) {}));
    const FilmDescription stream = Stream(kCodecH264, 1920, 1080, 1, 1, 8);
    engine.RememberRefusedFilm(stream);
    EXPECT_EQ(engine.WhyRefused(stream), kVerdictFailedRecently);
    // The same codec at another size is still taken: a remembered failure covers the film's size
    // too, not the whole codec.
    EXPECT_EQ(engine.WhyRefused(Stream(kCodecH264, 1280, 720, 1, 1, 8)), kVerdictTaken);
    now += kRecentFailureSeconds + 1.0;
    EXPECT_EQ(engine.WhyRefused(stream), kVerdictTaken);
}

TEST_F(EngineTest, ThreeFailuresInARowSwitchHardwareDecodingOff) {
    bool deviceFreed = false;
    int token = 0;
    // This deleter reports its call, which shows that giving up also lets go of the device.
    engine.Enable(kEngineVaapi, DeviceRef(reinterpret_cast<AVBufferRef*>(&token),
                                          [&deviceFreed](AVBufferRef*) { deviceFreed = true; }));
    engine.NoteGpuFailure("a decode failed on the card");
    engine.NoteGpuFailure("a decode failed on the card");
    engine.RecordDecodeSuccess();  // two, then a success: not in a row
    engine.NoteGpuFailure("a decode failed on the card");
    EXPECT_TRUE(engine.IsEnabled());
    engine.NoteGpuFailure("a decode failed on the card");
    engine.NoteGpuFailure("a decode failed on the card");
    EXPECT_FALSE(engine.IsEnabled());
    EXPECT_TRUE(engine.switchedOffByFailures);
    EXPECT_EQ(engine.state.load(), kStateDisabled);
    EXPECT_EQ(engine.statusText,
              "three failures of the graphics card's decoder in a row (a decode failed on the card): the processor "
              "decodes from now on");
    EXPECT_TRUE(deviceFreed);
    // A success ends the run of failures but not the total: two before it and three after it make
    // five.
    EXPECT_EQ(engine.totalFailures.load(), 5);
    // A new device does not undo the give-up: it lasts until the next start.
    engine.Enable(kEngineVaapi, DeviceRef(reinterpret_cast<AVBufferRef*>(&token), [](AVBufferRef*) {}));
    EXPECT_FALSE(engine.IsEnabled());
    EXPECT_EQ(engine.state.load(), kStateDisabled);
}

// Films reach the card only while the converter that shows its frames is
// ready; a converter that cannot run makes the engine unavailable with its
// reason, and a give-up outranks both.
TEST_F(EngineTest, TheConverterGatesTheCardAndItsState) {
    int token = 0;
    engine.Enable(kEngineVaapi, DeviceRef(reinterpret_cast<AVBufferRef*>(&token), [](AVBufferRef*) {}));
    EXPECT_EQ(engine.state.load(), 1);  // starting: a device, no converter yet
    EXPECT_FALSE(engine.IsLive());
    // The first flag says the converter is ready, the second that it cannot run. With a device
    // present, the state goes from 1, starting, to 2, live, and then to 3, unavailable.
    engine.SetConverterState(true, false, "");
    EXPECT_EQ(engine.state.load(), 2);
    EXPECT_TRUE(engine.IsLive());
    engine.SetConverterState(false, true, "the graphics driver lacks OpenGL 4.3 compute shaders");
    EXPECT_EQ(engine.state.load(), 3);
    EXPECT_FALSE(engine.IsLive());
    EXPECT_EQ(engine.converterReason, "the graphics driver lacks OpenGL 4.3 compute shaders");
    engine.SetConverterState(true, false, "");
    for (int i = 0; i < 3; ++i) engine.NoteGpuFailure("a decode failed on the card");
    engine.SetConverterState(true, false, "");
    EXPECT_EQ(engine.state.load(), kStateDisabled);
    EXPECT_FALSE(engine.IsLive());
}

TEST(GpuDecodeSettings, TheDecodeInterfaceVariable) {
    struct Case {
        const char* text;
        bool accepted;
        uint8_t kind;
        int32_t adapter;
    };
    // Adapter numbers run up to 15, and the whole text must match: trailing characters, capitals
    // and 007 are refused, the last although its value would be in range.
    const Case cases[] = {
        {"nvdec", true, kEngineNvdec, -1},
        {"vaapi", true, kEngineVaapi, -1},
        {"d3d11va", true, kEngineD3d11va, -1},
        {"d3d11va:3", true, kEngineD3d11va, 3},
        {"d3d11va:15", true, kEngineD3d11va, 15},
        {"d3d11va:16", false, 0, -1},
        {"d3d11va:", false, 0, -1},
        {"d3d11va:1x", false, 0, -1},
        {"d3d11va:007", false, 0, -1},
        {"NVDEC", false, 0, -1},
        {"", false, 0, -1},
        {nullptr, false, 0, -1},
    };
    for (const Case& c : cases) {
        uint8_t kind = 0;
        // 99 is no valid answer, so finding -1 shows that the parser writes the adapter even when
        // it refuses the text.
        int32_t adapter = 99;
        EXPECT_EQ(ParseGpuDecodeApi(c.text, kind, adapter), c.accepted) << (c.text ? c.text : "(none)");
        if (c.accepted) {
            EXPECT_EQ(kind, c.kind) << c.text;
        }
        EXPECT_EQ(adapter, c.adapter) << (c.text ? c.text : "(none)");
    }
}

TEST(GpuDecodeSettings, APreferenceCountsOnlyAsTheUsersChoice) {
    struct Case {
        const char* settings;
        bool fallback;
        bool value;
        bool chosen;
    };
    // Without the companion "_chosen" key, a stored true counts as the user's choice, but a stored
    // false gives way to the fallback. With the key set to true, false counts as well. A value
    // that is missing or not a boolean yields the fallback and is not reported as chosen, whatever
    // the key says.
    const Case cases[] = {
        {R"({"gpu_video_decode": true})", false, true, true},
        {R"({"gpu_video_decode": true, "gpu_video_decode_chosen": false})", false, false, false},
        {R"({"gpu_video_decode": false})", true, true, false},
        {R"({"gpu_video_decode": false, "gpu_video_decode_chosen": true})", true, false, true},
        {R"({"gpu_video_decode": "yes", "gpu_video_decode_chosen": true})", false, false, false},
        {R"({"gpu_video_decode_chosen": true})", true, true, false},
        {R"({})", false, false, false},
    };
    for (const Case& c : cases) {
        const GpuDecodeChoice preference =
            ReadChosenSetting(nlohmann::json::parse(c.settings), "gpu_video_decode", c.fallback);
        EXPECT_EQ(preference.enabled, c.value) << c.settings;
        EXPECT_EQ(preference.chosen, c.chosen) << c.settings;
    }
}

}  // namespace
}  // namespace gpu_decode
