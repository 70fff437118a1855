/*
 * Reads and writes a row's tracking record as JSON and checks the size of such JSON. Reading sorts
 * members into typed fields and puts unknown keys into `extra`; writing puts both back into one
 * object. The list of known keys separates the two groups in both directions. The limit checks
 * work on raw JSON and do not depend on the record.
 */
#include "model/tracking_metadata_json.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/json_members.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

// A key that gets its own field belongs here too. If it were left out, reading would also store it
// in `extra`, and writing would then overwrite the field's value with that copy.
constexpr std::array<std::string_view, 15> kKnownKeys = {
    "shot_id",     "shot_name", "version_id",   "shotgrid_version_id", "ftrack_id",
    "artist",      "task",      "tracker_kind", "tracker_site",        "task_id",
    "playlist_id", "media_ref", "published",    "studio_status",       "studio_status_of"};

bool IsKnownKey(const std::string& key) {
    return std::find(kKnownKeys.begin(), kKnownKeys.end(), key) != kKnownKeys.end();
}

// Any JSON number, fractions cut toward zero; out of range means none (0).
int64_t ReadLegacyId(const json& value) {
    // Unsigned values are tested first because the library's is_number_integer is true for them as
    // well. One above the int64_t maximum gives 0 instead of wrapping to a negative id.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(number) : 0;
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_number_float()) return 0;
    const double number = value.get<double>();
    // The bounds lie just inside the int64_t range of about 9.22e18, so the cast is defined; 12.9
    // gives 12 and -3.7 gives -3. Written as a negation, the test also refuses NaN, for which both
    // comparisons are false.
    if (!(number > -9.2e18 && number < 9.2e18)) return 0;
    return static_cast<int64_t>(number);
}

// Only a whole number inside the 32-bit range; anything else means none.
int32_t ReadStatusOf(const json& value) {
    // The type decides, not the value: 5 is accepted, but 5.0 is stored as a float and gives -1.
    if (!value.is_number_integer()) return -1;
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
    }
    const int64_t number = value.get<int64_t>();
    return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number) : -1;
}

void ReadPublished(const json& value, PublishedNote& published) {
    // Anything but an object leaves the note as it was, which is empty for a fresh record.
    if (!value.is_object()) return;
    published.note_id = JsonStringOr(value, "note_id");
    published.hash = JsonStringOr(value, "hash");
    published.at = JsonStringOr(value, "at");
    published.content = JsonStringOr(value, "content");
}

bool HasPublished(const PublishedNote& p) {
    return !p.note_id.empty() || !p.hash.empty() || !p.at.empty() || !p.content.empty();
}

void PutIfNotEmpty(json& out, const char* key, const std::string& text) {
    if (!text.empty()) out[key] = text;
}

}  // namespace

// Decides whether the writer puts out anything at all. A new field has to be added here, or a
// record holding nothing else would be written as an empty object. `studio_status_of` is left out
// because it is only written beside a status.
bool TrackingHasAny(const TrackingMetadata& t) {
    const bool any_text = !t.shot_id.empty() || !t.shot_name.empty() || !t.version_id.empty() || !t.ftrack_id.empty() ||
                          !t.artist.empty() || !t.task.empty() || !t.tracker_kind.empty() || !t.tracker_site.empty() ||
                          !t.task_id.empty() || !t.playlist_id.empty() || !t.media_ref.empty() ||
                          !t.studio_status.empty() || HasPublished(t.published);
    return any_text || t.shotgrid_version_id != 0 || (t.extra->is_object() && !t.extra->empty());
}

TrackingMetadata TrackingMetadataFromJson(const json& value) {
    TrackingMetadata t;
    if (!value.is_object()) return t;
    t.shot_id = JsonStringOr(value, "shot_id");
    t.shot_name = JsonStringOr(value, "shot_name");
    t.version_id = JsonStringOr(value, "version_id");
    t.ftrack_id = JsonStringOr(value, "ftrack_id");
    t.artist = JsonStringOr(value, "artist");
    t.task = JsonStringOr(value, "task");
    t.tracker_kind = JsonStringOr(value, "tracker_kind");
    t.tracker_site = JsonStringOr(value, "tracker_site");
    t.task_id = JsonStringOr(value, "task_id");
    t.playlist_id = JsonStringOr(value, "playlist_id");
    t.media_ref = JsonStringOr(value, "media_ref");
    t.studio_status = JsonStringOr(value, "studio_status");
    if (auto it = value.find("shotgrid_version_id"); it != value.end()) t.shotgrid_version_id = ReadLegacyId(*it);
    if (auto it = value.find("studio_status_of"); it != value.end()) t.studio_status_of = ReadStatusOf(*it);
    if (auto it = value.find("published"); it != value.end()) ReadPublished(*it, t.published);
    // `extra` stays null unless there is something to keep, as in a fresh record.
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Indexing a null JSON value turns it into an object, so the first unknown key creates
        // `extra`.
        if (!IsKnownKey(it.key())) (*t.extra)[it.key()] = it.value();
    }
    return t;
}

json TrackingMetadataJsonOf(const TrackingMetadata& t) {
    json out = json::object();
    // Without this return, a row with no tracking data would still get the members below, which
    // are written even when empty.
    if (!TrackingHasAny(t)) return out;
    out["shot_id"] = t.shot_id;
    out["shot_name"] = t.shot_name;
    out["version_id"] = t.version_id;
    out["shotgrid_version_id"] = t.shotgrid_version_id;
    out["ftrack_id"] = t.ftrack_id;
    out["artist"] = t.artist;
    out["task"] = t.task;
    PutIfNotEmpty(out, "tracker_kind", t.tracker_kind);
    PutIfNotEmpty(out, "tracker_site", t.tracker_site);
    PutIfNotEmpty(out, "task_id", t.task_id);
    PutIfNotEmpty(out, "playlist_id", t.playlist_id);
    PutIfNotEmpty(out, "media_ref", t.media_ref);
    // The row status means something only beside the status chosen under it, so both are written
    // or neither; a reader that finds no number keeps -1.
    if (!t.studio_status.empty()) {
        out["studio_status"] = t.studio_status;
        out["studio_status_of"] = t.studio_status_of;
    }
    if (HasPublished(t.published)) {
        // Once one part of the note is set, these three are written even if empty; the content
        // appears only when there is some.
        json published = {{"note_id", t.published.note_id}, {"hash", t.published.hash}, {"at", t.published.at}};
        PutIfNotEmpty(published, "content", t.published.content);
        out["published"] = std::move(published);
    }
    if (const json& extra = t.extra; extra.is_object()) {
        // A known key never comes back from `extra`: the record's own field wins.
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            if (!IsKnownKey(it.key())) out[it.key()] = it.value();
        }
    }
    return out;
}

// Counts levels of arrays and objects: a plain value is 0, [] is 1 and {"a": [1, [2]]} is 3. Each
// call passes on a limit one lower and stops at 0, so the recursion never goes deeper than the
// limit and the answer never exceeds it.
int32_t JsonNestingDepth(const json& value, int32_t limit) {
    if (limit < 1 || !value.is_structured()) return 0;
    int32_t deepest = 0;
    for (const json& inner : value) {
        deepest = std::max(deepest, JsonNestingDepth(inner, limit - 1));
        // The inner calls cannot return more than limit - 1, so further members could not change
        // the result.
        if (deepest >= limit - 1) break;
    }
    return 1 + deepest;
}

std::string TrackingJsonLimitError(const json& value) {
    // Counting to one level past the limit is enough to tell that it is exceeded, however deep the
    // value goes. This comes before the size check, so JsonText is only given values within the
    // nesting limit.
    if (JsonNestingDepth(value, kTrackingJsonDeepestNesting + 1) > kTrackingJsonDeepestNesting) {
        return "x_tracking nests deeper than " + std::to_string(kTrackingJsonDeepestNesting) + " levels";
    }
    const std::size_t bytes = JsonText(value).size();
    // A text of exactly the largest size passes.
    if (bytes > kTrackingJsonLargestBytes) {
        return "x_tracking is " + std::to_string(bytes) + " bytes, more than " +
               std::to_string(kTrackingJsonLargestBytes);
    }
    return {};
}

// An empty string means no objection, which is also the answer for a value that is no object or
// has no such member.
std::string CheckTrackingJson(const json& value) {
    if (!value.is_object()) return {};
    auto it = value.find("x_tracking");
    return it == value.end() ? std::string() : TrackingJsonLimitError(*it);
}
