#pragma once
// What an export burns into each of its frames, after grading and resizing:
// the burn-in slots, then the watermark on top. One per export run, on the
// export's thread.
#include <cstdint>
#include <string>
#include <vector>

#include "export/burnin/watermark_layer.h"
#include "export/export_job.h"

struct ExportFrame;
class BurnInFontStore;

// The facts of the source the per-frame values are filled from.
struct FrameMarkSource {
    std::string clip;
    std::string version;
    double fps = 24.0;
    int32_t duration = 0;
    int32_t first_frame = 0;  // the first source frame exported
    int32_t last_frame = 0;   // and the last
    std::string codec;        // the movie's codec key, or a sequence's format key
};

class ExportFrameMarks {
public:
    ExportFrameMarks(const ExportJob& job, FrameMarkSource source, BurnInFontStore& fonts);

    // Burns the marks into the frame of source frame `n`. False (the export
    // ends with `error`) when the watermark cannot be drawn: a watermarked
    // export never writes unmarked files. A burn-in without fonts adds
    // `burn_in_warning` once and goes on.
    bool Apply(ExportFrame& frame, int32_t n, std::string& burn_in_warning, std::string& error);

    // The values of source frame `n`.
    BurnInValues ValuesOf(int32_t n) const;

private:
    const ExportJob& job_;
    FrameMarkSource source_;
    BurnInFontStore& fonts_;
    ExportWatermarkLayer layer_;
    bool layer_made_ = false;
    bool per_frame_text_ = false;
};
