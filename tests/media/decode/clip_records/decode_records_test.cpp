// Per-clip decode records, the decode timing log, the slow-decode pruning,
// the OpenEXR block pool, the working bit depth and the idle report.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debug_log.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/readers/image_sequence.h"
#include "foundation/fnv1a.h"
#include "foundation/profile_folder.h"
#include "media/cache/memory_pool.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/decode/decode_scratch.h"
#include "media/decode/decode_scratch_depth.h"
#include "model/frame_data.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

DecodeOptions Record(std::vector<std::string> layers, std::map<std::string, std::string> metadata) {
    DecodeOptions record;
    record.layer_names = std::move(layers);
    // The size is taken from the record because the parameter has just been moved from.
    record.multi_layer = record.layer_names.size() > 1;
    record.metadata = std::move(metadata);
    return record;
}

// The count goes up for a new key or changed metadata: 1 after the first put, still 1 after the
// same record again, 2 when fps becomes 25, and 3 for the second clip.
TEST(ClipRecordStore, CountsAChangeOnlyForNewKeysAndNewMetadata) {
    ClipRecordStore store;
    const DecodeOptions first = Record({"rgba"}, {{"fps", "24"}});
    store.Put("/shots/a.0001.exr", first);
    store.Put("/shots/a.0001.exr", first);
    EXPECT_EQ(store.ChangeCount(), 1);

    store.Put("/shots/a.0001.exr", Record({"rgba", "depth"}, {{"fps", "24"}}));
    EXPECT_EQ(store.ChangeCount(), 1) << "a different layer list alone is no change";
    DecodeOptions read;
    ASSERT_TRUE(store.Get("/shots/a.0001.exr", read)) << "keys use forward slashes";
    EXPECT_EQ(read.layer_names.size(), 2u) << "the record is still copied";

    store.Put("/shots/a.0001.exr", Record({"rgba"}, {{"fps", "25"}}));
    EXPECT_EQ(store.ChangeCount(), 2);
    store.Put("/shots/b.0001.exr", first);
    EXPECT_EQ(store.ChangeCount(), 3);
    EXPECT_FALSE(store.Get("/shots/A.0001.exr", read)) << "letter case is kept";
}

// The returned value tells a caller whether its put was the first since the flag was last clear.
// The record itself plays no part, so an empty one will do.
TEST(ClipRecordStore, PutAndFlagReturnsTheFlagsPreviousValue) {
    ClipRecordStore store;
    std::atomic<bool> flag{false};
    EXPECT_FALSE(store.PutAndFlag("/a.mov", Record({}, {}), flag));
    EXPECT_TRUE(store.PutAndFlag("/a.mov", Record({}, {}), flag));
    EXPECT_TRUE(flag.load());
}

// Each case works on a log of its own, so times can be small made-up numbers. They are written in
// seconds and turned into the nanoseconds the log takes.
class TimingLog : public testing::Test {
protected:
    void Add(const std::string& clip, float scale, double start, double end) {
        FrameData frame;
        frame.id = FrameID(clip);
        RecordDecodeTimingIn(log, frame, scale, static_cast<int64_t>(start * 1e9), static_cast<int64_t>(end * 1e9));
    }
    DecodeSpeed SpeedOf(const std::string& clip, double now) {
        // DecodeSpeedOf reads a log that its caller has locked, so the mutex is taken here. The
        // clip is looked up by the hash of its FrameID path, not of the file name passed in. The
        // final argument, 4, is the number of samples that counts as enough.
        std::lock_guard<std::mutex> lock(log.mutex);
        return DecodeSpeedOf(log, Fnv1a64(FrameID(clip).path), now, 5.0, 4);
    }
    DecodeTimingLog log;
};

// Two decodes cover the same 40 ms. Wall time counts that span once, 40 / 2 = 20 ms per frame;
// busy time adds both, 80 / 2 = 40 ms. The age runs from the end of the last decode, 100.1 -
// 100.04 = 0.06 s.
TEST_F(TimingLog, OverlappingDecodesCountOnceInWallTime) {
    Add("/a.0001.exr", 1.0f, 100.00, 100.04);
    Add("/a.0001.exr", 1.0f, 100.00, 100.04);
    const DecodeSpeed speed = SpeedOf("/a.0001.exr", 100.1);
    EXPECT_EQ(speed.samples, 2);
    EXPECT_NEAR(speed.wall_ms_per_frame, 20.0, 1e-6);
    EXPECT_NEAR(speed.busy_ms_per_frame, 40.0, 1e-6);
    EXPECT_FALSE(speed.enough_samples);
    EXPECT_NEAR(speed.age_seconds, 0.06, 1e-6);
}

// The clip has four decodes at scale 0.5 and then four at 0.25. Only the newer scale is counted,
// which gives 50 ms; mixing them would give 75 ms. The decode of the other clip ends last but must
// not affect the result.
TEST_F(TimingLog, ScalesAreNotMixedAndOldClipsHaveNoFigures) {
    for (int i = 0; i < 4; ++i) Add("/a.0001.exr", 0.5f, 10.0 + i, 10.0 + i + 0.1);
    for (int i = 0; i < 4; ++i) Add("/a.0001.exr", 0.25f, 14.0 + i, 14.0 + i + 0.05);
    Add("/b.0001.exr", 1.0f, 17.0, 17.2);
    const DecodeSpeed speed = SpeedOf("/a.0001.exr", 18.0);
    EXPECT_FLOAT_EQ(speed.scale, 0.25f);
    EXPECT_EQ(speed.samples, 4);
    EXPECT_NEAR(speed.busy_ms_per_frame, 50.0, 1e-6);
    EXPECT_TRUE(speed.enough_samples);

    // The clip's last decode ended at 17.05, so this asks 31 seconds later, just past the 30
    // seconds for which entries count.
    const DecodeSpeed stale = SpeedOf("/a.0001.exr", 17.05 + 31.0);
    EXPECT_EQ(stale.samples, 0);
    EXPECT_FALSE(stale.enough_samples);
    EXPECT_EQ(SpeedOf("/never.0001.exr", 18.0).samples, 0);
}

TEST_F(TimingLog, KeepsAtMostItsCapacityAndItsWindow) {
    // These entries span about 2.1 seconds, so none is too old and the capacity alone cuts 2100
    // down to 2048. The later entry at 40.0 then makes all of them too old.
    for (int i = 0; i < 2100; ++i) Add("/a.0001.exr", 1.0f, i * 0.001, i * 0.001 + 0.0005);
    EXPECT_EQ(log.ring.size(), 2048u);
    Add("/a.0001.exr", 1.0f, 40.0, 40.01);
    EXPECT_EQ(log.ring.size(), 1u) << "entries that ended more than 30 s earlier go";
}

// The limit is set under the clip's key but read by its path, so both sides must form the same
// key. Clearing at the end also keeps the limit from reaching other cases.
TEST(SlowDecodeLimits, TheProxyLimitIsTheClipKeysAndForgettingClearsIt) {
    EXPECT_FLOAT_EQ(SlowDecodeProxyLimit("/s/b.mov"), 1.0f) << "no limit kept";
    SetClipProxyScaleLimit(ClipPathKey("/s/b.mov"), 0.5f);
    EXPECT_FLOAT_EQ(SlowDecodeProxyLimit("/s/b.mov"), 0.5f);
    ClearClipProxyScaleLimits();
    EXPECT_FLOAT_EQ(SlowDecodeProxyLimit("/s/b.mov"), 1.0f);
}

// An idle block is reused when it is no larger than 1.5 times the request. 1400 KiB serves 1024
// KiB, whose bound is 1536 KiB; 1024 KiB does not serve 600 KiB, whose bound is 900 KiB.
TEST(LargeBufferPool, ReusesBlocksWithinHalfAgainTheirSize) {
    LargeBufferPool pool;
    void* large = ExrBlockAlloc(pool, 1400 * kKiB);
    ASSERT_NE(large, nullptr);
    // Writing the full length checks that the block really has the size asked for.
    std::memset(large, 0x5A, 1400 * kKiB);
    ExrBlockFree(pool, large);
    EXPECT_EQ(pool.held_bytes, 1400 * kKiB);
    void* again = ExrBlockAlloc(pool, 1 * kMiB);
    EXPECT_EQ(again, large);
    EXPECT_EQ(pool.reuse_count, 1u);
    EXPECT_EQ(pool.held_bytes, 0u);
    ExrBlockFree(pool, again);

    LargeBufferPool other;
    void* mib = ExrBlockAlloc(other, 1 * kMiB);
    ExrBlockFree(other, mib);
    // The 1 MiB block is still held by the pool, so its address cannot come back from a fresh
    // allocation and the comparison below is meaningful.
    void* smaller = ExrBlockAlloc(other, 600 * kKiB);
    EXPECT_NE(smaller, mib) << "1 MiB is more than 1.5 x 600 KiB";
    EXPECT_EQ(other.alloc_count, 2u);
    EXPECT_EQ(other.reuse_count, 0u);
    ExrBlockFree(other, smaller);
}

TEST(LargeBufferPool, SmallBlocksBypassAndTheOldestGoFirst) {
    LargeBufferPool pool(2 * kMiB);
    // A block this small goes straight back to the system, so nothing is held and the allocation
    // is left out of the counter checked at the end.
    ExrBlockFree(pool, ExrBlockAlloc(pool, 200 * kKiB));
    EXPECT_EQ(pool.held_bytes, 0u);
    ExrBlockFree(pool, nullptr);

    // All three are allocated before any is freed, or the second request would reuse the first
    // block. The frees then set the age: the third brings the total to 3 MiB, over the 2 MiB
    // limit, and the block freed first is dropped.
    void* first = ExrBlockAlloc(pool, 1 * kMiB);
    void* second = ExrBlockAlloc(pool, 1 * kMiB);
    void* third = ExrBlockAlloc(pool, 1 * kMiB);
    ExrBlockFree(pool, first);
    ExrBlockFree(pool, second);
    ExrBlockFree(pool, third);
    EXPECT_EQ(pool.held_bytes, 2 * kMiB);
    ASSERT_EQ(pool.blocks.size(), 2u);
    EXPECT_EQ(pool.blocks.front(), second) << "the oldest idle block was freed";

    EmptyLargeBufferPool(pool);
    EXPECT_EQ(pool.held_bytes, 0u);
    EXPECT_TRUE(pool.blocks.empty());
    EXPECT_EQ(pool.alloc_count, 3u) << "counters are never reset";
}

// An 8-bit cache setting is raised to 16 for high-depth pictures unless saving RAM is on; 16 and
// 32 are used as they are. Letter case does not matter, and only the file's own extension counts,
// so "folder.exr/frame" stays at 8.
TEST(DecodeBitDepth, FollowsTheCachePreferencesAndThePicture) {
    const struct {
        const char* path;
        int32_t cache_bits;
        bool save_ram;
        int32_t expected;
    } cases[] = {
        {"shot.0001.EXR", 8, false, 16}, {"shot.0001.EXR", 8, true, 8},     {"shot.0001.EXR", 32, false, 32},
        {"frame.png", 8, false, 8},      {"frame.png", 16, false, 16},      {"frame.png", 32, true, 32},
        {"scan.dpx", 8, false, 16},      {"folder.exr/frame", 8, false, 8},
    };
    for (const auto& c : cases) {
        DecodePictureSettings settings;
        settings.cache_bit_depth.store(c.cache_bits);
        settings.cache_8bit_save_ram.store(c.save_ram);
        EXPECT_EQ(DecodeBitDepthWith(settings, c.path), c.expected) << c.path << " " << c.cache_bits;
    }
    // The float flag alone is enough for 32 bits, with the bit depth left at its default.
    DecodePictureSettings float_flag;
    float_flag.cache_float.store(true);
    EXPECT_EQ(DecodeBitDepthWith(float_flag, "frame.png"), 32);
    EXPECT_EQ(GlTypeOfBitDepth(16), kGlHalfFloat);
    for (const char* deep : {"/a/b.KVBX", "plate_0042.EXR", "x.sxr", "scan.cin", "sky.hdr"})
        EXPECT_TRUE(IsHighDepthPicturePath(deep)) << deep;
    for (const char* plain : {"shot.", "plate.exr.jpg", "exr", "", "frame.png"})
        EXPECT_FALSE(IsHighDepthPicturePath(plain)) << plain;
}

TEST(DecodeBitDepth, FramesFollowTheCacheOnlyWhenTheCacheSetsTheirDepth) {
    DecodePictureSettings eight;
    EXPECT_TRUE(FramesFollowCachePrecision(eight, true, "plate.mov"));
    EXPECT_FALSE(FramesFollowCachePrecision(eight, false, "plate.mov")) << "an 8-bit source";
    EXPECT_FALSE(FramesFollowCachePrecision(eight, true, "shot.exr")) << "raised to 16 by the picture rule";
    // Saving RAM switches off the raise to 16, so the cache setting decides the depth of the EXR
    // again.
    eight.cache_8bit_save_ram.store(true);
    EXPECT_TRUE(FramesFollowCachePrecision(eight, true, "shot.exr"));
}

// The log is found through APPDATA, which points at a folder made for the case. The folder is
// declared first because the variable's value is read from it. TearDown runs before the members
// are destroyed, so the log is reset while the folder still exists.
class IdleReport : public testing::Test {
protected:
    void SetUp() override { detail::ResetDebugLogForTest(); }
    void TearDown() override { detail::ResetDebugLogForTest(); }
    std::string Log() const {
        const std::string path = ProfileFolder() + "/player_debug.log";
        return std::filesystem::exists(path) ? testsupport::ReadWholeFile(path) : std::string();
    }
    testsupport::TempDir dir_;
    testsupport::ScopedEnv appdata_{"APPDATA", dir_.Path().string()};
};

TEST_F(IdleReport, EmptiesBothPoolsOnceAndLogsTheCountersSinceStart) {
    // Both pools are shared by the whole process. Buffers left by earlier cases would make the
    // first call report something, so they are emptied before it.
    EmptyScratchPool(PictureScratchPool());
    EmptyLargeBufferPool(OpenLargeBufferPool());
    std::vector<uint8_t> scratch;
    EXPECT_FALSE(ReportDecodeIdle(nullptr, scratch));
    EXPECT_EQ(Log().find("workers idle"), std::string::npos);

    GiveBackScratchBuffer(PictureScratchPool(), ScratchBuffer(300 * kKiB));
    ExrBlockFree(OpenLargeBufferPool(), ExrBlockAlloc(OpenLargeBufferPool(), 300 * kKiB));
    MemoryPool frames;
    // The capacity, not just the size, must drop to zero afterwards: the memory itself moves to
    // the frame pool, and clearing the vector would leave it with the worker.
    scratch.resize(512 * kKiB);
    EXPECT_TRUE(ReportDecodeIdle(&frames, scratch));
    EXPECT_EQ(scratch.capacity(), 0u);
    EXPECT_GE(frames.HeldBytes(), 512 * kKiB) << "the worker's scratch went to the frame pool";
    EXPECT_EQ(ReadScratchPoolFigures(PictureScratchPool()).held_bytes, 0u);
    EXPECT_EQ(OpenLargeBufferPool().held_bytes, 0u);
    const std::string log = Log();
    EXPECT_NE(log.find("[Decode] workers idle: scratch buffers reused "), std::string::npos) << log;
    EXPECT_NE(log.find("; OpenEXR blocks reused "), std::string::npos);
    EXPECT_NE(log.find(" (since start)"), std::string::npos);

    EXPECT_FALSE(ReportDecodeIdle(&frames, scratch)) << "nothing held: nothing written";
}

}  // namespace
