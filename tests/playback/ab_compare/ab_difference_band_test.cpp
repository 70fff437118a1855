/*
 * Checks how two clips are compared frame by frame on a worker thread and which runs of frames
 * come out as different. The first tests feed fixed grids to the luma comparison, frames of
 * several formats to the grid sampler, and cached frames to the reader. The fixture then joins
 * these steps: its band reads both clips from one RAM cache through a counting callback, compares
 * them and publishes runs, while the test thread polls for the result. The last two tests drive
 * the same band through the upkeep step, which submits the configuration and pauses or wakes the
 * worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <Imath/half.h>

#include "media/cache/ram_cache.h"
#include "media/gpu/plane_layout.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/threads.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/ab_compare/ab_difference_band.h"
#include "playback/ab_compare/ab_difference_frame.h"
#include "playback/ab_compare/ab_difference_frame_reader.h"
#include "playback/ab_compare/ab_difference_upkeep.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

constexpr uint64_t kCacheLimit = uint64_t{256} << 20;

// Waits up to 5 s for the condition; the worker runs on its own thread.
bool WaitFor(const std::function<bool()>& condition) {
    // The condition is tried once more after the loop, so one that became true during the last 2
    // ms sleep still counts.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return condition();
}

std::vector<uint8_t> Samples(uint8_t value) { return std::vector<uint8_t>(kAbSampleCount, value); }

void SetSample(std::vector<uint8_t>& samples, int32_t row, int32_t column, uint8_t value) {
    samples[static_cast<size_t>(row * kAbSampleGridSide + column)] = value;
}

// An 8-bit grey frame of `channels` channels, ready in the decoded state.
FrameDataPtr GreyFrame(uint8_t level, int32_t width = 8, int32_t height = 4, bool alpha = false) {
    FrameDataPtr frame = MakeFrameData();
    frame->state = kFrameStateReady;
    frame->width = width;
    frame->height = height;
    frame->has_alpha = alpha;
    frame->gl_type = kGlUnsignedByte;
    // The channel count follows `alpha`, and the buffer is exactly width x height x channels
    // bytes: 8 x 4 x 3 = 96 by default. With alpha, the fourth byte of a pixel holds `level` too.
    const size_t channels = alpha ? 4 : 3;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width * height) * channels, level);
    frame->byte_size = static_cast<int64_t>(frame->pixels->size());
    frame->filled = true;
    return frame;
}

TcFrameRead FloatFrame(int32_t width, int32_t height, float level) {
    TcFrameRead frame;
    frame.width = width;
    frame.height = height;
    frame.channels = 4;
    frame.type = kAbSamplesFloat;
    std::vector<float> values(static_cast<size_t>(width * height * 4), level);
    frame.pixels = std::make_shared<std::vector<uint8_t>>(values.size() * sizeof(float));
    std::memcpy(frame.pixels->data(), values.data(), frame.pixels->size());
    return frame;
}

// A pair differs on the mean of all block scores or on a changed 2 x 2 square; a high score in one
// block isn't enough by itself. The line of six samples at +30 scores 180 / 16320 = 0.011 in its
// block, more than the 0.0078 each block of the uniform case gets, and still counts as equal.
TEST(AbLumaComparisonTest, VerdictsOfTheBlockComparison) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change_b;
        bool differ;
        bool cluster;
    };
    const std::vector<Case> cases = {
        {"identical", [](std::vector<uint8_t>&) {}, false, false},
        {"uniform +2 levels", [](std::vector<uint8_t>& b) { b = Samples(102); }, true, false},
        {"one sample +200", [](std::vector<uint8_t>& b) { SetSample(b, 40, 40, 255); }, false, false},
        {"2 x 2 square +30",
         [](std::vector<uint8_t>& b) {
             for (int32_t row : {10, 11}) {
                 for (int32_t column : {20, 21}) SetSample(b, row, column, 130);
             }
         },
         true, true},
        {"a line of changes is no square",
         [](std::vector<uint8_t>& b) {
             for (int32_t column = 0; column < 6; ++column) SetSample(b, 0, column, 130);
         },
         false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The +200 case needs a base of 55 so that 255 is exactly 200 higher. The std::string is
        // there because == on two const char* compares addresses.
        const std::vector<uint8_t> a = test.what == std::string("one sample +200") ? Samples(55) : Samples(100);
        std::vector<uint8_t> b = a;
        test.change_b(b);
        const AbLumaComparison comparison = AbDifferenceBand::CompareLumaSamples(a, b);
        EXPECT_EQ(AbDifferenceBand::SamplesDiffer(comparison), test.differ);
        EXPECT_EQ(comparison.cluster, test.cluster);
    }
    // Two levels over a block's 64 samples sum to 128, out of at most 64 x 255 = 16320. Every
    // block scores the same, so mean and largest agree.
    const AbLumaComparison uniform = AbDifferenceBand::CompareLumaSamples(Samples(100), Samples(102));
    EXPECT_NEAR(uniform.mean, 128.0f / 16320.0f, 1e-6f);
    EXPECT_NEAR(uniform.largest, 128.0f / 16320.0f, 1e-6f);
    std::vector<uint8_t> single = Samples(55);
    SetSample(single, 40, 40, 255);
    const AbLumaComparison one = AbDifferenceBand::CompareLumaSamples(Samples(55), single);
    EXPECT_NEAR(one.largest, 200.0f / 16320.0f, 1e-6f);
    // One block out of 32 x 32 = 1024 scores, so the mean is a 1024th of the largest: about
    // 0.000012 against 0.0123.
    EXPECT_NEAR(one.mean, 200.0f / 16320.0f / 1024.0f, 1e-8f);
    EXPECT_EQ(AbDifferenceBand::CompareLumaSamples(Samples(0), std::vector<uint8_t>(10, 255)), AbLumaComparison{})
        << "a set of another size compares as no difference";
}

// The comparison against a direct reading of its rules: each 8 x 8 block's
// |sum of a - b| / (64 x 255), and a 2 x 2 square of samples changed by more
// than 25 anywhere, squares placed across the boundaries of the walk's words
// and blocks, over noisy pairs, wrapping bytes included.
TEST(AbLumaCompareTest, MatchesTheDirectReadingOfItsRulesEverywhere) {
    const auto direct = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        AbLumaComparison out;
        const int32_t side = kAbSampleGridSide;
        float total = 0.0f;
        for (int32_t by = 0; by < side / 8; ++by)
            for (int32_t bx = 0; bx < side / 8; ++bx) {
                // Signed differences are added before abs, so +10 and -10 in one block cancel to
                // 0. The uint8_t operands are promoted to int, so a single difference can be
                // negative.
                int32_t sum = 0;
                for (int32_t y = by * 8; y < by * 8 + 8; ++y)
                    for (int32_t x = bx * 8; x < bx * 8 + 8; ++x) sum += a[y * side + x] - b[y * side + x];
                const float score = static_cast<float>(std::abs(sum)) / (64.0f * 255.0f);
                total += score;
                out.largest = std::max(out.largest, score);
            }
        out.mean = total / static_cast<float>((side / 8) * (side / 8));
        const auto changed = [&](int32_t y, int32_t x) { return std::abs(a[y * side + x] - b[y * side + x]) > 25; };
        // Each square is tested from its bottom-right sample, looking back up and left; starting
        // at 1 keeps those reads inside the grid. The comparison with 25 is strict, so a change of
        // exactly 25 doesn't count.
        for (int32_t y = 1; y < side && !out.cluster; ++y)
            for (int32_t x = 1; x < side && !out.cluster; ++x)
                out.cluster = changed(y, x) && changed(y, x - 1) && changed(y - 1, x) && changed(y - 1, x - 1);
        return out;
    };
    struct Case {
        const char* what;
        int32_t row;  // the square's top-left sample; -1 for none
        int32_t column;
        int32_t noise;  // b = a + up to this much
    };
    const Case cases[] = {
        {"noise only", -1, 0, 2},
        {"square across a 64-sample word", 10, 63, 2},
        {"square across a 16-sample run", 7, 15, 3},
        {"square across a block row", 7, 100, 1},
        {"square at the last column", 254, 254, 2},
        {"square at the first sample", 0, 0, 0},
        {"strong noise", -1, 0, 40},
    };
    uint32_t seed = 777;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<uint8_t> a(kAbSampleCount), b(kAbSampleCount);
        for (size_t i = 0; i < kAbSampleCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            a[i] = static_cast<uint8_t>(seed >> 24);
            // The sum is cut back to a byte, so 255 + 2 becomes 1, a change of 254. Even faint
            // noise can thus form a square, which is why the noise-only cases assert no fixed
            // verdict and are held to the direct reading alone.
            b[i] = static_cast<uint8_t>(a[i] + (test.noise > 0 ? (seed >> 8) % (test.noise + 1) : 0));
        }
        if (test.row >= 0) {
            for (const auto& [dy, dx] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
                const size_t at = static_cast<size_t>((test.row + dy) * kAbSampleGridSide + test.column + dx);
                // Adding 128 modulo 256 changes the byte by exactly 128 whatever it holds: 100
                // becomes 228 and 200 becomes 72. The square is therefore over the threshold of 25
                // for all random values.
                b[at] = static_cast<uint8_t>(a[at] + 128);
            }
        }
        const AbLumaComparison fast = AbDifferenceBand::CompareLumaSamples(a, b);
        const AbLumaComparison reference = direct(a, b);
        EXPECT_EQ(fast.cluster, reference.cluster);
        EXPECT_NEAR(fast.mean, reference.mean, 1e-6f);
        EXPECT_NEAR(fast.largest, reference.largest, 1e-6f);
        if (test.row >= 0) EXPECT_TRUE(fast.cluster);
    }
}

TEST(AbLumaSamplingTest, FramesOfAnySizeAndTypeSampleTheSameGrid) {
    // The same mid grey as a 4-channel float frame and a 3-channel 8-bit frame of another size.
    const TcFrameRead as_float = FloatFrame(300, 200, 128.0f / 255.0f);
    TcFrameRead as_bytes;
    as_bytes.width = 1000;
    as_bytes.height = 10;
    as_bytes.channels = 3;
    as_bytes.type = kAbSamples8Bit;
    as_bytes.pixels = std::make_shared<std::vector<uint8_t>>(1000 * 10 * 3, 128);
    std::vector<uint8_t> float_samples;
    std::vector<uint8_t> byte_samples;
    ASSERT_TRUE(SampleLumaGrid(as_float, float_samples));
    ASSERT_TRUE(SampleLumaGrid(as_bytes, byte_samples));
    EXPECT_EQ(float_samples, Samples(128));
    EXPECT_EQ(float_samples, byte_samples);

    // Half floats, 16-bit integers; out-of-range and non-finite values are held to 0 .. 1.
    TcFrameRead as_half;
    as_half.width = 2;
    as_half.height = 1;
    as_half.channels = 3;
    as_half.type = kAbSamplesHalf;
    // Two pixels: the left one is 2.0 and the right one -1.0. Stretched over the grid, sample 0
    // comes from the left and sample 255, the last of the first row, from the right, so they read
    // 255 and 0.
    const std::vector<half> half_values = {half(2.0f), half(2.0f), half(2.0f), half(-1.0f), half(-1.0f), half(-1.0f)};
    as_half.pixels = std::make_shared<std::vector<uint8_t>>(half_values.size() * 2);
    std::memcpy(as_half.pixels->data(), half_values.data(), as_half.pixels->size());
    std::vector<uint8_t> half_samples;
    ASSERT_TRUE(SampleLumaGrid(as_half, half_samples));
    EXPECT_EQ(half_samples[0], 255);
    EXPECT_EQ(half_samples[255], 0);
    // The struct copy shares its pixel buffer with as_bytes, so the wider type gets a new buffer
    // of 2 bytes per sample. 0xFF in both bytes makes 65535, the full scale.
    TcFrameRead as_short = as_bytes;
    as_short.type = kAbSamples16Bit;
    as_short.pixels = std::make_shared<std::vector<uint8_t>>(1000 * 10 * 3 * 2, 0xFF);
    std::vector<uint8_t> short_samples;
    ASSERT_TRUE(SampleLumaGrid(as_short, short_samples));
    EXPECT_EQ(short_samples, Samples(255));
    EXPECT_EQ(SampleLumaGrid(FloatFrame(4, 4, std::nanf("")), half_samples), true);
    EXPECT_EQ(half_samples, Samples(0));

    struct Refusal {
        const char* what;
        std::function<void(TcFrameRead&)> spoil;
    };
    const std::vector<Refusal> refusals = {
        {"no pixels", [](TcFrameRead& f) { f.pixels.reset(); }},
        {"no width", [](TcFrameRead& f) { f.width = 0; }},
        {"two channels", [](TcFrameRead& f) { f.channels = 2; }},
        {"unknown type", [](TcFrameRead& f) { f.type = 7; }},
        {"buffer too small", [](TcFrameRead& f) { f.pixels->resize(f.pixels->size() - 1); }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        TcFrameRead frame = FloatFrame(4, 4, 0.5f);
        refusal.spoil(frame);
        // Starts with three entries so that a refusal must empty the output, not just leave it; a
        // caller can't then mistake an earlier grid for this frame's.
        std::vector<uint8_t> samples(3, 1);
        EXPECT_FALSE(SampleLumaGrid(frame, samples));
        EXPECT_TRUE(samples.empty());
    }
}

// The frame indexes stand for different reasons to take or refuse a frame. A refused read returns
// a TcFrameRead without pixels, so callers test `pixels` and need no separate error.
TEST(AbFrameReaderTest, TakesOnlyUsableFramesFromTheRamCache) {
    RAMCache cache(kCacheLimit, nullptr);
    cache.Put(FrameID("/shots/a.mov", 0, 0), GreyFrame(10, 8, 4, true));
    cache.Put(FrameID("/shots/a.mov", 1, 0), GreyFrame(10));
    FrameDataPtr placeholder = GreyFrame(10);
    placeholder->placeholder = true;
    cache.Put(FrameID("/shots/a.mov", 2, 0), placeholder);
    FrameDataPtr not_ready = GreyFrame(10);
    not_ready->state = 1;
    cache.Put(FrameID("/shots/a.mov", 3, 0), not_ready);
    FrameDataPtr half_frame = GreyFrame(0);
    half_frame->gl_type = kGlHalfFloat;
    cache.Put(FrameID("/shots/a.mov", 4, 0), half_frame);

    const TcFrameRead with_alpha = ReadBandFrame(&cache, "/shots/a.mov", 0, 0);
    ASSERT_TRUE(with_alpha.pixels);
    EXPECT_EQ(with_alpha.channels, 4);
    EXPECT_EQ(with_alpha.width, 8);
    EXPECT_EQ(with_alpha.type, kAbSamples8Bit);
    EXPECT_EQ(ReadBandFrame(&cache, "/shots/a.mov", 1, 0).channels, 3);
    EXPECT_EQ(ReadBandFrame(&cache, "/shots/a.mov", 4, 0).type, kAbSamplesHalf);
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/a.mov", 2, 0).pixels) << "a failure placeholder";
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/a.mov", 3, 0).pixels) << "not decoded yet";
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/a.mov", 5, 0).pixels) << "not in RAM";
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/A.mov", 0, 0).pixels) << "keys keep their case";
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/a.mov", 0, 1).pixels) << "another layer";
    EXPECT_FALSE(ReadBandFrame(nullptr, "/shots/a.mov", 0, 0).pixels) << "no cache known";
}

// A 4 x 2 planar 4:2:0 YUV packet, 8-bit limited range BT.709, of one colour.
FrameDataPtr YuvPacketFrame(uint8_t y, uint8_t cb, uint8_t cr) {
    PlaneLayout layout;
    layout.width = 4;
    layout.height = 2;
    layout.plane_count = 3;
    layout.chroma_shift_x = 1;
    layout.chroma_shift_y = 1;
    layout.bit_depth = 8;
    layout.bytes_per_sample = 1;
    layout.colour_matrix = 1;
    // ComputeOffsets has to run before the memcpy: the header at the front of the buffer must
    // already carry the offsets by which a reader finds the planes. They count from the start of
    // the buffer, header included, as the fills below show.
    const uint32_t size = layout.ComputeOffsets();
    auto buffer = std::make_shared<std::vector<uint8_t>>(size, 0);
    std::memcpy(buffer->data(), &layout, sizeof(layout));
    std::fill_n(buffer->begin() + layout.offsets[0], 8, y);
    std::fill_n(buffer->begin() + layout.offsets[1], 2, cb);
    std::fill_n(buffer->begin() + layout.offsets[2], 2, cr);
    FrameDataPtr frame = MakeFrameData();
    frame->state = kFrameStateReady;
    frame->kind = kFrameKindGpuYuv;
    frame->width = 4;
    frame->height = 2;
    frame->pixels = buffer;
    frame->byte_size = size;
    frame->filled = true;
    return frame;
}

// A 2 x 2 two-plane 10-bit packet (samples in the high bits, as P010 keeps them), full range BT.601.
FrameDataPtr TenBitPacketFrame(uint16_t y, uint16_t cb, uint16_t cr) {
    PlaneLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.plane_count = 2;
    layout.chroma_shift_x = 1;
    layout.chroma_shift_y = 1;
    layout.bit_depth = 10;
    layout.bytes_per_sample = 2;
    layout.shift = 6;
    layout.full_range = 1;
    const uint32_t size = layout.ComputeOffsets();
    auto buffer = std::make_shared<std::vector<uint8_t>>(size, 0);
    std::memcpy(buffer->data(), &layout, sizeof(layout));
    // The 10 bits go to the top of a 16-bit word: 1023 << 6 = 65472. The layout's `shift` of 6
    // records this for the reader. Copying with memcpy avoids writing through a uint16_t pointer
    // into a byte buffer.
    const auto put = [&buffer](uint32_t at, uint16_t value) {
        const uint16_t shifted = static_cast<uint16_t>(value << 6);
        std::memcpy(buffer->data() + at, &shifted, sizeof(shifted));
    };
    for (uint32_t i = 0; i < 4; ++i) put(layout.offsets[0] + 2 * i, y);
    put(layout.offsets[1], cb);
    put(layout.offsets[1] + 2, cr);
    FrameDataPtr frame = MakeFrameData();
    frame->state = kFrameStateReady;
    frame->kind = kFrameKindGpuYuv;
    frame->pixels = buffer;
    frame->filled = true;
    return frame;
}

TEST(AbFrameReaderTest, GpuYuvPacketsAreReadThroughTheirCpuTwin) {
    RAMCache cache(kCacheLimit, nullptr);
    // Limited range: (235 - 16) / 219 = 1.0, and 128 is neutral chroma, so R, G and B all reach
    // 255. The red below it gives R = (63 - 16) / 219 + 1.5748 x (240 - 128) / 224 = 1.002, held
    // to 255, with green and blue near 0.
    cache.Put(FrameID("/shots/p.mov", 0, 0), YuvPacketFrame(235, 128, 128));  // white
    cache.Put(FrameID("/shots/p.mov", 1, 0), YuvPacketFrame(63, 102, 240));   // a BT.709 red
    FrameDataPtr damaged = YuvPacketFrame(16, 128, 128);
    (*damaged->pixels)[0] = 0;  // the tag
    cache.Put(FrameID("/shots/p.mov", 2, 0), damaged);
    FrameDataPtr prores = GreyFrame(1);
    prores->kind = kFrameKindGpuProRes;
    cache.Put(FrameID("/shots/p.mov", 3, 0), prores);

    const TcFrameRead white = ReadBandFrame(&cache, "/shots/p.mov", 0, 0);
    ASSERT_TRUE(white.pixels);
    EXPECT_EQ(white.channels, 4);
    EXPECT_EQ(white.type, kAbSamples8Bit);
    ASSERT_EQ(white.pixels->size(), 4u * 2u * 4u);
    EXPECT_EQ(std::vector<uint8_t>(white.pixels->begin(), white.pixels->begin() + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
    const TcFrameRead red = ReadBandFrame(&cache, "/shots/p.mov", 1, 0);
    ASSERT_TRUE(red.pixels);
    EXPECT_GE((*red.pixels)[0], 250);
    EXPECT_LE((*red.pixels)[1], 5);
    EXPECT_LE((*red.pixels)[2], 5);
    cache.Put(FrameID("/shots/p.mov", 4, 0), TenBitPacketFrame(1023, 512, 512));
    const TcFrameRead ten_bit_white = ReadBandFrame(&cache, "/shots/p.mov", 4, 0);
    ASSERT_TRUE(ten_bit_white.pixels);
    EXPECT_EQ(*ten_bit_white.pixels, std::vector<uint8_t>(16, 255));
    cache.Put(FrameID("/shots/p.mov", 5, 0), TenBitPacketFrame(0, 512, 512));
    const TcFrameRead ten_bit_black = ReadBandFrame(&cache, "/shots/p.mov", 5, 0);
    ASSERT_TRUE(ten_bit_black.pixels);
    EXPECT_EQ((*ten_bit_black.pixels)[0], 0);
    EXPECT_EQ((*ten_bit_black.pixels)[3], 255);
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/p.mov", 2, 0).pixels) << "a damaged header";
    EXPECT_FALSE(ReadBandFrame(&cache, "/shots/p.mov", 3, 0).pixels) << "only a GPU decoder opens it";
}

// Two clips in a RAM cache and a band reading them.
class AbDifferenceBandTest : public ::testing::Test {
protected:
    static constexpr const char* kKeyA = "/shots/a010_v001.mov";
    static constexpr const char* kKeyB = "/shots/a010_v002.mov";
    // Twice the cases' waits: a worker that waits the pause out misses them.
    static constexpr std::chrono::milliseconds kWalkPause{60000};

    // The read callback counts before it delegates to ReadBandFrame, so misses count too. The
    // callbacks capture `this` and touch the counters from the band's worker, hence the atomics
    // and the need for the band to stop before the other members go.
    AbDifferenceBandTest()
        : band_(AbDifferenceBand::Callbacks{
                    .read_frame =
                        [this](const RAMCache* cache, const std::string& key, int32_t frame, int32_t layer) {
                            ++reads_;
                            return ReadBandFrame(cache, key, frame, layer);
                        },
                    .notify = [this] { ++notices_; },
                    .on_start = [this] { thread_name_ = CurrentThreadName(); },
                },
                kWalkPause) {
        band_.SetRamCache(&cache_);
    }

    // Uniform frames of level 100, or 160 where `changed` says so. Indexes in `missing` are not
    // put, so reading them gives no pixels. A frame changed in both clips compares as equal, 160
    // against 160.
    void PutClip(const char* key, int32_t frames, const std::set<int32_t>& changed = {},
                 const std::set<int32_t>& missing = {}) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            if (missing.count(frame) != 0) continue;
            cache_.Put(FrameID(key, frame, 0), GreyFrame(changed.count(frame) != 0 ? 160 : 100));
        }
    }

    AbDifferenceRequest Config(int32_t frames_a, int32_t frames_b) const {
        AbDifferenceRequest config;
        config.key_a = kKeyA;
        config.key_b = kKeyB;
        config.frames_a = frames_a;
        config.frames_b = frames_b;
        return config;
    }

    // Every frame of the band compared, as the automation report counts it.
    bool AllCompared() const {
        // One summary is taken and both values are read from it, so they belong together. The
        // frames > 0 test is needed because an unconfigured band has compared 0 of 0.
        const AbDifferenceBandSummary summary = band_.Summary();
        return summary.frames > 0 && summary.compared == summary.frames;
    }

    // For clips with gaps, where AllCompared can't become true. Idle is asked for too, so the walk
    // has ended and the count isn't merely passing through the wanted number.
    bool WaitForCompared(int64_t compared) {
        return WaitFor([&] { return band_.Summary().compared == compared && band_.Idle(); });
    }

    RAMCache cache_{kCacheLimit, nullptr};
    std::atomic<int32_t> reads_{0};
    std::atomic<int32_t> notices_{0};
    std::string thread_name_;
    AbDifferenceBand band_;  // last: its worker stops before the rest goes
};

TEST_F(AbDifferenceBandTest, CachedClipsWithDifferingFramesGiveRuns) {
    PutClip(kKeyA, 10);
    PutClip(kKeyB, 10, {3, 4, 9});
    EXPECT_TRUE(band_.Submit(Config(10, 10)));
    ASSERT_TRUE(WaitFor([&] { return AllCompared() && band_.Idle(); }));
    const AbDifferenceBandSummary summary = band_.Summary();
    EXPECT_EQ(summary.compared, 10);
    EXPECT_EQ(summary.differ, 3);
    EXPECT_EQ(summary.frames, 10);
    EXPECT_TRUE(summary.idle);
    // Runs hold inclusive first and last indexes: 3 and 4 join into one, and 9 stands alone as {9,
    // 9}. Together they cover the 3 differing frames.
    const AbDifferenceRuns expected = {{3, 4}, {9, 9}};
    EXPECT_EQ(summary.runs, expected);
    EXPECT_EQ(band_.Runs(), expected);
    EXPECT_GE(band_.Generation(), 2) << "configured, then runs published";
    EXPECT_EQ(notices_.load(), 1);
    EXPECT_EQ(thread_name_, "qj-ab-diff");
    EXPECT_FALSE(band_.Submit(Config(10, 10))) << "the same configuration changes nothing";
}

TEST_F(AbDifferenceBandTest, OffsetAndHeldFramesChooseWhatIsCompared) {
    PutClip(kKeyA, 6, {5});
    PutClip(kKeyB, 8, {4});
    AbDifferenceRequest config = Config(6, 8);
    config.offset_b = 2;  // index i compares A's i with B's i + 2
    band_.Submit(config);
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    // Index 2 meets B's changed frame 4. At index 5, A gives its changed frame 5 and B its plain
    // frame 5 + 2 = 7; both are held from there, so 5 to 7 differ. The offset doesn't alter the
    // length of 8.
    EXPECT_EQ(band_.Summary().compared, 8) << "the longer clip sets the length";
    // Past the ends of their clips, A's frame 5 and B's frame 7 stand in.
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{2, 2}, {5, 7}}));

    config.offset_b = 0;
    config.hold_b = true;
    config.held_b = 4;  // every index against B's changed frame
    // Submit must drop the old results; if 8 of 8 stayed counted, the wait below would end at
    // once. A's frame 5 is 160 like the held frame and also stands in for 6 and 7, so just 0 to 4
    // differ.
    ASSERT_TRUE(band_.Submit(config));
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{0, 4}}));
}

TEST_F(AbDifferenceBandTest, FramesNotYetCachedAreVisitedLater) {
    PutClip(kKeyA, 6, {}, {1});
    PutClip(kKeyB, 6, {5}, {4});
    band_.Submit(Config(6, 6));
    // Index 1 lacks A's frame and index 4 lacks B's, so 4 of 6 can be compared. A missing frame is
    // skipped and isn't counted as a difference.
    ASSERT_TRUE(WaitForCompared(4));
    EXPECT_FALSE(AllCompared());
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{5, 5}}));

    cache_.Put(FrameID(kKeyA, 1, 0), GreyFrame(160));
    cache_.Put(FrameID(kKeyB, 4, 0), GreyFrame(100));
    // Without the wake the worker would sit out its 60 s pause, longer than WaitFor's 30 s. Index
    // 1 now differs, 160 against 100, and index 4 matches.
    band_.Wake();
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{1, 1}, {5, 5}}));
}

TEST_F(AbDifferenceBandTest, BandLengthFollowsTheLongerClipAndNeedsBoth) {
    PutClip(kKeyA, 100);
    PutClip(kKeyB, 120);
    band_.Submit(Config(100, 0));
    // Nothing signals that no work began, so the test gives the worker a moment before it checks
    // that reads_ is still 0.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(band_.Summary().frames, 0);
    EXPECT_EQ(band_.Summary().compared, 0);
    EXPECT_EQ(reads_.load(), 0) << "an incomplete configuration starts nothing";
    band_.Submit(Config(100, 120));
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    EXPECT_EQ(band_.Summary().frames, 120);
    EXPECT_EQ(band_.Summary().compared, 120);
}

TEST_F(AbDifferenceBandTest, PausedBandComparesNothingUntilResumed) {
    PutClip(kKeyA, 5);
    PutClip(kKeyB, 5, {0});
    // Paused before the submit, so the worker has no chance to compare a frame in between. A
    // paused band counts as idle even with frames left to compare.
    band_.SetPaused(true);
    band_.Submit(Config(5, 5));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(band_.Summary().compared, 0);
    EXPECT_TRUE(band_.Idle());
    band_.SetPaused(false);
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{0, 0}}));
}

TEST_F(AbDifferenceBandTest, StopDoesNotWaitOutThePauseBetweenWalks) {
    PutClip(kKeyA, 4);  // B is never cached: every walk misses
    band_.Submit(Config(4, 4));
    // Four reads allow for one at each index. Together with idle they show that the walk is over
    // and the worker is in its pause, which is the moment the stop has to cut short.
    ASSERT_TRUE(WaitFor([&] { return reads_.load() >= 4 && band_.Idle(); }));
    std::atomic<bool> stopped{false};
    std::thread stopping([&] {
        band_.Stop();
        stopped = true;
    });
    EXPECT_TRUE(WaitFor([&] { return stopped.load(); })) << "the stop waited out the pause";
    stopping.join();
    EXPECT_EQ(band_.Summary().compared, 0);
}

// A step of the paused playhead decodes frames the band missed: it compares
// them at once, not after its pause between walks.
TEST_F(AbDifferenceBandTest, UpkeepWakesTheBandWhenThePausedPlayheadMoves) {
    PutClip(kKeyA, 4);
    PutClip(kKeyB, 4, {}, {3});
    AbCompareState state;
    state.ab_mode = true;
    state.difference = true;
    AbDifferenceUpkeepKept kept;
    kept.band = &band_;
    AbDifferenceUpkeepInput input;
    input.ram_cache = &cache_;
    // This test doesn't call Submit itself: the upkeep step passes the configuration on to the
    // band. The drawn frame equals the interface frame, which counts as shown, so the band may
    // run.
    input.config = Config(4, 4);
    input.interface_frame = 10;
    input.band_drawn_frame = 10;
    input.playhead = 0;
    AbDifferenceBandUpkeep(state, input, kept);
    ASSERT_TRUE(WaitForCompared(3));
    // Let the worker start its pause between walks.
    std::this_thread::sleep_for(100ms);

    cache_.Put(FrameID(kKeyB, 3, 0), GreyFrame(160));
    // The playhead is the one input that changes, so the step must take its cue from that. `kept`
    // has to be the same object in both calls, since it carries what one step leaves for the next.
    input.playhead = 3;
    AbDifferenceBandUpkeep(state, input, kept);
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); })) << "compared after the pause, not on the move";
    EXPECT_EQ(band_.Runs(), (AbDifferenceRuns{{3, 3}}));
}

TEST_F(AbDifferenceBandTest, UpkeepPausesTheBandUnlessTheTimelineShowsIt) {
    PutClip(kKeyA, 4);
    PutClip(kKeyB, 4, {2});
    AbCompareState state;
    state.ab_mode = true;
    state.difference = true;
    state.true_difference = true;
    AbDifferenceUpkeepKept kept;
    kept.band = &band_;
    AbDifferenceUpkeepInput input;
    input.ram_cache = &cache_;
    input.config = Config(4, 4);
    input.interface_frame = 10;
    input.band_drawn_frame = 7;  // not drawn within the last two frames
    AbDifferenceBandUpkeep(state, input, kept);
    EXPECT_TRUE(band_.Paused());

    // 10 - 8 = 2 steps is still recent enough to count as shown; the 10 - 7 = 3 before was not.
    input.band_drawn_frame = 8;
    AbDifferenceBandUpkeep(state, input, kept);
    EXPECT_FALSE(band_.Paused());
    ASSERT_TRUE(WaitFor([&] { return AllCompared(); }));
    ++input.interface_frame;
    ++input.band_drawn_frame;
    // The step hands the runs out through `kept.runs`, so it is repeated until they arrive there.
    // Both frame counters moved together above, which keeps the gap at 2 and the band running.
    ASSERT_TRUE(WaitFor([&] { return AbDifferenceBandUpkeep(state, input, kept) || !kept.runs.empty(); }));
    EXPECT_EQ(kept.runs, (AbDifferenceRuns{{2, 2}}));

    input.busy = true;  // playback starts
    AbDifferenceBandUpkeep(state, input, kept);
    EXPECT_TRUE(band_.Paused());

    // Here the upkeep changes the state as well: both switches go off with the view, the same
    // result SettleAbCompareState gives for a single view.
    state.view = AbView::AAlone;  // leaving the difference view
    AbDifferenceBandUpkeep(state, input, kept);
    EXPECT_FALSE(state.difference);
    EXPECT_FALSE(state.true_difference);
    EXPECT_TRUE(band_.Paused());
}

}  // namespace
