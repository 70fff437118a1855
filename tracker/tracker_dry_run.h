#pragma once
// What a publish would send, shown instead of sent: each connector builds its
// real requests with placeholders for tokens and hands them here as text.
#include <string>
#include <vector>

#include "net/http_types.h"
#include "tracker/tracker_connector.h"

// The request as lines ended by "\n": method and redacted URL, headers with
// credential values as "***", then form parts or the content type and body.
std::string DescribeTrackerRequest(const HttpRequest& request);

// The requests a note (or, with `status_only`, the note's status alone)
// would send to a site of `kind` through `connector`.
TrackerResult<std::vector<std::string>> DryRunOnConnector(TrackerConnector& connector, const std::string& kind,
                                                          const TrackerNote& note, bool status_only);

// The dry run of one row's publish, choosing as the publish does: the note
// when it changed and has a text or pictures, else its status alone. Gives
// "dry_run" with `described` filled, "unchanged" when nothing would go, or the error.
TrackerResult<std::string> DescribePublish(TrackerConnector& connector, const std::string& kind,
                                           const TrackerNote& note, bool note_changed,
                                           std::vector<std::string>& described);
