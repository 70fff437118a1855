// The store's status and its two automation commands, "cache-info" and
// "cache-purge": the request's checked members in, one compact answer line out.
#include "media/cache/compression_cache.h"

#include <limits>

#include "foundation/command_answer.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// One tick is 100 ns. Both forms of 'before', the date and the unix seconds, are turned into this
// unit before they reach PurgeRequest::before.
constexpr int64_t kTicksPerSecondOfCommands = 10000000;
constexpr const char* kBeforeRefusal = "'before' must be YYYY-MM-DD[THH:MM[:SS]][Z] (UTC) or unix seconds";

// Reads two decimal digits starting at `at`. The length test runs first, so short text is refused
// before anything past its end is indexed, and `value` keeps its old content on false. The cast is
// needed because std::isdigit is undefined for negative char values, which UTF-8 bytes can be.
bool TwoDigits(const std::string& text, std::size_t at, int& value) {
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to a proleptic Gregorian date, negative before it. The month and day must
// already be valid; ParseUtcDateTime checks them first. Years are counted from March, so the leap
// day falls at the end of a year and needs no special case. 1970-01-01 becomes year 1969 with era
// 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    // Integer division truncates toward zero, so negative years are shifted by 399 to get the
    // floor. Year -1 gives era -1 and yoe 399, which keeps yoe within 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Unix seconds as ticks; false when the product leaves the 64-bit range.
bool TicksFromSeconds(int64_t seconds, int64_t& ticks) {
    // Both divisions truncate toward zero, so any value between the two limits can be multiplied
    // back without overflow. The largest accepted value is 922337203685 seconds.
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max() / kTicksPerSecondOfCommands;
    constexpr int64_t kSmallest = std::numeric_limits<int64_t>::min() / kTicksPerSecondOfCommands;
    if (seconds > kLargest || seconds < kSmallest) return false;
    ticks = seconds * kTicksPerSecondOfCommands;
    return true;
}

// The purge request of the answer's checks; empty reason when it may run.
std::string ReadPurgeRequest(const CacheCommandMembers& request, const std::string& scope, PurgeRequest& purge) {
    if (scope == "all") {
        purge.scope = PurgeScope::kAll;
    } else if (scope == "stale") {
        purge.scope = PurgeScope::kStale;
    } else if (scope == "sequence") {
        purge.scope = PurgeScope::kSequence;
        // 'entry' wins when both members are present; 'path' is then ignored without a refusal.
        if (request.entry) purge.entry = *request.entry;
        else if (request.path)
            purge.path = *request.path;
        else
            return "scope 'sequence' needs a string 'entry' or 'path'";
    } else if (scope == "older-than") {
        purge.scope = PurgeScope::kOlderThan;
        // A date string is tried before the numeric form. If it does not parse, the request is
        // refused even when before_seconds is also set.
        if (request.before_date) {
            if (!ParseUtcDateTime(*request.before_date, purge.before)) return kBeforeRefusal;
        } else if (request.before_seconds) {
            if (!TicksFromSeconds(*request.before_seconds, purge.before)) return kBeforeRefusal;
        } else {
            return "scope 'older-than' needs 'before' (a UTC date or unix seconds)";
        }
    } else {
        return "unknown scope '" + scope + "' (all, sequence, stale, older-than)";
    }
    return {};
}

json RemovedList(const std::vector<RemovedEntry>& removed) {
    json list = json::array();
    for (const RemovedEntry& item : removed)
        list.push_back({{"id", item.id}, {"reason", item.reason}, {"bytes", item.bytes}});
    return list;
}

json KeptList(const std::vector<KeptEntry>& kept) {
    json list = json::array();
    for (const KeptEntry& item : kept) list.push_back({{"id", item.id}, {"reason", item.reason}});
    return list;
}

}  // namespace

std::string CacheInfoCommand(CompressionCache& store, const CacheCommandMembers& request) {
    constexpr const char* kCommand = "cache-info";
    // An empty 'entry' string behaves like a missing one: the whole store is listed.
    const std::string filter = request.entry.value_or("");
    const json status = json::parse(store.StatusJson(filter));
    const bool enabled = status.value("enabled", false);
    // A disabled store reports no entries, so the unknown-entry refusal is limited to an enabled
    // one. A disabled store still answers ok, with the reason it is off.
    if (!filter.empty() && enabled && (!status.contains("entries") || status.at("entries").empty()))
        return CommandRefusal(kCommand, "unknown entry " + filter);
    return CommandOk(kCommand, status);
}

std::string CachePurgeCommand(CompressionCache& store, const CacheCommandMembers& request) {
    constexpr const char* kCommand = "cache-purge";
    if (!request.scope) return CommandRefusal(kCommand, "missing string 'scope' (all, sequence, stale, older-than)");
    const std::string& scope = *request.scope;
    // From here on the refusals carry the scope back to the caller, as the successful answer does.
    const json scoped = {{"scope", scope}};
    PurgeRequest purge;
    // A non-empty reason means `purge` may be only partly filled, so it must not reach Purge.
    if (std::string reason = ReadPurgeRequest(request, scope, purge); !reason.empty())
        return CommandRefusal(kCommand, reason, scoped);
    const PurgeResult result = store.Purge(purge);
    if (!result.ok) return CommandRefusal(kCommand, result.error, scoped);
    json members = scoped;
    members["removed"] = RemovedList(result.removed);
    members["kept"] = KeptList(result.kept);
    members["removed_entries"] = result.removed.size();
    members["removed_frames"] = result.removed_frames;
    members["removed_bytes"] = result.removed_bytes;
    members["refused"] = result.refused;
    // Read after the purge, so both totals describe what is left. Each call takes the store's
    // mutex for itself, so the two numbers can come from different moments.
    members["total_bytes"] = store.LockedTotalBytes();
    members["entry_count"] = store.LockedEntryCount();
    return CommandOk(kCommand, members);
}

// Builds the status as JSON text under the store's mutex, which is not recursive: a caller must
// not already hold it. The filter narrows only the 'entries' list; total_bytes and entry_count
// still cover the whole store.
std::string CompressionCache::StatusJson(const std::string& filter) {
    std::lock_guard<std::mutex> lock(mutex_);
    json status = {{"enabled", enabled_}};
    // With the store off, the answer stops at the reason, so readers must not expect 'entries' or
    // 'root' there.
    if (!enabled_) {
        status["reason"] = reason_;
        return JsonText(status);
    }
    status["root"] = Utf8PathForMessage(root_);
    status["total_bytes"] = TotalBytes();
    status["entry_count"] = entries_.size();
    uint64_t capacity = 0, available = 0;
    const bool disk_known = DiskSpace(capacity, available);
    // This limit is worked out by ByteLimit from the disk's capacity, whereas policy.max_bytes
    // below is the configured value as it stands. When the disk is unknown, capacity is still 0
    // and disk_known tells ByteLimit so.
    status["max_bytes"] = ByteLimit(disk_known, capacity);
    status["disk"] = disk_known ? json{{"capacity", capacity}, {"available", available}} : json(nullptr);
    status["policy"] = {{"max_age_days", static_cast<double>(policy_.max_age_s) / 86400.0},
                        {"max_fraction_of_disk", policy_.max_fraction_of_disk},
                        {"max_bytes", policy_.max_bytes},
                        {"min_free_fraction", policy_.min_free_fraction},
                        {"maintenance_interval_s", policy_.maintenance_interval_s},
                        {"stability_window_s", policy_.stability_window_s},
                        {"shared", policy_.shared}};
    // Zero stands for no maintenance pass recorded yet and is shown as null rather than as a date
    // in 1970.
    status["last_maintenance"] = last_maintenance_ == 0 ? json(nullptr) : json(FormatUtcTime(last_maintenance_));
    json listed = json::array();
    for (const auto& [id, entry] : entries_)
        if (filter.empty() || id == filter) listed.push_back(EntrySummaryJson(entry, open_entries_.count(id) > 0));
    status["entries"] = std::move(listed);
    return JsonText(status);
}

// Parses a UTC date with an optional time; `ticks` is written only on success. The fixed positions
// of the separators are checked first, then the digits, then the ranges. Text left over after the
// last recognised part is refused.
bool ParseUtcDateTime(const std::string& text, int64_t& ticks) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    int year_high = 0, year_low = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (!TwoDigits(text, 0, year_high) || !TwoDigits(text, 2, year_low) || !TwoDigits(text, 5, month) ||
        !TwoDigits(text, 8, day))
        return false;
    std::size_t at = 10;
    if (text.size() > 10) {
        if ((text[10] != 'T' && text[10] != ' ') || !TwoDigits(text, 11, hours) || text.size() < 14 ||
            text[13] != ':' || !TwoDigits(text, 14, minutes))
            return false;
        // `at` marks the end of what has been read: 16 after HH:MM, 19 after seconds, one more for
        // a 'Z'. It must equal the length at the end, so "2024-02-29T12:30x" fails at 16 of 17.
        at = 16;
        if (at < text.size() && text[at] == ':') {
            if (!TwoDigits(text, 17, seconds)) return false;
            at = 19;
        }
        if (at < text.size() && text[at] == 'Z') ++at;
        if (at != text.size()) return false;
    }
    const int year = year_high * 100 + year_low;
    static const int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes the table. February has 29 days here, and the next
    // line takes the day away in common years: 2023-02-29 is refused, 2024-02-29 passes.
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1]) return false;
    if (month == 2 && day == 29 && !IsLeapYear(year)) return false;
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-02T00:00:01 gives (86400 + 1) * 10000000 = 864010000000 ticks. Four-digit years keep
    // the product well inside 64 bits, so the range test of TicksFromSeconds is not needed here.
    ticks = (days * 86400 + hours * 3600 + minutes * 60 + seconds) * kTicksPerSecondOfCommands;
    return true;
}
