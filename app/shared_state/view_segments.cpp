/*
 * Finds the segment under the playhead, makes its look the live one and later writes the live look
 * back. The two halves meet in list.current, which the load sets and the store writes through, so
 * a tick must load before it stores. The edited flag is one for the process, not one per list.
 */
#include "app/shared_state/view_segments.h"

#include <algorithm>
#include <atomic>

#include "model/grade_param_table.h"

namespace {

std::atomic<bool>& EditedFlag() {
    static std::atomic<bool> edited{false};
    return edited;
}

bool ValidIndex(const ViewSegmentList& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.segments.size();
}

}  // namespace

int32_t SegmentIndexOfFrame(int32_t frame, const std::vector<ViewSegment>& segments) {
    // The end is exclusive, so with segments 0-10 and 10-20 frame 10 belongs to the second.
    for (size_t i = 0; i < segments.size(); ++i)
        if (frame >= segments[i].start && frame < segments[i].end) return static_cast<int32_t>(i);
    // With those two segments frame 20 gives 2 - 1 = 1, and an empty list gives -1.
    return static_cast<int32_t>(segments.size()) - 1;
}

void StoreViewInSegment(ViewSegmentList& list, int32_t index, const ViewState& view) {
    if (ValidIndex(list, index)) list.segments[static_cast<size_t>(index)].view = view;
}

void MarkTrackAGradeEdited() { EditedFlag().store(true); }

bool TrackAGradeEdited() { return EditedFlag().load(); }

void StartClipSegments(ViewSegmentList& list, int32_t frame_count, const ViewSegment& look) {
    ViewSegment segment = look;
    segment.start = 0;
    // A count of 0 or less still gives the range 0 to 1, so the segment holds frame 0.
    segment.end = std::max(frame_count, 1);
    list.segments.assign(1, segment);
    // No found index equals -1, so the first load cannot take a differing grade for an unannounced
    // edit.
    list.current = -1;
    list.viewed = 0;
    // The look just shown is the segment's own: nothing is waiting to be stored.
    EditedFlag().store(false);
}

int32_t LoadSegmentOfFrame(ViewSegmentList& list, int32_t frame, bool may_load, GradingParams& grade, ViewState& view) {
    // Read before the search overwrites it, since the check for an unannounced edit needs the
    // previous index.
    const int32_t stored = list.current;
    list.current = SegmentIndexOfFrame(frame, list.segments);
    if (!ValidIndex(list, list.current) || !may_load) return list.current;
    const ViewSegment& segment = list.segments[static_cast<size_t>(list.current)];
    // Within the segment the frame end stored last, a grade that no longer
    // matches was changed since by a writer that did not say so: it is kept.
    if (stored == list.current && GradeDiffers(segment.grade, grade)) MarkTrackAGradeEdited();
    if (TrackAGradeEdited()) return list.current;
    // The mask belongs to the live view, so it is carried over the copy of the whole grade.
    const int32_t channel_view = grade.mask;
    grade = segment.grade;
    grade.mask = channel_view;
    // Going from segment 0 to 1 copies the view once; on the next tick both indices are 1 and a
    // new zoom stays.
    if (list.viewed != list.current) view = segment.view;
    list.viewed = list.current;
    return list.current;
}

void StoreLiveLookInSegment(ViewSegmentList& list, const ViewSegment& live) {
    if (ValidIndex(list, list.current)) {
        ViewSegment& segment = list.segments[static_cast<size_t>(list.current)];
        segment.grade = live.grade;
        segment.par_idx = live.par_idx;
        segment.custom_par = live.custom_par;
        segment.flip_h = live.flip_h;
        segment.flip_v = live.flip_v;
        segment.target_fps_idx = live.target_fps_idx;
        segment.custom_fps = live.custom_fps;
        StoreViewInSegment(list, list.current, live.view);
    }
    // Cleared even when no segment took the look, so the next load is not held back.
    EditedFlag().store(false);
}
