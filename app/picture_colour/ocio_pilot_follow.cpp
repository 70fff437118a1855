/*
 * Keeps the last pilot state taken and answers from it what this seat should show. FollowPilotOcio
 * and StopFollowingPilotOcio change that one state and mark a view change; the getters only read
 * it, on the main thread.
 */
#include "app/picture_colour/ocio_pilot_follow.h"

#include "app/picture_colour/ocio_view_pump.h"
#include "colour/ocio_config_loader.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"

namespace {

struct PilotFollow {
    bool following = false;
    PilotOcioKeep keep;
};

PilotFollow& Follow() {
    static PilotFollow follow;
    DOVRANE_MAIN_THREAD_STATIC(follow);
    return follow;
}

bool TakenHere(const PilotFollow& follow) { return follow.following && follow.keep.match == kPilotSameConfig; }

}  // namespace

void FollowPilotOcio(const PilotOcioState& state) {
    PilotFollow& follow = Follow();
    const OcioConfigState& config = TheOcioConfigState();
    // Copied before ApplyPilotOcioState edits the keep in place, so that the old and new choices
    // can be compared below.
    const PilotOcioKeep before = follow.keep;
    const bool started = !follow.following;
    follow.following = true;
    const PilotOcioApplied applied = ApplyPilotOcioState(follow.keep, state, config.loaded ? &config.listing : nullptr);
    for (const std::string& line : applied.log_lines) WriteInfoLog(line);
    const bool spaces_changed =
        !(before.choice_a == follow.keep.choice_a) || !(before.choice_b == follow.keep.choice_b);
    // Starting to follow counts as a change even when the keep is the same as last time, since
    // this seat's own view was in force until now.
    if (started || applied.view_changed || spaces_changed || before.match != follow.keep.match)
        MarkOcioViewChangePending();
}

void StopFollowingPilotOcio() {
    PilotFollow& follow = Follow();
    if (!follow.following) return;
    // The keep stays as it was; clearing the flag is enough, because TakenHere tests it first.
    follow.following = false;
    MarkOcioViewChangePending();
}

bool FollowingPilotOcio() { return Follow().following; }

const OcioViewChoice* PilotOcioViewInForce() {
    const PilotFollow& follow = Follow();
    if (!TakenHere(follow) || !follow.keep.view_received || follow.keep.view_match != kPilotSameConfig) return nullptr;
    return &follow.keep.view;
}

std::string PilotInputSpaceInForce(int32_t track) {
    const PilotFollow& follow = Follow();
    if (!TakenHere(follow)) return {};
    return track == 1 ? follow.keep.choice_b.name : follow.keep.choice_a.name;
}
