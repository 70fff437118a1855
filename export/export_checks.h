#pragma once
// What is wrong with an export job's settings: every problem as one sentence
// that names the setting and its allowed values, in a fixed order. Pure; the
// strict mode (a job about to run) also asks for a source and a recipient
// where one is printed.
#include <string>
#include <vector>

struct ExportJob;
struct GradingParams;

std::vector<std::string> CheckExportJob(const ExportJob& job, bool strict);

// The largest output side a resize may ask for.
inline constexpr int kMaxExportSide = 16384;

// The highest frame rate a movie export writes.
inline constexpr double kMaxExportFps = 1000.0;

// The grade applies to the pictures: the colour mode grades and the grade or
// its named spaces change something. A neutral grade with no named space
// leaves the pixels as decoded.
bool ExportGradeChangesPixels(const ExportJob& job);

// The grade an export applies: false for the colour mode "source" (no grade,
// `out` untouched); otherwise the job's grade without its channel view, with
// the input and display spaces the job names when they are built-in ones.
bool ExportJobGrade(const ExportJob& job, GradingParams& out);
