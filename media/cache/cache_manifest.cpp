/*
 * Converts a cache entry between its manifest JSON and its record in memory, and derives
 * summaries, totals and keys from the record. Reading goes through small helpers: required strings
 * and structural faults throw, while optional numbers fall back to a default. Writing uses the
 * same member names and the same schema, version and fingerprint scheme that reading insists on,
 * so both sides must change together. Fingerprint keys link the two halves of an entry: frames
 * name them, and copies are stored under them.
 */
#include "media/cache/cache_manifest.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

namespace {

using nlohmann::json;

[[noreturn]] void RefuseManifest(const std::string& text) { throw std::runtime_error(text); }

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Refuses separators, a colon, "." and "..", so a name joined to a folder path stays directly
// inside that folder.
bool IsBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Days since 1970-01-01 to a proleptic Gregorian date.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    // Moves day 0 to 0000-03-01. With years starting in March, a leap day is the last day of its
    // year and the month arithmetic needs no leap case.
    days += 719468;
    // Whole 400-year eras of 146097 days. Division truncates toward zero, so negative days are
    // shifted first to round down, which keeps the day of the era within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365, giving a year of the era from 0 to 399. For
    // 1970-01-01 the day of the era is 135080 and the year comes out as 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March span 153 days, and this line and the next use that pattern to find
    // month and day. Day 306 of the March year gives month index 10 and day 1, which is 1 January.
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March year that began the calendar year before, hence the
    // extra 1: 369 + 4 * 400 + 1 = 1970.
    year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

SourcePath PathFromJson(const json& element) {
    SourcePath path;
    path.dir = RequireJsonString(element, "dir");
    path.pattern = RequireJsonString(element, "pattern");
    path.first_seen = JsonIntOr(element, "first_seen", 0);
    path.last_seen = JsonIntOr(element, "last_seen", 0);
    // A missing "frames" member throws the JSON library's own error here, before the array check.
    const json& frames = element.at("frames");
    if (!frames.is_array()) RefuseManifest("frames not an array");
    for (const json& item : frames) {
        SourceFrame frame;
        frame.file = RequireJsonString(item, "file");
        frame.fp = RequireJsonString(item, "fp");
        frame.size = JsonUIntOr(item, "size", 0);
        frame.mtime = JsonIntOr(item, "mtime", 0);
        if (!ParseFingerprintKey(frame.fp)) RefuseManifest("bad frame fingerprint");
        // Frames are keyed by number, so a repeated "n" keeps the last frame read, and a frame
        // without "n" takes number 0.
        path.frames[static_cast<int32_t>(JsonIntOr(item, "n", 0))] = std::move(frame);
    }
    return path;
}

// Unlike the manifest, the summary gives times as UTC text and the frames only as a count with
// their range.
json PathSummaryJson(const SourcePath& path) {
    json summary = {{"dir", path.dir},
                    {"pattern", path.pattern},
                    {"path", path.dir + "/" + path.pattern},
                    {"frames", path.frames.size()},
                    {"first_seen", FormatUtcTime(path.first_seen)},
                    {"last_seen", FormatUtcTime(path.last_seen)}};
    // The map is ordered by frame number, so its ends are the lowest and highest frames. A path
    // without frames has neither member.
    if (!path.frames.empty()) {
        summary["first"] = path.frames.begin()->first;
        summary["last"] = path.frames.rbegin()->first;
    }
    return summary;
}

}  // namespace

// Never throws for a missing member or one of another kind. A number written with a fraction or
// exponent, such as 3.0, is a float to the JSON library and also gives the fallback.
int64_t JsonIntOr(const json& object, const char* name, int64_t fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(name);
    if (found == object.end()) return fallback;
    // The library's integer test is true for unsigned values too, so the unsigned case has to come
    // first.
    if (found->is_number_unsigned()) return static_cast<int64_t>(found->get<uint64_t>());
    if (found->is_number_integer()) return found->get<int64_t>();
    return fallback;
}

uint64_t JsonUIntOr(const json& object, const char* name, uint64_t fallback) {
    if (!object.is_object()) return fallback;
    const auto found = object.find(name);
    if (found == object.end()) return fallback;
    if (found->is_number_unsigned()) return found->get<uint64_t>();
    if (found->is_number_integer()) {
        const int64_t value = found->get<int64_t>();
        // A negative number would turn into a huge unsigned one, so it counts as absent.
        return value >= 0 ? static_cast<uint64_t>(value) : fallback;
    }
    return fallback;
}

std::string RequireJsonString(const json& object, const char* name) {
    if (object.is_object()) {
        const auto found = object.find(name);
        if (found != object.end() && found->is_string()) return found->get<std::string>();
    }
    RefuseManifest(std::string("missing string '") + name + "'");
}

// The header checks run before `entry` is touched, so a foreign manifest leaves it as it was. A
// refusal further down leaves it partly filled; use it only after a normal return.
void ManifestFromJson(const json& value, CacheEntry& entry) {
    if (!value.is_object()) RefuseManifest("not an object");
    if (RequireJsonString(value, "schema") != kManifestSchema) RefuseManifest("wrong schema");
    if (JsonIntOr(value, "version", 0) != 1) RefuseManifest("unknown version");
    if (RequireJsonString(value, "fingerprint_scheme") != kFingerprintScheme)
        RefuseManifest("other fingerprint scheme");
    // Copies and paths are added to below, so whatever the record held before must go first.
    entry = CacheEntry{};
    entry.id = RequireJsonString(value, "id");
    if (!IsValidEntryId(entry.id)) RefuseManifest("bad id");
    const json& format = value.at("format");
    entry.codec = RequireJsonString(format, "codec");
    entry.encoder = RequireJsonString(format, "encoder");
    entry.quality = static_cast<int32_t>(JsonIntOr(format, "quality", 0));
    entry.created = JsonIntOr(value, "created", 0);
    // A manifest without a read time counts as last read when it was created.
    entry.last_read = JsonIntOr(value, "last_read", entry.created);
    // May be absent, but a value that is not a boolean throws.
    entry.pinned = value.contains("pinned") ? value.at("pinned").get<bool>() : false;
    const json& copies = value.at("copies");
    if (!copies.is_object()) RefuseManifest("copies not an object");
    for (const auto& [key, item] : copies.items()) {
        if (!ParseFingerprintKey(key)) RefuseManifest("bad fingerprint key");
        CacheCopy copy;
        copy.source_size = JsonUIntOr(item, "source_size", 0);
        copy.file = RequireJsonString(item, "file");
        copy.bytes = JsonUIntOr(item, "bytes", 0);
        if (!IsBareName(copy.file)) RefuseManifest("copy file is not a bare name: " + copy.file);
        entry.copies[key] = std::move(copy);
    }
    const json& paths = value.at("paths");
    if (!paths.is_array()) RefuseManifest("paths not an array");
    for (const json& element : paths) entry.paths.push_back(PathFromJson(element));
}

json ManifestToJson(const CacheEntry& entry) {
    // Starts as an explicit object, as the paths start as an explicit array: an entry without any
    // must write {} and [], since null would be refused on reading.
    json copies = json::object();
    for (const auto& [key, copy] : entry.copies)
        copies[key] = {{"source_size", copy.source_size}, {"file", copy.file}, {"bytes", copy.bytes}};
    json paths = json::array();
    for (const SourcePath& path : entry.paths) {
        json frames = json::array();
        for (const auto& [n, frame] : path.frames)
            frames.push_back({{"n", static_cast<int64_t>(n)},
                              {"file", frame.file},
                              {"fp", frame.fp},
                              {"size", frame.size},
                              {"mtime", frame.mtime}});
        paths.push_back({{"dir", path.dir},
                         {"pattern", path.pattern},
                         {"first_seen", path.first_seen},
                         {"last_seen", path.last_seen},
                         {"frames", std::move(frames)}});
    }
    return {{"schema", kManifestSchema},
            {"version", 1},
            {"fingerprint_scheme", kFingerprintScheme},
            {"id", entry.id},
            {"format",
             {{"codec", entry.codec}, {"quality", static_cast<int64_t>(entry.quality)}, {"encoder", entry.encoder}}},
            {"created", entry.created},
            {"last_read", entry.last_read},
            {"pinned", entry.pinned},
            {"copies", std::move(copies)},
            {"paths", std::move(paths)}};
}

// Compares the distinct fingerprints the frames refer to with the copies held. With frames a, b, c
// and copies a, b, d: 2 cached, 1 pending, 1 stale, state "partial".
json EntrySummaryJson(const CacheEntry& entry, bool open) {
    const std::set<std::string> referenced = ReferencedFingerprints(entry);
    uint64_t cached = 0;
    // Adds 0 or 1 per key, so the sum exceeds neither the referenced keys nor the copies, and the
    // subtractions from both cannot go below zero.
    for (const std::string& key : referenced) cached += entry.copies.count(key);
    const uint64_t pending = referenced.size() - cached;
    // Having no copies is tested first, so an entry with neither copies nor frames reads "empty",
    // not "complete".
    const char* state = entry.copies.empty() ? "empty" : pending > 0 ? "partial" : "complete";
    json paths = json::array();
    for (const SourcePath& path : entry.paths) paths.push_back(PathSummaryJson(path));
    return {{"id", entry.id},
            {"codec", entry.codec},
            {"quality", entry.quality},
            {"encoder", entry.encoder},
            {"format", FormatKey(entry.codec, entry.quality, entry.encoder)},
            {"bytes", EntryBytes(entry)},
            {"copies", entry.copies.size()},
            {"frames", referenced.size()},
            {"frames_cached", cached},
            {"frames_pending", pending},
            {"stale_copies", entry.copies.size() - cached},
            {"created", FormatUtcTime(entry.created)},
            {"last_read", FormatUtcTime(entry.last_read)},
            {"pinned", entry.pinned},
            {"open", open},
            {"state", state},
            {"paths", std::move(paths)}};
}

uint64_t EntryBytes(const CacheEntry& entry) {
    uint64_t total = 0;
    for (const auto& [key, copy] : entry.copies) total += copy.bytes;
    return total;
}

// Being a set, it counts a fingerprint once even when several frames or paths share it.
std::set<std::string> ReferencedFingerprints(const CacheEntry& entry) {
    std::set<std::string> keys;
    for (const SourcePath& path : entry.paths)
        for (const auto& [n, frame] : path.frames) keys.insert(frame.fp);
    return keys;
}

// Codec "kvor", quality 97 and encoder "x" give "kvor-q97@x".
std::string FormatKey(const std::string& codec, int32_t quality, const std::string& encoder) {
    return codec + "-q" + std::to_string(quality) + "@" + encoder;
}

bool IsValidEntryId(const std::string& text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!IsLowerHexDigit(c)) return false;
    return true;
}

// Accepts 16 lowercase hex digits, a dash and 16 more. The outputs are optional and are written
// only on success, so a caller's values survive a refusal.
bool ParseFingerprintKey(const std::string& text, uint64_t* first, uint64_t* second) {
    if (text.size() != 33 || text[16] != '-') return false;
    uint64_t numbers[2] = {0, 0};
    for (int half = 0; half < 2; ++half) {
        for (std::size_t i = 0; i < 16; ++i) {
            // The second half starts at index 17, past the dash. Sixteen hex digits fill 64 bits
            // exactly, so the number cannot overflow.
            const char c = text[half * 17 + i];
            if (!IsLowerHexDigit(c)) return false;
            numbers[half] = numbers[half] * 16 + static_cast<uint64_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
        }
    }
    // A second half of all zeros is refused although its form is right.
    if (numbers[1] == 0) return false;
    if (first) *first = numbers[0];
    if (second) *second = numbers[1];
    return true;
}

// Replaces the last run of digits before the extension, one "#" per digit: "sh010.0012.exr"
// becomes "sh010.####.exr". A name with no digits there is returned unchanged.
std::string MakeFramePattern(const std::string& name) {
    std::size_t end = name.size();
    const std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot != std::string::npos && dot != 0) {
        const std::string after = name.substr(dot + 1);
        bool all_digits = !after.empty();
        for (char c : after) all_digits = all_digits && IsDigit(c);
        // An ending of digits only is a frame number, so "shot.0012" keeps it in the search and
        // gives "shot.####". Otherwise the extension is left out, which keeps the 4 of "clip.mp4"
        // from being taken for a frame.
        if (!all_digits) end = dot;
    }
    std::size_t last = end;
    while (last > 0 && !IsDigit(name[last - 1])) --last;
    if (last == 0) return name;
    std::size_t first = last;
    while (first > 0 && IsDigit(name[first - 1])) --first;
    return name.substr(0, first) + std::string(last - first, '#') + name.substr(last);
}

std::string FormatUtcTime(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(year), month, day,
                  static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60));
    return text;
}
