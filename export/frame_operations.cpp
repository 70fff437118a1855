#include "export/frame_operations.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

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
// than some of the rounds' work. Thread i runs band i of each round; one
// round at a time (a caller that finds a round running starts threads of its
// own, as does a band that asks for bands).
class ExportBandThreads {
public:
    ~ExportBandThreads() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // False when a round is already running or the caller is a band thread.
    bool TryRun(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body) {
        if (t_on_band_thread) return false;
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true)) return false;
        const std::size_t bands = (rows + band_rows - 1) / band_rows;
        std::unique_lock<std::mutex> lock(mutex_);
        while (threads_.size() < bands) {
            const std::size_t index = threads_.size();
            threads_.push_back(StartNamedThread(MakeThreadName("qj-export-grade", static_cast<int32_t>(index)),
                                                [this, index] { Serve(index); }));
        }
        body_ = &body;
        rows_ = rows;
        band_rows_ = band_rows;
        bands_ = bands;
        unfinished_ = bands;
        ++round_;
        wake_.notify_all();
        done_.wait(lock, [this] { return unfinished_ == 0; });
        body_ = nullptr;
        lock.unlock();
        busy_ = false;
        return true;
    }

private:
    void Serve(std::size_t index) {
        t_on_band_thread = true;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            if (index >= bands_) continue;
            const std::size_t first = index * band_rows_;
            const std::size_t count = std::min(band_rows_, rows_ - first);
            const ExportRowBandBody* body = body_;
            lock.unlock();
            (*body)(index, first, count);
            lock.lock();
            if (--unfinished_ == 0) done_.notify_one();
        }
    }

    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    const ExportRowBandBody* body_ = nullptr;
    std::size_t rows_ = 0;
    std::size_t band_rows_ = 0;
    std::size_t bands_ = 0;
    std::size_t unfinished_ = 0;
    uint64_t round_ = 0;
    bool stopping_ = false;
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

void RunExportRowBands(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body) {
    if (band_rows == 0 || band_rows >= rows) {
        body(0, 0, rows);
        return;
    }
    // Equal bands of whole rows, one thread each; the caller only waits.
    if (BandThreads().TryRun(rows, band_rows, body)) return;
    std::vector<std::thread> workers;
    for (std::size_t first = 0, index = 0; first < rows; first += band_rows, ++index) {
        const std::size_t count = std::min(band_rows, rows - first);
        workers.push_back(StartNamedThread(MakeThreadName("qj-export-grade", static_cast<int32_t>(index)),
                                           [&body, index, first, count] { body(index, first, count); }));
    }
    for (std::thread& worker : workers) worker.join();
}

void SanitizeVec3(float& r, float& g, float& b) {
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) r = g = b = 0.0f;
    if (std::isinf(r) || std::isinf(g) || std::isinf(b)) r = g = b = 1.0f;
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
