#pragma once
// One exported picture and what the run does to it between decoding and
// writing: grading, resizing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/cube_lut.h"
#include "colour/ocio_display_stages.h"
#include "model/cdl_values.h"
#include "model/grading_params.h"

// Width × height × four floats (R, G, B, A), rows top to bottom.
struct ExportFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> pixels;
};

// What the viewer shows besides the grade, for an export in its colours: the
// OpenColorIO view's CPU twin (its input and output stages, with the view's
// LUT) when a view is in force, else the viewer's .cube LUT when it is on.
struct ExportViewerLook {
    ColorTwinPtr twin;
    std::shared_ptr<const CubeLut> view_lut;
    bool Changes() const { return twin != nullptr || view_lut != nullptr; }
};

// The CPU grade of `count` RGBA float pixels in place. The grade core lives
// beside the colour code and is set here by the program that has it; without
// one, only exports whose grade leaves the pixels alone can run (the job
// checks say so). It is called on several threads at once, on disjoint pixels.
using ExportGradeFunction = std::function<void(float* rgba, std::size_t count, const GradingParams& grade,
                                               const CdlValues* cdl, const ExportViewerLook& look)>;
void SetExportGradeFunction(ExportGradeFunction grade);
bool ExportGradeAvailable();
// Grades in place with the function set, in bands of rows on up to 16
// of the process's parallel threads; a frame under 64 rows, or a machine of one
// core, is graded on the calling thread. False when no function is set.
bool GradeExportFrame(ExportFrame& frame, const GradingParams& grade, const CdlValues* cdl,
                      const ExportViewerLook& look = {});

// How many rows each band of a picture `rows` rows high takes when it is
// shared out over the grade threads: a multiple of `align`, or all the rows
// when the picture is under 64 rows or the machine has one core.
std::size_t ExportRowsPerBand(std::size_t rows, std::size_t align);
// Runs body(band, first_row, row_count) over bands of `band_rows` rows and
// returns when all have run; a single band runs on the calling thread. The
// bands go to the process's parallel threads (RunParallelFor), which stay
// from frame to frame instead of being started for each, with the caller
// taking bands too, so a round is never slower than the caller alone however
// busy the cores are, and rounds started at once or from inside a band share
// the cores.
using ExportRowBandBody = std::function<void(std::size_t band, std::size_t first_row, std::size_t row_count)>;
void RunExportRowBands(std::size_t rows, std::size_t band_rows, const ExportRowBandBody& body);

// Resizes in place to width × height with a good filter; a frame that already
// has the size is left alone. False when the size is not positive or the
// resize fails.
bool ResizeExportFrame(ExportFrame& frame, int32_t width, int32_t height);
