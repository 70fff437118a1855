#include "media/cache/pregen_room_test.h"

#include <gtest/gtest.h>

#include "tests/media/cache/ram_cache_fixture.h"

namespace ramcachetest {
namespace {

constexpr uint64_t kMega = 1'000'000;

// Frames that count 1 MB each, of the clip (and of another clip, to fill the
// budget). The cache and the room check count a frame's byte size, never its
// buffer, so the buffers stay small: ten thousand zeroed megabytes were most
// of this suite's time, and many times more under ThreadSanitizer.
void CacheMegabytes(RAMCache& cache, const std::string& path, int32_t count, int32_t first = 0) {
    for (int32_t frame = first; frame < first + count; ++frame) {
        const FrameID key(path, frame, 0);
        FrameDataPtr counted = MakeFrame(key);
        counted->byte_size = static_cast<int64_t>(kMega);
        cache.Put(key, counted);
    }
}

class PregenRoomTestCase : public RamCacheTest {};

TEST_F(PregenRoomTestCase, AnswersGoOnNoRoomOrInRamAsTheFiguresStand) {
    struct Case {
        const char* why;
        int32_t clip_frames_cached;   // 1 MB each, of "/clip"
        int32_t other_frames_cached;  // 1 MB each, of "/other"
        uint64_t row_total;
        int32_t frames;
        uint64_t machine_memory;
        int32_t answer;
    };
    const Case cases[] = {
        {"room and nothing measured", 5, 0, 0, 100, 10'000 * kMega, kPregenGoOn},
        {"an unmeasured clip never counts as in RAM", 100, 0, 0, 100, 10'000 * kMega, kPregenGoOn},
        {"995 of 1000 MB cached, 10 MB a frame: in RAM", 995, 0, 1000 * kMega, 100, 10'000 * kMega, kPregenClipInRam},
        {"980 of 1000 MB cached: go on", 980, 0, 1000 * kMega, 100, 10'000 * kMega, kPregenGoOn},
        {"frames 0 with a total: per frame 0", 1000, 0, 1000 * kMega, 0, 10'000 * kMega, kPregenGoOn},
        {"the budget reached answers no room even when complete", 995, 1005, 1000 * kMega, 100, 10'000 * kMega,
         kPregenNoRoom},
        {"one more frame would not fit", 0, 1995, 1000 * kMega, 100, 10'000 * kMega, kPregenNoRoom},
        {"85 % of the machine figure is the budget", 0, 900, 0, 100, 1000 * kMega, kPregenNoRoom},
        {"just under 85 % of the machine figure", 0, 840, 0, 100, 1000 * kMega, kPregenGoOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RAMCache cache(4000 * kMega, nullptr);
        CacheMegabytes(cache, "/clip", c.clip_frames_cached);
        CacheMegabytes(cache, "/other", c.other_frames_cached);
        PregenRoomFigures figures;
        figures.cache_limit = 2000 * kMega;
        figures.machine_memory = c.machine_memory;
        figures.row_total = c.row_total;
        EXPECT_EQ(PregenRoomTest(cache, "/clip", c.frames, figures), c.answer);
    }
}

// The reserve (at most a tenth of the limit and the loader's cap) is taken
// off the count: always with the switch on, else only while what is left is
// below the budget less a frame.
TEST_F(PregenRoomTestCase, TheReserveIsTakenOffTheCount) {
    RAMCache cache(4000 * kMega, nullptr);
    CacheMegabytes(cache, "/other", 2000);
    PregenRoomFigures figures;
    figures.cache_limit = 2000 * kMega;
    figures.machine_memory = 10'000 * kMega;
    EXPECT_EQ(PregenRoomTest(cache, "/clip", 100, figures), kPregenNoRoom);
    figures.reserve_cap = 50 * kMega;
    EXPECT_EQ(PregenRoomTest(cache, "/clip", 100, figures), kPregenGoOn) << "1950 MB left under 2000";
    figures.row_total = 10'000 * kMega;  // 100 MB a frame: 1950 is not below 2000 - 100
    EXPECT_EQ(PregenRoomTest(cache, "/clip", 100, figures), kPregenNoRoom) << "the full count stands";
    figures.count_without_reserve = true;
    EXPECT_EQ(PregenRoomTest(cache, "/clip", 100, figures), kPregenNoRoom) << "1950 + 100 is past the budget";
    figures.row_total = 1000 * kMega;
    EXPECT_EQ(PregenRoomTest(cache, "/clip", 100, figures), kPregenGoOn);
}

}  // namespace
}  // namespace ramcachetest
