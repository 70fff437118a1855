#pragma once
// The "qj-ocio-view" worker: view requests queue here and are built one at a
// time off the main thread. OpenColorIO opens whatever files a configuration
// names, and one of them may never answer (a FIFO, a dead mount): a build
// that runs past its limit is failed with "the view took too long to build",
// its thread is abandoned and a fresh worker takes the rest of the queue.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/ocio_display_stages.h"

class OcioViewBuilder {
public:
    using Build = std::function<OcioViewState(const OcioHandlePtr&, const OcioViewSpec&)>;
    OcioViewBuilder(Build build, std::function<void()> wake, std::chrono::milliseconds limit);

    // Queues a request (at the front for the view on screen) and starts the
    // worker when none runs.
    void Queue(const OcioHandlePtr& handle, const OcioViewSpec& spec, bool front);
    void ClearQueue();
    // Removes the first queued request with this key.
    void RemoveQueued(const std::string& key);
    // The results built since the last call.
    std::vector<OcioViewState> TakeResults();
    // Fails a build that ran past the limit and starts a fresh worker for the
    // queue. The time by which the running build must end, when one runs.
    std::optional<std::chrono::steady_clock::time_point> CheckStuck(std::chrono::steady_clock::time_point now);

    struct Slot;

private:
    std::shared_ptr<Slot> slot_;
};

inline constexpr const char* kViewTookTooLong = "the view took too long to build";

// The process's builder: BuildOcioDisplayStages, a 10 s limit, waking the main loop.
OcioViewBuilder& TheOcioViewBuilder();
