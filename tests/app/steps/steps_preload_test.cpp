#include "app/steps/steps_preload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_watcher.h"

namespace steps_preload_test {

constexpr uint64_t kPreloadFrameBytes = 1000;

StepsStack StackOfTwoSteps(std::vector<std::string> anim) {
    StepsStack stack;
    StepsStack::Step layout{"Layout", "current", {}};
    for (int i = 0; i < 3; ++i) layout.rows.push_back({"/shots/layout_" + std::to_string(i) + ".mov", "", 48, 1001});
    StepsStack::Step step{"Anim", "api", {}};
    for (const std::string& path : anim) step.rows.push_back({path, "", 0, 1001});
    stack.steps = {layout, step};
    stack.clock = 0;
    stack.current = 1;
    return stack;
}

TEST(StepsPreloadTest, NextLinePathIsTheNextLinesStepOnlyWhenItDiffers) {
    const StepsStack stack = StackOfTwoSteps({"/a/sh010.1001.exr", "/a/sh020.1001.exr", "/a/sh020.1001.exr"});
    struct Case {
        int32_t line, rows;
        std::string want;
    };
    const Case cases[] = {
        {0, 3, "/a/sh020.1001.exr"},
        {1, 3, ""},  // line 2 shows the same media as line 1
        {2, 3, ""},  // the last line
        {-1, 3, ""},
        {0, 1, ""},  // the playlist on screen has one row only
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextLineTrackBPath(stack, c.line, c.rows, 0), c.want) << "line " << c.line << " rows " << c.rows;

    StepsStack alone = stack;
    alone.steps.resize(1);
    alone.current = 0;
    EXPECT_EQ(NextLineTrackBPath(alone, 0, 3, 0), "");
}

class StepsPreloadRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 30; ++i) files_.push_back(kFolder + "/sh020." + std::to_string(1001 + i) + ".exr");
        SequenceFiles().Store(FrameID(files_.front()).path, files_);
        tick_.path = files_.front();
    }
    void TearDown() override { CancelStepsPreloadWith(preload_, queues_); }

    int32_t Run(double at_ms) {
        tick_.now_ms = at_ms;
        return PreloadNextStepsLineWith(preload_, *cache_, queues_, tick_);
    }
    FrameID Key(int32_t frame) const { return FrameID("seq_b_" + files_.front(), frame, 0); }
    void PutDecoded(int32_t frame) {
        FrameDataPtr data = MakeFrameData();
        data->id = Key(frame);
        data->pixels = std::make_shared<std::vector<uint8_t>>(kPreloadFrameBytes, 0);
        data->byte_size = kPreloadFrameBytes;
        data->width = 10;
        data->height = 10;
        data->filled = true;
        data->state = kFrameStateReady;
        cache_->Put(data->id, data);
    }

    const std::string kFolder = "/preload/anim";
    std::vector<std::string> files_;
    StepsPreloadState preload_;
    std::unique_ptr<RAMCache> cache_ = std::make_unique<RAMCache>(1'000'000, nullptr);
    FrameRequestQueues queues_;
    StepsPreloadTick tick_;
};

TEST_F(StepsPreloadRunTest, AsksTheFirstFrameThenTwentyFourWithinATenthOfTheBudget) {
    // Without a frame's size only frame 0 is asked, under track B's key.
    EXPECT_EQ(Run(1000), 1);
    EXPECT_TRUE(queues_.IsInFlight(Key(0), true));
    ASSERT_EQ(preload_.preload_keys, std::vector<FrameID>{Key(0)});
    EXPECT_EQ(preload_.preload_path, files_.front());
    // Within 250 ms nothing runs; frame 0's decode tells the size.
    queues_.Forget(Key(0));
    PutDecoded(0);
    EXPECT_EQ(Run(1100), 0);
    EXPECT_EQ(Run(1300), 23);  // frames 1 to 23: the limit's tenth holds 100 frames
    EXPECT_EQ(preload_.preload_asked.load(), 24);
    EXPECT_FALSE(queues_.IsInFlight(Key(24), true));

    // Track B now shows it: the preload is withdrawn, its path kept.
    tick_.path_on_track_b = true;
    EXPECT_EQ(Run(1600), 0);
    EXPECT_EQ(preload_.preload_asked.load(), 0);
    EXPECT_FALSE(queues_.IsInFlight(Key(5), true));
    EXPECT_EQ(preload_.preload_path, files_.front());
}

TEST_F(StepsPreloadRunTest, StopsAtTheBudgetsTenthAndWithdrawsOnAnotherPath) {
    cache_ = std::make_unique<RAMCache>(12'000, nullptr);  // a tenth is 1200 bytes: frame 0 and no more
    PutDecoded(0);
    EXPECT_EQ(Run(1000), 0);  // frame 0 counts; frame 1 would pass the tenth
    EXPECT_EQ(preload_.preload_asked.load(), 0);
    cache_ = std::make_unique<RAMCache>(30'000, nullptr);  // 3000 bytes: two more frames
    PutDecoded(0);
    EXPECT_EQ(Run(1300), 2);

    tick_.path = "/preload/other/sh030.1001.exr";  // not listed yet: a scan starts, nothing asked
    EXPECT_EQ(Run(1600), 0);
    EXPECT_EQ(preload_.preload_path, tick_.path);
    EXPECT_EQ(preload_.preload_asked.load(), 0);
    EXPECT_FALSE(queues_.IsInFlight(Key(1), true));

    // Movies and a movie on track B are never preloaded.
    tick_.path = files_.front();
    tick_.b_holds_movie = true;
    EXPECT_EQ(Run(1900), 0);
    tick_.b_holds_movie = false;
    tick_.path = "/preload/anim/sh020.mov";
    EXPECT_EQ(Run(2200), 0);
}

}  // namespace steps_preload_test
