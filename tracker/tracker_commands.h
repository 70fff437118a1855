#pragma once
// The checked arguments of one "tracker-..." automation request.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct TrackerCommandArgs {
    std::string cmd;
    std::string error;  // not empty: refuse with it
    std::string site;
    bool forget = false;
    std::string project_id;
    std::string playlist_id;
    bool append = false;
    bool has_items = false;
    std::vector<int32_t> items;
    bool status = false;
    bool dry_run = false;
    int32_t index = -1;
    bool all = false;
    bool later = false;
};

inline constexpr const char* kNoSecretThroughAutomation =
    "no secret goes through the IPC: use the credential store (File > Tracker..., Remember) or "
    "DOVRANE_TRACKER_<ID>_SECRET";
inline constexpr const char* kNotConnectedText = "not_connected: connect first (tracker-connect)";

TrackerCommandArgs ParseTrackerCommand(const std::string& cmd, const nlohmann::json& request);
