#pragma once
// The row switch's upkeep of each track beside its load state: each track's
// frame index (decoded frames by layer and readiness, with the textures they
// were uploaded to), which a switch empties, and the check that a pinned
// track B's file is still there.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/shared_state/track_load_state.h"
#include "model/track_b_state.h"

struct MainLoopState;

// Just before the row on screen gives way to `row`: the row being left keeps
// the picture layer chosen on it (a sequence's layer past the first), and
// `row` forgets the one it had kept, as it shows its own choice from now on.
void RememberRowLayerOnSwitch(int32_t row);

// One track's frames the decode side reported ready.
// Forgets B's ready frames and empties its strip thumbnails, first handing
// B's textures back when `releaseTextures` (not when the GL context that
// owned them is already gone).
void ForgetTrackBFrames(bool releaseTextures);

// Hands every distinct texture of B's uploaded frames (ShownTrackBTextures)
// to the texture guard as "track B" and empties them.
void ReleaseTrackBTextures();

// Track B as it is now, with the loop's compare switches and pin: what a row
// keeps for its next visit and what a pinned B's check looks for.
TrackBState CaptureLiveTrackB(const MainLoopState& state);

// B's movie path when B holds a movie, else the first file of B's list.
std::string TrackBSourcePath();

// The two texts that name B's clip among the playlist's rows: B's movie path
// as a frame key when B holds a movie with a path, and the first frame of B's
// sequence in the same form when B's list has files; "" for either missing.
struct TrackClipKeys {
    std::string movie;
    std::string sequence;
};
TrackClipKeys TrackBClipKeys();

// What "qj-pin-check-b" found for a pinned track-B file.
struct PinCheckResult {
    std::string path;
    bool exists = true;
    bool done = false;
};

// True when the path names a file, folder or link; any failure is false.
bool PinnedFileIsPresent(const std::string& path);

// Starts the detached check of the pinned track-B file.
void StartPinCheckB(const std::string& path);

// Takes a finished check once (the kept result goes back to {"", true,
// false}); false while none is done.
bool TakeTrackBMissingReport(PinCheckResult& result);
