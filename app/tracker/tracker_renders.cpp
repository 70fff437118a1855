/*
 * Turns one frame of a playlist row into a still: the export job is filled in and its source
 * resolved up front, and the returned function only runs it. That function holds its own copy of
 * the job, not a reference to the row. A failed resolve is kept and reported when the function is
 * called.
 */
#include "app/tracker/tracker_renders.h"

#include "export/export_run.h"
#include "export/export_source_resolution.h"
#include "playlist/playlist_manager.h"

TrackerRender MakeTrackerFrameRender(const PlaylistItem& item, int32_t clip_index, int32_t frame,
                                     const std::string& folder, int32_t row_index) {
    ExportJob job;
    job.source = item.path;
    job.in = clip_index;
    job.out = clip_index;
    job.color = kColorClip;  // the row's own grade
    job.annotations = true;
    job.smart_tier = false;
    job.format = kExportPng;
    // Numbered as people see the frame: "<row>_f<frame>.png".
    job.start_number = frame;
    job.start_number_auto = false;
    // Clip frame 9 shown as 1010 gives 1001, and on row 2 the file is 2_f1010.png.
    job.frame_offset = frame - clip_index;
    job.frame_offset_given = true;
    job.padding = 1;
    job.output = folder + "/" + std::to_string(row_index) + "_f#.png";
    std::string error;
    const bool resolved = ResolveExportJobSource(job, &Playlist(), -1, error);
    // Only the frame's own drawings, not those held over from earlier frames.
    job.drawings.clear();
    // Annotations are keyed by clip index, not by the shown number.
    if (const auto own = item.annotations.find(clip_index);
        own != item.annotations.end() && !own->second.strokes.empty())
        job.drawings[clip_index] = own->second.strokes;
    return [job, resolved, error](std::string* failure) {
        if (!resolved) {
            if (failure) *failure = error;
            return false;
        }
        const ExportResult result = RunExportJob(job, nullptr, {});
        if (!result.ok && failure) *failure = result.error;
        return result.ok;
    };
}
