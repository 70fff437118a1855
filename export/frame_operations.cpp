#include "export/frame_operations.h"

#include <mutex>
#include <utility>

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

namespace {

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

bool GradeExportFrame(ExportFrame& frame, const GradingParams& grade, const CdlValues* cdl) {
    ExportGradeFunction function;
    {
        std::lock_guard<std::mutex> lock(GradeMutex());
        function = GradeFunction();
    }
    if (!function) return false;
    function(frame, grade, cdl);
    return true;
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
