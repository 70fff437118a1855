#include "app/startup/export_grade.h"

#include "colour/thumbnail_colour.h"
#include "export/frame_operations.h"

namespace {

// Every stage the viewer draws with: the grade and the CDL when the job has
// one on, between the view's input and output stages when a view is in force.
void GradePixels(float* pixel, std::size_t count, const GradingParams& grade, const CdlValues* cdl,
                 const ExportViewerLook& look) {
    ThumbnailColour colour;
    colour.twin = look.twin;
    colour.view_lut = look.view_lut;
    colour.grade = grade;
    if (cdl != nullptr) colour.cdl = *cdl;
    GradePixelsAsViewer(pixel, count, colour, false);
}

}  // namespace

void InstallExportGrade() { SetExportGradeFunction(GradePixels); }
