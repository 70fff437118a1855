/*
 * Picks the wording for track B's notices, menu entry and pin check from plain arguments, with no
 * state of its own.
 */
#include "playback/track_b/track_b_words.h"

// Any value other than 1 reads as cleared, not just 0.
const char* TrackBSwitchWord(int32_t kept) { return kept == 1 ? "kept" : "cleared"; }

std::string TrackBNotRestoredText(const std::string& path) {
    return "Track B not restored: " + path + " is no longer there";
}

std::string TrackBNotKeptText(const std::string& path) { return "Track B not kept: " + path + " is no longer there"; }

const char* CompareDropHint() { return "Double-click or drop a plate here to compare"; }

const char* VersionBMenuLabel(bool b_has_source) { return b_has_source ? "Replace Version B..." : "Load Version B..."; }

bool CheckTrackBPinnable(bool pin, bool b_has_source, std::string& reason) {
    // On success `reason` is left as the caller passed it.
    if (!pin || b_has_source) return true;
    reason = "track B is empty";
    return false;
}
