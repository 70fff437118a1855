// The export's grade spread over threads: every pixel graded exactly once,
// in bands of whole rows on the process's parallel threads, which stay from
// frame to frame, small frames on the caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "export/frame_operations.h"
#include "foundation/thread_names.h"
#include "platform/threads.h"
#include "tests/support/skip_kind.h"
#include "tests/support/thread_name.h"

namespace {

// One call of the grade function: the thread it ran on and the number of pixels it was given,
// which is one band.
struct GradeCall {
    std::string thread;
    std::size_t count = 0;
};

// Installs a grade that adds 1 to red. Frames start at 0, so the red value of a pixel tells how
// often it was graded.
class ExportGradeThreads : public ::testing::Test {
protected:
    void SetUp() override {
        SetExportGradeFunction(
            [this](float* rgba, std::size_t count, const GradingParams&, const CdlValues*, const ExportViewerLook&) {
                // Pixels are changed outside the lock because each call has its own rows; the list
                // of calls is shared by the threads and needs it.
                for (std::size_t i = 0; i < count; ++i) rgba[i * 4] += 1.0f;
                const std::lock_guard<std::mutex> guard(lock_);
                calls_.push_back({CurrentThreadName(), count});
            });
    }
    // The installed function captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { SetExportGradeFunction(nullptr); }

    // Grades an all-zero frame, checks each pixel and returns the calls in the order they
    // finished, which need not be the order of the rows.
    std::vector<GradeCall> Grade(int32_t width, int32_t height) {
        calls_.clear();
        ExportFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0.0f);
        EXPECT_TRUE(GradeExportFrame(frame, GradingParams{}, nullptr));
        for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
            if (frame.pixels[i] != 1.0f) {
                ADD_FAILURE() << "pixel " << i / 4 << " graded " << frame.pixels[i] << " times";
                // One wrong pixel is enough; a missed band would otherwise report every pixel in
                // it.
                break;
            }
        }
        return calls_;
    }

    std::mutex lock_;
    std::vector<GradeCall> calls_;
};

TEST_F(ExportGradeThreads, EveryPixelIsGradedOnceAndSmallFramesStayOnTheCaller) {
    SetCurrentThreadName("grade-caller");
    const std::vector<GradeCall> small = Grade(7, 63);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].thread, "grade-caller");
    EXPECT_EQ(small[0].count, 7u * 63u);

    // At most 16 threads share a frame, however many the machine has.
    const std::size_t threads = std::min(UsableHardwareThreads(), 16u);
    const std::vector<GradeCall> tall = Grade(7, 100);
    if (threads == 1) {
        ASSERT_EQ(tall.size(), 1u);
        EXPECT_EQ(tall[0].thread, "grade-caller");
        return;
    }
    // Both divisions round up. With 16 threads a band is (100 + 15) / 16 = 7 rows, which makes 15
    // bands, the last of 2 rows, so there can be fewer calls than threads.
    const std::size_t band = (100 + threads - 1) / threads;
    EXPECT_EQ(tall.size(), (100 + band - 1) / band);
    for (const GradeCall& call : tall) {
        EXPECT_TRUE(call.thread == "grade-caller" || call.thread.rfind("qj-parallel-", 0) == 0) << call.thread;
        EXPECT_EQ(call.count % 7, 0u) << "bands are whole rows";
        EXPECT_LE(call.count, band * 7);
    }
}

// A frame's bands run on threads that were there before it: an export of a
// thousand frames starts no thread for each.
TEST(ExportRowBands, LaterFramesStartNoThreads) {
    if (UsableHardwareThreads() == 1) SKIP_BY_DESIGN() << "one core: every band runs on the caller";
    constexpr std::size_t kRows = 200;
    // Runs one frame of empty bands. Given a counter, each band raises it to the number of threads
    // the process has at that moment; given null, it does nothing.
    const auto frame = [](std::atomic<int32_t>* most_threads) {
        RunExportRowBands(kRows, ExportRowsPerBand(kRows, 1), [most_threads](std::size_t, std::size_t, std::size_t) {
            if (!most_threads) return;
            const int32_t now = ProcessThreadCount();
            int32_t seen = most_threads->load();
            // A failed exchange reloads seen, so the loop ends once this count is stored or
            // another band has stored one at least as high.
            while (now > seen && !most_threads->compare_exchange_weak(seen, now)) {}
        });
    };
    // The first frame may start the lasting threads, so the count to compare with is taken after
    // it.
    frame(nullptr);
    const int32_t between_frames = ProcessThreadCount();
    std::atomic<int32_t> most_threads{0};
    for (int i = 0; i < 5; ++i) frame(&most_threads);
    EXPECT_EQ(most_threads.load(), between_frames);
}

TEST_F(ExportGradeThreads, DamagedSamplesReachTheGradeAsBlackOrWhite) {
    std::vector<float> seen;
    // A single row stays on the caller, so one call fills seen and no lock is needed.
    SetExportGradeFunction([&seen](float* rgba, std::size_t count, const GradingParams&, const CdlValues*,
                                   const ExportViewerLook&) { seen.assign(rgba, rgba + count * 4); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ExportFrame frame;
    frame.width = 4;
    frame.height = 1;
    // One bad channel decides the whole colour: NaN makes the pixel black and infinity white, and
    // NaN wins in the third pixel, which has both. Alpha is kept, as the 0.3 of the first pixel
    // shows.
    frame.pixels = {nan, 0.5f, 0.5f, 0.3f, inf, 0.5f, 0.5f, 1.0f, nan, inf, 0.2f, 1.0f, 0.1f, 0.2f, 0.3f, 1.0f};
    ASSERT_TRUE(GradeExportFrame(frame, GradingParams{}, nullptr));
    EXPECT_EQ(seen, (std::vector<float>{0, 0, 0, 0.3f, 1, 1, 1, 1, 0, 0, 0, 1, 0.1f, 0.2f, 0.3f, 1}));
}

TEST_F(ExportGradeThreads, WithoutAGradeNothingIsTouched) {
    SetExportGradeFunction(nullptr);
    ExportFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.pixels.assign(16, 0.5f);
    EXPECT_FALSE(ExportGradeAvailable());
    // False tells the caller that the frame is still ungraded.
    EXPECT_FALSE(GradeExportFrame(frame, GradingParams{}, nullptr));
    EXPECT_EQ(frame.pixels, std::vector<float>(16, 0.5f));
}

// Rounds asked for at once from
// several threads, rounds of more bands than threads, and bands that ask for bands of their own, still cover
// every row once and return.
TEST(ExportRowBands, ConcurrentAndNestedRoundsCoverEveryRowOnce) {
    constexpr std::size_t kRows = 200;
    // Runs one round and adds 1 to each row it covers. With nest set, each band instead runs a
    // whole inner round and marks its own first row if that round covered every row once.
    const auto count_round = [](std::size_t rows, std::size_t band_rows, std::vector<std::atomic<int>>& seen,
                                bool nest) {
        RunExportRowBands(rows, band_rows, [&](std::size_t, std::size_t first, std::size_t count) {
            for (std::size_t row = first; row < first + count; ++row) {
                if (!nest) {
                    ++seen[row];
                    continue;
                }
                std::vector<std::atomic<int>> inner(kRows);
                // This asks for bands from inside a band. If the outer bands held all threads
                // while they waited for inner ones, the test would hang here.
                RunExportRowBands(kRows, ExportRowsPerBand(kRows, 1), [&](std::size_t, std::size_t f, std::size_t c) {
                    for (std::size_t r = f; r < f + c; ++r) ++inner[r];
                });
                bool once = true;
                for (const std::atomic<int>& value : inner) once = once && value == 1;
                if (once) ++seen[row];
                break;  // one nested round per band is enough
            }
        });
    };
    const auto rows_seen_once = [](const std::vector<std::atomic<int>>& rows) {
        return std::count_if(rows.begin(), rows.end(), [](const std::atomic<int>& v) { return v == 1; });
    };
    {
        // Bands of 1 row make 200 bands; bands of 7 make 29, the last with 4 rows.
        for (const std::size_t band_rows : {ExportRowsPerBand(kRows, 1), std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE(std::to_string(band_rows) + " rows a band");
            for (int repeat = 0; repeat < 20; ++repeat) {
                std::vector<std::vector<std::atomic<int>>> seen;
                // All four lists exist before a thread starts, since growing the outer vector
                // would move the lists the threads refer to.
                for (int i = 0; i < 4; ++i) seen.emplace_back(kRows);
                std::vector<std::thread> callers;
                for (int i = 0; i < 4; ++i)
                    callers.emplace_back([&, i] { count_round(kRows, band_rows, seen[i], false); });
                for (std::thread& thread : callers) thread.join();
                for (const auto& rows : seen) EXPECT_EQ(rows_seen_once(rows), static_cast<std::ptrdiff_t>(kRows));
            }
        }
        std::vector<std::atomic<int>> nested(kRows);
        const std::size_t band = ExportRowsPerBand(kRows, 1);
        count_round(kRows, band, nested, true);
        // A nested round marks only the first row of each band, so the check steps by whole bands.
        for (std::size_t first = 0; first < kRows; first += band) EXPECT_EQ(nested[first], 1) << first;
    }
}

}  // namespace
