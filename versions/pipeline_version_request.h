#pragma once
// Asking the pipeline for a version whose media is not on this computer: the
// request is filed in PendingMediaRequests and the "media-request" event
// goes to the automation clients once, until the request is answered.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct MatchedShot;
struct VersionMatrixPlace;

// Seconds of the steady clock: the time requests are stamped with.
double SteadyNowSeconds();

// The media a track shows: the current row's for track A (0), the clip on
// track B for track B (1); empty when it shows nothing.
std::string CurrentTrackPath(int32_t track);

// The event object for a version found at `place`; `track` 0 is A, 1 is B.
nlohmann::json MediaRequestEvent(const VersionMatrixPlace& place, const MatchedShot& version, int32_t track);

// Finds the version under VersionMatrixMutex; false when no version has the
// identifier. Sends the event (one line) and logs the request only when it is
// new; an asked version is only refreshed.
bool RequestVersionsFromPipeline(const std::string& version_id, int32_t track, double now_seconds,
                                 const std::function<void(const std::string& line)>& send_event);
