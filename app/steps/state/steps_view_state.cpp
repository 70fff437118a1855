/*
 * Keeps the one state of the Steps view, which counts as active only while the viewer's mode
 * agrees too.
 */
#include "app/steps/state/steps_view_state.h"

#include "viewer/view_mode.h"

StepsViewState& TheStepsView() {
    static StepsViewState view;
    return view;
}

bool StepsViewActive() { return TheStepsView().active && ViewMode() == kViewSteps; }

void StepsKeyToggleLook() {
    StepsViewState& view = TheStepsView();
    view.look = view.look == kStepsLookStack ? kStepsLookWipe : kStepsLookStack;
}
