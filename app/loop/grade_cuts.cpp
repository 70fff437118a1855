/*
 * Moves the look between the live grade and view and the cut under the current frame.
 * ApplyCutOfFrame picks the cut and loads it unless the edited flag is set; StoreLiveLookInCut
 * writes the live look back and clears the flag, so an edit is not overwritten before it is
 * stored. The flag is one atomic for the whole process, while GradeCutState has no lock here.
 */
#include "app/loop/grade_cuts.h"

#include <atomic>

#include "model/grade_param_table.h"

namespace {

std::atomic<bool>& EditedFlag() {
    static std::atomic<bool> edited{false};
    return edited;
}

bool ValidIndex(const GradeCutState& state, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < state.cuts.size();
}

}  // namespace

int32_t CutIndexOfFrame(int32_t frame, const std::vector<GradeCut>& cuts) {
    for (size_t i = 0; i < cuts.size(); ++i)
        if (frame >= cuts[i].start && frame <= cuts[i].end) return static_cast<int32_t>(i);
    // With cuts 0 to 49 and 50 to 99, frame 70 gives 1 and frame 120 falls back to the last cut,
    // also 1. No cuts give -1.
    return static_cast<int32_t>(cuts.size()) - 1;
}

void StoreViewInCut(GradeCutState& state, int32_t index, const ViewState& view) {
    if (ValidIndex(state, index)) state.cuts[static_cast<size_t>(index)].view = view;
}

void MarkTrackAGradeEdited() { EditedFlag().store(true); }

bool TrackAGradeEdited() { return EditedFlag().load(); }

void StartClipCuts(GradeCutState& state, int32_t last_frame, const GradeCut& look) {
    GradeCut cut = look;
    cut.start = 0;
    cut.end = last_frame < 0 ? 0 : last_frame;
    state.cuts.assign(1, cut);
    // With -1, the next ApplyCutOfFrame does not take a differing live grade for an edit and loads
    // the cut.
    state.current = -1;
    state.viewed = 0;
    // The look just shown is the cut's own: nothing is waiting to be stored.
    EditedFlag().store(false);
}

int32_t ApplyCutOfFrame(GradeCutState& state, int32_t frame, bool may_load, GradingParams& grade, ViewState& view) {
    const int32_t stored = state.current;
    state.current = CutIndexOfFrame(frame, state.cuts);
    // The current index has moved even when loading is not allowed, so a later store goes to this
    // frame's cut.
    if (!ValidIndex(state, state.current) || !may_load) return state.current;
    const GradeCut& cut = state.cuts[static_cast<size_t>(state.current)];
    // Within the cut the frame end stored last, a grade that no longer
    // matches was changed since by a writer that did not say so: it is kept.
    if (stored == state.current && GradeDiffers(cut.grade, grade)) MarkTrackAGradeEdited();
    if (TrackAGradeEdited()) return state.current;
    const int32_t channel_view = grade.mask;
    grade = cut.grade;
    grade.mask = channel_view;
    // Loaded only on entering another cut, so view changes made within a cut are not reset on each
    // frame.
    if (state.viewed != state.current) view = cut.view;
    state.viewed = state.current;
    return state.current;
}

void StoreLiveLookInCut(GradeCutState& state, const GradeCut& live) {
    // The cut's start and end are left alone; only the look is taken from the live values.
    if (ValidIndex(state, state.current)) {
        GradeCut& cut = state.cuts[static_cast<size_t>(state.current)];
        cut.grade = live.grade;
        cut.par_idx = live.par_idx;
        cut.custom_par = live.custom_par;
        cut.flip_h = live.flip_h;
        cut.flip_v = live.flip_v;
        cut.target_fps_idx = live.target_fps_idx;
        cut.custom_fps = live.custom_fps;
        StoreViewInCut(state, state.current, live.view);
    }
    EditedFlag().store(false);
}
