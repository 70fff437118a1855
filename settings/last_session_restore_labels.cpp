/*
 * Words the time since the last session closed and reads the timeline's visibility.
 * LastSessionClosedLabel supplies the present time, LastSessionClosedLabelAt checks the saved time
 * and converts both to local calendar time, and ClosedAgoText picks the wording. An unusable saved
 * time gives an empty label, not an error.
 */
#include "settings/last_session_restore_labels.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

constexpr int64_t kJustNowSeconds = 59;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int kDecember = 11;

bool SameDay(const std::tm& a, const std::tm& b) { return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday; }

bool DayBefore(const std::tm& now, const std::tm& closed) {
    if (now.tm_year == closed.tm_year) return closed.tm_yday == now.tm_yday - 1;
    // Day numbers restart at 0 each year, so the subtraction above cannot link 1 January to 31
    // December.
    return now.tm_yday == 0 && closed.tm_year == now.tm_year - 1 && closed.tm_mon == kDecember && closed.tm_mday == 31;
}

std::string HourMinute(const std::tm& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.tm_hour, time.tm_min);
    return text;
}

bool ToLocal(std::time_t time, std::tm& local) { return localtime_r(&time, &local) != nullptr; }

}  // namespace

// Elapsed time is tested before the calendar: a session closed at 23:50 and seen at 00:10 reads
// "closed 20 min ago", not "yesterday". Whole minutes are cut, so 3599 seconds give 59.
std::string ClosedAgoText(const std::tm& now, const std::tm& closed, int64_t seconds_between) {
    if (seconds_between <= kJustNowSeconds) return "closed just now";
    if (seconds_between < kSecondsPerHour) {
        return "closed " + std::to_string(seconds_between / kSecondsPerMinute) + " min ago";
    }
    if (SameDay(now, closed)) return "closed today at " + HourMinute(closed);
    if (DayBefore(now, closed)) return "closed yesterday at " + HourMinute(closed);
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", closed.tm_year + 1900, closed.tm_mon + 1, closed.tm_mday);
    return std::string("closed on ") + date;
}

std::string LastSessionClosedLabel(const nlohmann::json& last_session) {
    return LastSessionClosedLabelAt(last_session,
                                    std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
}

std::string LastSessionClosedLabelAt(const nlohmann::json& last_session, std::time_t now) {
    if (!last_session.is_object()) return {};
    const auto saved = last_session.find("saved_at");
    if (saved == last_session.end() || !saved->is_number_integer()) return {};
    const int64_t saved_at = saved->get<int64_t>();  // beyond int64 it wraps negative: unusable
    if (saved_at <= 0) return {};
    std::tm local_now{};
    std::tm local_saved{};
    // localtime_r returns null for a time whose year does not fit std::tm, which a huge saved
    // number can cause.
    if (!ToLocal(now, local_now) || !ToLocal(static_cast<std::time_t>(saved_at), local_saved)) return {};
    return ClosedAgoText(local_now, local_saved, static_cast<int64_t>(now) - saved_at);
}

bool ReadTimelineShown(const nlohmann::json& preferences) {
    if (!preferences.is_object()) return true;
    const auto found = preferences.find(kTimelineShownKey);
    return found != preferences.end() && found->is_boolean() ? found->get<bool>() : true;
}
