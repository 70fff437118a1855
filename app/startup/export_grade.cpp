#include "app/startup/export_grade.h"

#include "colour/grade_cpu.h"
#include "export/frame_operations.h"

namespace {

// Every stage of the grade, then the CDL when the job has one on.
void GradePixels(float* pixel, std::size_t count, const GradingParams& grade, const CdlValues* cdl) {
    for (std::size_t i = 0; i < count; ++i, pixel += 4) {
        const GradeRgb out = ApplyColorGradingToPixel({pixel[0], pixel[1], pixel[2]}, grade, kFirstGradeStage,
                                                      kLastGradeStage, nullptr, cdl);
        pixel[0] = out[0];
        pixel[1] = out[1];
        pixel[2] = out[2];
    }
}

}  // namespace

void InstallExportGrade() { SetExportGradeFunction(GradePixels); }
