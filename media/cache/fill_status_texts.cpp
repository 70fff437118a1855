/*
 * Turns a fill state code into fixed report wording; only the coarse-to-fine state looks at the
 * figure.
 */
#include "media/cache/fill_status_texts.h"

std::string FillStateText(int32_t state, int32_t figure) {
    switch (state) {
        case kFillCoarseToFine:
            // Without a positive stride there is no number to show, so the text names the playhead
            // instead.
            if (figure <= 0) return "filling coarse to fine: around the playhead first";
            return "filling coarse to fine, stride " + std::to_string(figure);
        case kFillComplete: return "complete at this proxy scale";
        case kFillFollowingPlayhead: return "following the playhead (playing)";
        case kFillWaitingRamLimit: return "waiting: RAM soft limit reached";
        case kFillWaitingTrackBShare: return "waiting: track B holds its Smart RAM-Fit share";
        case kFillYieldsToTrackA: return "waiting: yields to track A (B not on screen)";
        // kFillNoThread has no case of its own and lands here.
        default: return "no fill thread";
    }
}
