#pragma once
// What the Steps view's look-ahead for track B has asked of the decode
// workers: the intake keeps those frames while the look-ahead still wants
// them. Main thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "model/frame_id.h"

struct StepsPreloadState {
    std::string preload_path;
    std::atomic<int32_t> preload_asked{0};
    std::vector<FrameID> preload_keys;  // the requests in flight, to withdraw them
    double last_run_ms = -1e300;
};

StepsPreloadState& TheStepsPreload();

// A decode finished for the preload, to be kept although track B does not
// show that sequence yet.
bool IsStepsPreloadKey(const std::string& cache_path);
