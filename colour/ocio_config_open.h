#pragma once
// Opening one OpenColorIO configuration on the loader thread: the choice is
// checked again, the file is opened without following links or waiting on
// special files, read into memory (at most 16 MiB) and parsed there with its
// folder as working folder, validated and listed. Every failure becomes one
// short text without the machine's folders; OpenColorIO's warnings during the
// load come back as log lines.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colour/ocio_config_listing.h"
#include "settings/ocio_preferences.h"

namespace OcioConfigLogic {
struct OcioConfigHandle;
}
using OcioHandlePtr = std::shared_ptr<const OcioConfigLogic::OcioConfigHandle>;

// The largest configuration file the player reads.
inline constexpr int64_t kLargestOcioConfigBytes = 16 * 1024 * 1024;

struct OcioConfigLoadResult {
    uint64_t request_id = 0;
    bool ok = false;
    OcioConfigListing listing;
    std::string error;
    std::vector<std::string> log_lines;
    OcioHandlePtr handle;
};

OcioConfigLoadResult OpenOcioConfig(const OcioConfigChoice& choice, uint64_t request_id);

// The same for a configuration held in memory whose relative paths resolve
// in `folder`; `first_stage` names a failure to parse it.
OcioConfigLoadResult CheckOcioConfig(std::string_view text, const std::string& folder, std::string_view first_stage,
                                     uint64_t request_id);

// The colour space the configuration's file rules give a path, and whether
// only the default rule matched; {"", true} without a handle or on an error.
struct OcioFileRuleMatch {
    std::string space;
    bool only_default = true;
};
OcioFileRuleMatch OcioFileRuleSpace(const OcioHandlePtr& handle, const std::string& path);

// Sets OpenColorIO's logging up once per process: warnings only, routed to the
// loading thread's log lines, else to standard error.
void RouteOcioLogOnce();
