/*
 * Keeps the one Steps view record and reports the view as active only while the viewer's current
 * mode agrees with its flag.
 */
#include "app/shared_state/steps/steps_view_state.h"

#include "platform/main_thread.h"
#include "viewer/view_mode.h"

StepsViewState& TheStepsView() {
    static StepsViewState view;
    DOVRANE_MAIN_THREAD_STATIC(view);
    return view;
}

bool StepsViewActive() { return TheStepsView().active && ViewMode() == kViewSteps; }

void StepsKeyToggleLook() {
    StepsViewState& view = TheStepsView();
    view.look = view.look == kStepsLookStack ? kStepsLookWipe : kStepsLookStack;
}
