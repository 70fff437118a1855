#include "export/frame_operations.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include "colour/thumbnail_colour.h"
#include "foundation/thread_names.h"

namespace {

constexpr std::size_t kMostGradeThreads = 16;
// Below this many rows starting threads costs more than the grade.
constexpr std::size_t kFewestRowsForThreads = 64;

std::mutex& GradeMutex() {
    static std::mutex mutex;
    return mutex;
}

ExportGradeFunction& GradeFunction() {
    static ExportGradeFunction grade;
    return grade;
}

// Set on the band threads, so a band that asks for bands of its own gets
// threads of its own instead of waiting on itself.
thread_local bool t_on_band_thread = false;

// The grade threads, started once and kept: an export asks for several rounds
// of bands for every frame, and starting a dozen threads each round cost more
// than some of the rounds' work. One round at a time (a caller that finds a
// round running starts threads of its own, as does a band that asks for
// bands). The threads take the round's bands from a shared ticket, so a
// thread that wakes late (the encoder's threads hold the cores) finds its
// band taken by one that woke in time instead of holding the round up; the
// bands and their rows are the same whichever thread runs them. Nothing on
// the way takes a lock: under load a woken thread that had to wait for a
// mutex went back to sleep, and the rounds took as long as one thread's work.
class ExportBandThreads {
public:
    ~ExportBandThreads() {
        stopping_ = true;
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // False when a round is already running, the caller is a band thread or
    // the round has more bands than a ticket counts.
    bool TryRun(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body, bool caller_helps) {
        if (t_on_band_thread) return false;
        const std::size_t bands = (rows + band_rows - 1) / band_rows;
        if (bands > kMostTicketBands) return false;
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return false;
        while (threads_.size() < std::min(bands, kMostGradeThreads)) {
            const auto index = static_cast<int32_t>(threads_.size());
            threads_.push_back(
                StartNamedThread(MakeThreadName("qj-export-grade", index), [this] { Serve(); }));
        }
        body_ = &body;
        rows_ = rows;
        band_rows_ = band_rows;
        unfinished_.store(static_cast<uint32_t>(bands), std::memory_order_relaxed);
        generation_ = (generation_ + 1) & 0xffffffffu;
        ticket_.store(generation_ << 32 | bands << 16, std::memory_order_release);
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
        if (caller_helps) {
            while (TakeBand()) {
            }
        }
        for (uint32_t left = unfinished_.load(std::memory_order_acquire); left != 0;
             left = unfinished_.load(std::memory_order_acquire))
            unfinished_.wait(left, std::memory_order_acquire);
        busy_.store(false, std::memory_order_release);
        return true;
    }

private:
    // A ticket is the round's generation, its band count and the next band
    // to take, 16 bits each for the last two.
    static constexpr std::size_t kMostTicketBands = 0x7fff;
    static constexpr int kSpinsBeforeSleep = 1000;

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    void Serve() {
        t_on_band_thread = true;
        uint32_t seen = 0;
        for (;;) {
            // A frame's rounds follow one another closely: a short look
            // before sleeping catches the next one without a wake-up.
            for (int spin = 0; spin < kSpinsBeforeSleep && round_.load(std::memory_order_relaxed) == seen; ++spin)
                Pause();
            round_.wait(seen, std::memory_order_acquire);
            seen = round_.load(std::memory_order_acquire);
            if (stopping_) return;
            while (TakeBand()) {
            }
        }
    }

    // Runs one band of the current round; false when none is left.
    bool TakeBand() {
        const uint64_t ticket = ticket_.fetch_add(1, std::memory_order_acq_rel);
        const std::size_t band = ticket & 0xffffu;
        if (band >= ((ticket >> 16) & 0xffffu)) return false;
        // The round cannot end before this band does, so its details stay.
        const std::size_t first = band * band_rows_;
        (*body_)(band, first, std::min(band_rows_, rows_ - first));
        if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) unfinished_.notify_one();
        return true;
    }

    std::atomic<bool> busy_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<uint32_t> round_{0};
    std::atomic<uint64_t> ticket_{0};
    std::atomic<uint32_t> unfinished_{0};
    std::vector<std::thread> threads_;
    uint64_t generation_ = 0;
    const ExportRowBandBody* body_ = nullptr;
    std::size_t rows_ = 0;
    std::size_t band_rows_ = 0;
};

ExportBandThreads& BandThreads() {
    static ExportBandThreads threads;
    return threads;
}

}  // namespace

void SetExportGradeFunction(ExportGradeFunction grade) {
    std::lock_guard<std::mutex> lock(GradeMutex());
    GradeFunction() = std::move(grade);
}

bool ExportGradeAvailable() {
    std::lock_guard<std::mutex> lock(GradeMutex());
    return static_cast<bool>(GradeFunction());
}

bool GradeExportFrame(ExportFrame& frame, const GradingParams& grade, const CdlValues* cdl) {
    ExportGradeFunction function;
    {
        std::lock_guard<std::mutex> lock(GradeMutex());
        function = GradeFunction();
    }
    if (!function) return false;
    const auto width = static_cast<std::size_t>(std::max(frame.width, 0));
    const auto rows = static_cast<std::size_t>(std::max(frame.height, 0));
    if (frame.pixels.size() < width * rows * 4) return false;
    const auto band_grade = [&function, &grade, cdl](float* pixels, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) SanitizeVec3(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]);
        function(pixels, count, grade, cdl);
    };
    RunExportRowBands(rows, ExportRowsPerBand(rows, 1), [&](std::size_t, std::size_t first, std::size_t count) {
        band_grade(frame.pixels.data() + first * width * 4, count * width);
    });
    return true;
}

std::size_t ExportRowsPerBand(std::size_t rows, std::size_t align) {
    align = std::max<std::size_t>(align, 1);
    const std::size_t threads = std::clamp<std::size_t>(UsableHardwareThreads(), 1, kMostGradeThreads);
    if (threads == 1 || rows < kFewestRowsForThreads) return std::max<std::size_t>(rows, 1);
    const std::size_t band = (rows + threads - 1) / threads;
    return (band + align - 1) / align * align;
}

void RunExportRowBands(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body,
                       ExportRoundCaller caller) {
    if (band_rows == 0 || band_rows >= rows) {
        body(0, 0, rows);
        return;
    }
    // The kept grade threads, when no other round holds them.
    if (BandThreads().TryRun(rows, band_rows, body, caller == ExportRoundCaller::Helps)) return;
    // Threads of its own, at most as many as the grade threads, taking the bands in turn.
    const std::size_t bands = (rows + band_rows - 1) / band_rows;
    std::atomic<std::size_t> next{0};
    const auto take_bands = [&] {
        for (std::size_t band = next++; band < bands; band = next++)
            body(band, band * band_rows, std::min(band_rows, rows - band * band_rows));
    };
    std::vector<std::thread> workers;
    for (std::size_t index = 0; index < std::min(bands, kMostGradeThreads); ++index)
        workers.push_back(StartNamedThread(MakeThreadName("qj-export-grade", static_cast<int32_t>(index)), take_bands));
    for (std::thread& worker : workers) worker.join();
}

bool ResizeExportFrame(ExportFrame& frame, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    if (frame.width == width && frame.height == height) return true;
    const OIIO::ImageSpec source_spec(frame.width, frame.height, 4, OIIO::TypeDesc::FLOAT);
    const OIIO::ImageBuf source(source_spec, frame.pixels.data());
    OIIO::ImageBuf resized(OIIO::ImageSpec(width, height, 4, OIIO::TypeDesc::FLOAT));
    if (!OIIO::ImageBufAlgo::resize(resized, source, "", 0.0f, OIIO::ROI(), 0)) return false;
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
    if (!resized.get_pixels(OIIO::ROI::All(), OIIO::TypeDesc::FLOAT, pixels.data())) return false;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    return true;
}
