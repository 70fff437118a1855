// The technical check: frame statistics of 8-bit, 16-bit, half and float
// pictures, the findings built from them, the bound on kept lines, and the
// worker over a reader (a hostile frame count, the same request twice, the
// thread's name).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/technical_check/technical_check.h"

namespace {

using namespace std::chrono_literals;

// A frame of one colour; `type` an AbSampleType.
TcFrameRead FlatFrame(int width, int height, int type, float r, float g, float b) {
    TcFrameRead f;
    f.width = width;
    f.height = height;
    f.channels = 3;
    f.type = type;
    const int bytes = type == kAbSamples8Bit ? 1 : (type == kAbSamplesFloat ? 4 : 2);
    f.pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(width) * height * 3 * bytes);
    const float values[3] = {r, g, b};
    for (size_t i = 0; i < static_cast<size_t>(width) * height * 3; ++i) {
        const float v = values[i % 3];
        uint8_t* at = f.pixels->data() + i * bytes;
        if (type == kAbSamples8Bit) *at = static_cast<uint8_t>(v);
        else if (type == kAbSamplesFloat)
            std::memcpy(at, &v, 4);
        else {
            const auto word = static_cast<uint16_t>(v);
            std::memcpy(at, &word, 2);
        }
    }
    return f;
}

// A frame whose right half (x >= width / 2) and, with `lower`, also the
// lower half is white; the rest black; 8-bit or float samples.
TcFrameRead HalvesFrame(int width, int height, int type, bool lower) {
    TcFrameRead f = FlatFrame(width, height, type, 0, 0, 0);
    const int bytes = type == kAbSamples8Bit ? 1 : 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x < width / 2 && !(lower && y >= height / 2)) continue;
            for (int c = 0; c < 3; ++c) {
                uint8_t* at = f.pixels->data() + ((static_cast<size_t>(y) * width + x) * 3 + c) * bytes;
                const float one = 1.0f;
                if (type == kAbSamples8Bit) *at = 255;
                else
                    std::memcpy(at, &one, 4);
            }
        }
    return f;
}

FrameCheckStats StatsOf(float max_luma, float white = 0.0f, float black = 0.0f, int non_finite = 0, float cell = 0.5f) {
    FrameCheckStats s;
    s.valid = 1;
    s.max_luma = max_luma;
    s.white_percent = white;
    s.black_percent = black;
    s.non_finite = non_finite;
    for (float& c : s.cells) c = cell;
    return s;
}

std::vector<std::string> Texts(const TechnicalCheckLines& lines) {
    std::vector<std::string> out;
    for (const TechnicalCheckLine& l : lines.lines) out.push_back(l.text);
    return out;
}

// Each of the 8 x 8 cells averages the samples of its own part of the picture.
TEST(FrameCheckStats, CellsFollowWhereThePictureIsBright) {
    for (const int type : {int{kAbSamples8Bit}, int{kAbSamplesFloat}}) {
        const FrameCheckStats right = ComputeFrameCheckStats(HalvesFrame(640, 360, type, false));
        const FrameCheckStats corner = ComputeFrameCheckStats(HalvesFrame(640, 360, type, true));
        for (int cell = 0; cell < 64; ++cell) {
            const bool right_half = cell % 8 >= 4, lower_half = cell / 8 >= 4;
            EXPECT_FLOAT_EQ(right.cells[cell], right_half ? 1.0f : 0.0f) << "type " << type << " cell " << cell;
            EXPECT_FLOAT_EQ(corner.cells[cell], right_half || lower_half ? 1.0f : 0.0f)
                << "type " << type << " cell " << cell;
        }
        EXPECT_FLOAT_EQ(right.black_percent, 50.0f) << type;
        EXPECT_FLOAT_EQ(corner.black_percent, 25.0f) << type;
    }
}

TEST(FrameCheckStats, SampleTypesAndEdgeCases) {
    const FrameCheckStats white8 = ComputeFrameCheckStats(FlatFrame(4000, 20, kAbSamples8Bit, 255, 0, 0));
    EXPECT_FLOAT_EQ(white8.white_percent, 100.0f);
    const FrameCheckStats bright_float = ComputeFrameCheckStats(FlatFrame(10, 10, kAbSamplesFloat, 3, 3, 3));
    EXPECT_FLOAT_EQ(bright_float.white_percent, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FrameCheckStats all_nan = ComputeFrameCheckStats(FlatFrame(10, 7, kAbSamplesFloat, nan, 0, 0));
    EXPECT_EQ(all_nan.non_finite, 70);
    EXPECT_FLOAT_EQ(all_nan.black_percent, 0.0f);
    EXPECT_FLOAT_EQ(all_nan.max_luma, 0.0f);
    // A near-black 16-bit frame whose low bytes are 255 is black, not clipped white.
    const FrameCheckStats dark16 = ComputeFrameCheckStats(FlatFrame(64, 64, kAbSamples16Bit, 255, 255, 255));
    EXPECT_FLOAT_EQ(dark16.white_percent, 0.0f);
    EXPECT_LT(dark16.max_luma, 0.02f);
    EXPECT_EQ(dark16.valid, 1);
    // Too short for its size: not measured.
    TcFrameRead short_frame = FlatFrame(8, 8, kAbSamples8Bit, 1, 1, 1);
    short_frame.pixels->resize(10);
    EXPECT_EQ(ComputeFrameCheckStats(short_frame).valid, 0);
}

TEST(TechnicalCheckLines, FindingsOfTheSlots) {
    std::map<int32_t, FrameCheckStats> slots;
    slots[0] = StatsOf(0.5f);
    slots[1] = StatsOf(0.5f);
    slots[2] = StatsOf(0.5f);
    // frames 1001, 1002, 1005, 1006: two missing
    EXPECT_EQ(Texts(BuildTechnicalCheckLines(slots, {1001, 1002, 1005, 1006}, 1001)),
              (std::vector<std::string>{"Frames 1003-1004 missing"}));
    EXPECT_EQ(BuildTechnicalCheckLines(slots, {1001, 1002, 1005, 1006}, 1001).lines[0].first_index, 2);
    EXPECT_EQ(Texts(BuildTechnicalCheckLines(slots, {1001, 1003}, 1001)),
              (std::vector<std::string>{"Frame 1002 missing"}));

    std::map<int32_t, FrameCheckStats> movie;
    for (int i = 0; i < 16; ++i) movie[i] = StatsOf(0.5f);
    movie[10] = movie[11] = movie[12] = StatsOf(0.0f);
    movie[4] = StatsOf(0.9f, 12.4f);
    movie[5] = StatsOf(0.9f, 31.6f);
    movie[7] = StatsOf(0.01f, 0.0f, 0.0f, 1);        // black with a NaN: non-finite
    movie[8] = StatsOf(0.9f, 30.0f, 40.0f);          // white wins over black
    movie[14] = StatsOf(0.5f, 0.0f, 0.0f, 0, 0.9f);  // unlike both neighbours
    movie[15] = StatsOf(0.5f, 0.0f, 0.0f, 0, 0.5f);
    movie[16] = StatsOf(0.5f, 0.0f, 0.0f, 0, 0.5f);
    movie[17] = StatsOf(0.5f, 0.0f, 0.0f, 0, 0.9f);  // the last frame never is
    EXPECT_EQ(Texts(BuildTechnicalCheckLines(movie, {}, 1001)),
              (std::vector<std::string>{"Frames 1005-1006: clipped whites (32 %)", "Frame 1008: NaN or infinite pixels",
                                        "Frame 1009: clipped whites (30 %)", "Frames 1011-1013: black or empty",
                                        "Frame 1015: unlike both neighbors (a broken frame?)"}));

    // An unmeasured frame between two black ones gives two lines.
    std::map<int32_t, FrameCheckStats> gap{{0, StatsOf(0.0f)}, {2, StatsOf(0.0f)}};
    EXPECT_EQ(Texts(BuildTechnicalCheckLines(gap, {}, 1)),
              (std::vector<std::string>{"Frame 1: black or empty", "Frame 3: black or empty"}));
}

TEST(TechnicalCheckLines, AlternatingFaultsKeepAThousandLines) {
    std::map<int32_t, FrameCheckStats> slots;
    for (int i = 0; i < 5000; ++i) slots[i] = i % 2 == 0 ? StatsOf(0.0f) : StatsOf(0.5f);
    const TechnicalCheckLines lines = BuildTechnicalCheckLines(slots, {}, 0);
    EXPECT_EQ(lines.lines.size(), kMaxCheckLines);
    EXPECT_EQ(lines.omitted, 1500u);
}

std::string ThreadNamesOfThisProcess() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += name + "\n";
    }
    return names;
}

std::size_t ThreadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(TechnicalChecker, MeasuresOnlyHeldFramesOfAHostileCount) {
    std::atomic<int> reads{0};
    std::atomic<int> notified{0};
    TechnicalChecker checker(
        [&](const std::string&, int32_t frame) {
            ++reads;
            return frame == 7 ? FlatFrame(16, 16, kAbSamples8Bit, 0, 0, 0)
                              : FlatFrame(16, 16, kAbSamples8Bit, 128, 128, 128);
        },
        [&] { ++notified; }, {},
        [](const std::string&) {
            return std::vector<int32_t>{3, 7, 9};
        });
    checker.Start({"clip.mov", std::numeric_limits<int32_t>::max(), {}, 1001});
    bool changed = false;
    TechnicalChecker::Snapshot snapshot;
    for (int i = 0; i < 3000 && (snapshot = checker.Read(0, changed)).analysed < 3; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(snapshot.analysed, 3);
    EXPECT_EQ(snapshot.frames, std::numeric_limits<int32_t>::max());
    ASSERT_EQ(snapshot.lines.lines.size(), 1u);
    EXPECT_EQ(snapshot.lines.lines[0].text, "Frame 1008: black or empty");
    EXPECT_NE(ThreadNamesOfThisProcess().find("qj-tech-check"), std::string::npos);

    // The same path and count again changes nothing.
    const uint64_t generation = snapshot.generation;
    checker.Start({"clip.mov", std::numeric_limits<int32_t>::max(), {1, 2}, 5});
    EXPECT_EQ(checker.Read(0, changed).generation, generation);
    checker.Dismiss();
    EXPECT_TRUE(checker.Read(0, changed).dismissed);
    EXPECT_GE(notified.load(), 1);

    // Stopped at the close, it starts no worker again. A joined thread leaves
    // the process's task list a moment after the join returns.
    checker.Stop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ThreadNamesOfThisProcess().find("qj-tech-check") != std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(ThreadNamesOfThisProcess().find("qj-tech-check"), std::string::npos);
    const std::size_t threads = ThreadsOfThisProcess();
    checker.Start({"other.mov", 10, {}, 0});
    EXPECT_EQ(ThreadsOfThisProcess(), threads);
}

// Stopped from its own worker (a reader that finds the player closing), the
// check does not join that thread; its owner's stop from elsewhere still
// waits for it before the checker goes.
TEST(TechnicalChecker, AStopFromItsOwnWorkerLeavesTheJoinToItsOwner) {
    std::unique_ptr<TechnicalChecker> checker;
    std::atomic<bool> stopped_itself{false}, owner_stopping{false}, reader_returned{false};
    checker = std::make_unique<TechnicalChecker>(
        [&](const std::string&, int32_t) {
            checker->Stop();
            stopped_itself = true;
            // Still inside the loop when its owner stops it.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!owner_stopping.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            reader_returned = true;
            return FlatFrame(4, 4, kAbSamples8Bit, 128, 128, 128);
        },
        [] {}, [] {});
    checker->Start({"clip.mov", 4, {}, 1});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!stopped_itself.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(stopped_itself.load());
    owner_stopping = true;
    checker->Stop();
    EXPECT_TRUE(reader_returned.load());
    checker.reset();
}

// A paused player's cache holds part of the clip: once every frame it holds
// is measured the check reads as idle, and it still measures a frame the
// cache takes in later.
TEST(TechnicalChecker, IsIdleOnceTheHeldFramesAreMeasuredAndLooksAgainForMore) {
    std::mutex held_mutex;
    std::vector<int32_t> held{3, 7, 9};
    TechnicalChecker checker(
        [](const std::string&, int32_t) { return FlatFrame(16, 16, kAbSamples8Bit, 128, 128, 128); }, [] {}, {},
        [&](const std::string&) {
            std::lock_guard<std::mutex> lock(held_mutex);
            return held;
        });
    checker.Start({"clip.mov", 240, {}, 1});
    bool changed = false;
    const auto idle_after = [&](int32_t analysed) {
        TechnicalChecker::Snapshot snapshot;
        // Bounded well below the minute a check takes to give up looking.
        for (int i = 0; i < 2000; ++i) {
            snapshot = checker.Read(0, changed);
            if (snapshot.idle && snapshot.analysed == analysed) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    EXPECT_TRUE(idle_after(3)) << "caught up with the three frames held, of 240";
    {
        std::lock_guard<std::mutex> lock(held_mutex);
        held.push_back(5);
    }
    EXPECT_TRUE(idle_after(4)) << "the frame held later is measured too";
    // Another clip: not idle from the moment it is asked for, though the
    // worker still sleeps on the last one.
    checker.Start({"other.mov", 240, {}, 1});
    EXPECT_FALSE(checker.Read(0, changed).idle);
    EXPECT_TRUE(idle_after(4)) << "the other clip's held frames are measured";
    checker.Stop();
}

}  // namespace
