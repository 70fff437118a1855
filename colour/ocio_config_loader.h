#pragma once
// The OpenColorIO configuration in use, the load under way and why the last
// one failed. Loads run on one "qj-ocio" thread that takes the newest request
// each time it is free; only the newest request's result counts. The state is
// the main thread's; the thread only hands results back.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "colour/ocio_config_open.h"

struct OcioConfigState {
    OcioConfigChoice chosen;   // what the settings file keeps as "ocio_config"
    OcioConfigChoice pending;  // the newest accepted request's choice
    uint64_t last_request_id = 0;
    uint64_t pending_request_id = 0;  // the load awaited; 0 for none
    bool loaded = false;
    OcioConfigChoice loaded_choice;
    OcioConfigListing listing;
    std::string error;  // why the newest failed load failed
    OcioConfigChoice failed_choice;
    uint64_t generation = 0;  // every colour cache is keyed on it
    OcioHandlePtr handle;
    uint64_t startup_request_id = 0;
};

// The process's state. Main thread.
OcioConfigState& TheOcioConfigState();

class OcioConfigLoader {
public:
    using Opener = std::function<OcioConfigLoadResult(const OcioConfigChoice&, uint64_t)>;
    // `wake` is called on the loader thread after each result.
    OcioConfigLoader(Opener open, std::function<void()> wake);

    // Hands the request to the loader thread, starting it when none runs;
    // a request still waiting is replaced. False when the thread could not start.
    bool Post(const OcioConfigChoice& choice, uint64_t request_id);
    // The results finished since the last call, in the order they finished.
    std::vector<OcioConfigLoadResult> TakeFinished();

    struct Slot;

private:
    std::shared_ptr<Slot> slot_;
};

// The process's loader, opening with OpenOcioConfig and waking the main loop.
OcioConfigLoader& TheOcioConfigLoader();

// Asks for a configuration; the viewer notice to show (empty for none).
std::string RequestOcioConfig(OcioConfigState& state, OcioConfigLoader& loader, const OcioConfigChoice& choice);

// Applies a finished result: 0 stale (dropped), 1 loaded, 2 failed.
int ApplyOcioConfigResult(OcioConfigState& state, const OcioConfigLoadResult& result);

// "OCIO config loaded: …" for 1, "OCIO config not loaded: … -- still using …" for 2.
std::string OcioConfigResultText(const OcioConfigState& state, int outcome);

// Back to the built-in colours; a load under way ends as a stale result.
void UseBuiltinColors(OcioConfigState& state);
