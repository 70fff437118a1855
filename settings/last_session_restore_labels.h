#pragma once
// The resume card's "closed ..." label and the timeline's visibility across runs.
#include <cstdint>
#include <ctime>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The settings file's member ReadTimelineShown reads, as its entry in the
// catalogue (settings/preference_declarations.cpp) names it.
inline constexpr const char* kTimelineShownKey = "timeline_shown";

// How long ago a session closed, from two local calendar times and the seconds
// between them: "closed just now" up to 59 seconds (a future close too),
// "closed N min ago" below an hour, "closed today at HH:MM", "closed yesterday
// at HH:MM" (across a year end too), otherwise "closed on YYYY-MM-DD".
std::string ClosedAgoText(const std::tm& now, const std::tm& closed, int64_t seconds_between);

// The label of the last-session object's `saved_at` (seconds since 1970 UTC,
// an integer above 0) against the present time; empty without a usable time.
std::string LastSessionClosedLabel(const nlohmann::json& last_session);
// The same against a given present time, for a caller that already has it.
std::string LastSessionClosedLabelAt(const nlohmann::json& last_session, std::time_t now);

// The preferences object's `timeline_shown` when it is a boolean, else true.
bool ReadTimelineShown(const nlohmann::json& preferences);
