#pragma once
// The checked members of one "tracker-..." automation request, and the
// secret check every such request passes before anything reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The members a tracker command reads, of the kinds its entry declares; each
// command reads only its own. Indices are kept as given (a value held to one
// past the row range either way), so that one out of range is refused here
// rather than wrapped into a real row.
struct TrackerCommandArgs {
    std::string site;
    bool forget = false;
    std::string project_id;
    std::string playlist_id;
    std::string mode;  // "replace", "append" or empty
    std::optional<std::vector<int64_t>> items;
    bool status = false;
    bool dry_run = false;
    std::optional<int64_t> index;
    bool all = false;
    bool later = false;
};

inline constexpr const char* kNoSecretThroughAutomation =
    "no secret goes through the IPC: use the credential store (File > Tracker..., Remember) or "
    "DOVRANE_TRACKER_<ID>_SECRET";
inline constexpr const char* kNotConnectedText = "not_connected: connect first (tracker-connect)";

// True when one of the request's top-level keys, compared without regard to
// case, names a password, key, token, secret or signature. It reads every key,
// declared or not, so it runs on the raw request.
bool RequestCarriesSecret(const nlohmann::json& request);
