/*
 * Grades and resizes one float RGBA frame in memory. The grade itself is a function set once by
 * the program and kept in a static under a mutex; GradeExportFrame copies it out and runs it over
 * bands of rows that ExportRowsPerBand sizes and RunExportRowBands shares out.
 */
#include "export/frame_operations.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "colour/thumbnail_colour.h"
#include "foundation/concurrency.h"
#include "media/readers/image_library.h"
#include "platform/threads.h"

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

}  // namespace

void SetExportGradeFunction(ExportGradeFunction grade) {
    std::lock_guard<std::mutex> lock(GradeMutex());
    GradeFunction() = std::move(grade);
}

bool ExportGradeAvailable() {
    std::lock_guard<std::mutex> lock(GradeMutex());
    return static_cast<bool>(GradeFunction());
}

bool GradeExportFrame(ExportFrame& frame, const GradingParams& grade, const CdlValues* cdl,
                      const ExportViewerLook& look) {
    ExportGradeFunction function;
    {
        std::lock_guard<std::mutex> lock(GradeMutex());
        // A copy taken under the lock lets the whole frame use one function without holding the
        // mutex while it runs.
        function = GradeFunction();
    }
    if (!function) return false;
    const auto width = static_cast<std::size_t>(std::max(frame.width, 0));
    const auto rows = static_cast<std::size_t>(std::max(frame.height, 0));
    // A buffer shorter than the frame's size claims is refused, since the bands index it by width
    // and row. Negative sizes count as 0.
    if (frame.pixels.size() < width * rows * 4) return false;
    const auto band_grade = [&function, &grade, cdl, &look](float* pixels, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) SanitizeVec3(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]);
        function(pixels, count, grade, cdl, look);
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
    // Rounded up, then up again to the alignment: 1080 rows on 16 threads give 68, and with an
    // align of 16 that becomes 80.
    const std::size_t band = (rows + threads - 1) / threads;
    return (band + align - 1) / align * align;
}

void RunExportRowBands(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body) {
    // Zero rows also land here, so the body is still called once, with a count of 0.
    if (band_rows == 0 || band_rows >= rows) {
        body(0, 0, rows);
        return;
    }
    const std::size_t bands = (rows + band_rows - 1) / band_rows;
    RunParallelFor(bands, [&](uint64_t band) {
        const std::size_t first = static_cast<std::size_t>(band) * band_rows;
        // The last band takes what is left: with 1080 rows in bands of 80, band 13 starts at row
        // 1040 and has 40.
        body(static_cast<std::size_t>(band), first, std::min(band_rows, rows - first));
    });
}

bool ResizeExportFrame(ExportFrame& frame, int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    if (frame.width == width && frame.height == height) return true;
    const ImageLibrary* library = LoadedImageLibrary();
    if (!library) return false;
    // The result goes to a new buffer, so a failed resize leaves the frame as it was.
    std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4);
    if (!library->ResizeRgbaFloat(frame.pixels.data(), frame.width, frame.height, width, height, pixels.data()))
        return false;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    return true;
}
