// What an AssetVersion query becomes: its records with every reference
// resolved, the custom attributes of their shot, sequence and project, the
// media on a disk or the site's review encode, and the playlist rows made
// of them.
#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "tracker/ftrack_connector_parts.h"
#include "tracker/request_helpers.h"

using namespace ftrack_connector_parts;

namespace {

using nlohmann::json;

// The most ids put in one "in" list. It serves both the version queries and the attribute queries,
// so 120 versions make three queries of 50, 50 and 20.
constexpr std::size_t kVersionBatch = 50;

// ReadVersionRecords picks its values out of these paths. A member newly read there has to be
// selected here as well, and each added relation makes the answer to every batch larger.
constexpr const char* kVersionFields =
    "select id, version, asset.name, asset.parent.name, asset.parent.object_type.name, asset.parent.project_id, "
    "asset.parent.parent.name, asset.parent.parent.object_type.name, task.name, status.name, components.name, "
    "components.file_type, components.size, components.system_type, "
    "components.component_locations.resource_identifier, "
    "components.component_locations.location.name";

// ("a", "b"): each text is an id or a safe query text, so none needs escaping.
std::string InList(const std::vector<std::string>& texts) {
    // An empty input would give "()"; ReadVersionItems avoids that, since its loops do not run
    // without ids or without attribute keys.
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + Quoted(text);
    return "(" + list + ")";
}

// The fallback applies only when the key is absent. An entry that is present but empty is returned
// as empty, which for an attribute means that it is neither queried nor found.
std::string FieldMapValue(const std::map<std::string, std::string>& field_map, const std::string& key,
                          const std::string& fallback) {
    const auto found = field_map.find(key);
    return found == field_map.end() ? fallback : found->second;
}

// A whole number that fits, else `fallback`: a wild number never wraps.
int64_t IntegerMember(const json& value, const char* key, int64_t fallback) {
    if (!value.is_object() || !value.contains(key)) return fallback;
    const json& member = value[key];
    // Unsigned values come first because nlohmann also counts them as integers; one above
    // INT64_MAX would turn negative in the signed read below.
    if (member.is_number_unsigned())
        return member.get<uint64_t>() <= INT64_MAX ? static_cast<int64_t>(member.get<uint64_t>()) : fallback;
    if (member.is_number_integer()) return member.get<int64_t>();
    if (member.is_number_float()) {
        const double number = std::trunc(member.get<double>());
        // Converting a double outside the range of int64_t is undefined, so the value is bounded
        // first. 9.2e18 lies just under the true limit of about 9.22e18. The fraction is cut
        // toward zero: 3.9 gives 3.
        return std::isfinite(number) && number >= -9.2e18 && number <= 9.2e18 ? static_cast<int64_t>(number) : fallback;
    }
    return fallback;
}

// The entities of one answer by id: the API sends an entity in full once and
// by reference ("__entity_type__" and "id") elsewhere; for each member the
// first non-null value met wins.
class EntityIndex {
public:
    // Walks the whole answer, since a full entity may sit at any depth, and merges what it finds
    // under the entity's id. Objects without a type or string id are not stored, but their members
    // are still searched.
    void Add(const json& value) {
        if (value.is_array()) {
            for (const json& element : value) Add(element);
            return;
        }
        if (!value.is_object()) return;
        if (value.contains("__entity_type__") && value.value("id", json()).is_string()) {
            json& entry = entities_[value["id"].get<std::string>()];
            if (!entry.is_object()) entry = json::object();
            // A member is written only while it is missing or null. A bare reference met after the
            // full entity therefore removes nothing, and a full entity met after a reference fills
            // in the rest.
            for (const auto& [key, member] : value.items())
                if (!entry.contains(key) || entry[key].is_null()) entry[key] = member;
        }
        for (const auto& [key, member] : value.items())
            if (member.is_object() || member.is_array()) Add(member);
    }
    // Returns a reference either into the index or to the argument itself when the id is unknown.
    // Do not keep the result of resolving a temporary, and finish all Add calls before reading.
    // Only the value itself is resolved; its members may still be references.
    const json& Resolve(const json& value) const {
        if (!value.is_object() || !value.value("id", json()).is_string()) return value;
        const auto found = entities_.find(value["id"].get<std::string>());
        return found == entities_.end() ? value : found->second;
    }
    // Resolves both the holder and the member, so a chain such as version, asset, parent can be
    // followed one call at a time. A missing or non-object member gives null, and calling this on
    // null gives null again, so a broken chain needs no checks by the caller.
    json MemberObject(const json& value, const char* key) const {
        const json& resolved = Resolve(value);
        if (!resolved.is_object() || !resolved.contains(key) || !resolved[key].is_object()) return json();
        return Resolve(resolved[key]);
    }
    // List elements that are not objects are dropped, so each returned entry can be read as an
    // entity. The entries are copies and do not depend on the index afterwards.
    std::vector<json> MemberObjects(const json& value, const char* key) const {
        std::vector<json> objects;
        const json& resolved = Resolve(value);
        if (!resolved.is_object() || !resolved.contains(key) || !resolved[key].is_array()) return objects;
        for (const json& element : resolved[key])
            if (const json& entity = Resolve(element); entity.is_object()) objects.push_back(entity);
        return objects;
    }

private:
    std::map<std::string, json> entities_;
};

// The custom attribute values of the contexts (shot, sequence, project) by entity id and key.
class AttributeValues {
public:
    // Can be called once per batch, as the values add up. For a repeated entity and key the last
    // record wins, unlike EntityIndex, where the first non-null value does.
    void Read(const std::vector<json>& pages) {
        for (const json& page : pages)
            for (const json& record : QueryData(page)) {
                const std::string entity = JsonStringMember(record, "entity_id");
                const std::string key = JsonStringMember(record, "key");
                if (!entity.empty() && !key.empty() && record.contains("value")) values_[entity][key] = record["value"];
            }
    }
    // Only a finite JSON number counts. A null, or a number sent as text such as "24", gives the
    // fallback, just like an attribute that was never sent.
    double Number(const std::string& entity, const std::string& key, double fallback) const {
        const json* value = Find(entity, key);
        return value != nullptr && value->is_number() && std::isfinite(value->get<double>()) ? value->get<double>()
                                                                                             : fallback;
    }
    std::string Text(const std::string& entity, const std::string& key) const {
        const json* value = Find(entity, key);
        return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
    }

private:
    // An empty key means the attribute is not mapped, and it matches nothing. The pointer leads
    // into values_, so it holds only until the next Read.
    const json* Find(const std::string& entity, const std::string& key) const {
        if (key.empty()) return nullptr;
        const auto values = values_.find(entity);
        if (values == values_.end()) return nullptr;
        const auto found = values->second.find(key);
        return found == values->second.end() ? nullptr : &found->second;
    }
    std::map<std::string, std::map<std::string, json>> values_;
};

// The defaults here must match those VersionItem passes to FieldMapValue; otherwise one name is
// queried and another is looked up. Colour space has no default, so it is asked for only when the
// field map names its attribute.
std::vector<std::string> CustomAttributeKeys(const std::map<std::string, std::string>& field_map) {
    std::vector<std::string> keys;
    for (const auto& [entry, fallback] : {std::pair<const char*, const char*>{"first_frame", "fstart"},
                                          {"last_frame", "fend"},
                                          {"fps", "fps"},
                                          {"colorspace", ""}}) {
        const std::string key = FieldMapValue(field_map, entry, fallback);
        // An empty or unquotable key is left out, as is one that two entries share, so the list
        // may be shorter than the entries or even empty.
        if (IsSafeQueryText(key) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

// A frame attribute as a frame number: halves round up; negative, wild or absent is -1.
int32_t FrameOf(double value) {
    // Both bounds are tested before the cast, which would be undefined for a value out of range.
    // NaN fails the comparison and gives -1. Frame 0 is valid, and 1000.5 becomes 1001.
    return value >= 0 && value + 0.5 < 2147483647.0 ? static_cast<int32_t>(std::floor(value + 0.5)) : -1;
}

// Shot names may repeat between sequences, so the sequence goes in front: "SQ010" and "SH020" give
// "SQ010_SH020". Under any other kind of grandparent the parent's name stands alone.
std::string FtrackShotName(const FtrackVersionRecord& record) {
    return record.grandparent_type == "Sequence" && !record.grandparent_name.empty()
               ? record.grandparent_name + "_" + record.parent_name
               : record.parent_name;
}

// Does no requests of its own: `values` must already hold the attributes of the record's shot,
// sequence and project.
TrackerItem VersionItem(const FtrackVersionRecord& record, const AttributeValues& values,
                        const std::map<std::string, std::string>& field_map, const std::string& site_url) {
    TrackerItem item;
    item.shot_id = record.parent_id;
    item.shot_name = FtrackShotName(record);
    item.task_id = record.task_id;
    item.task = record.task_name;
    item.version_id = record.id;
    item.version_name = FtrackVersionLabel(record.asset_name, record.version);
    item.status = record.status_name;
    item.first_frame = FrameOf(values.Number(record.parent_id, FieldMapValue(field_map, "first_frame", "fstart"), -1));
    item.last_frame = FrameOf(values.Number(record.parent_id, FieldMapValue(field_map, "last_frame", "fend"), -1));
    const std::string fps_key = FieldMapValue(field_map, "fps", "fps");
    // The rate may be set on a wider context, so the nearest positive value is taken: shot, then
    // sequence, then project. Frame range and colour space are read from the shot alone.
    double fps = values.Number(record.parent_id, fps_key, 0);
    if (fps <= 0) fps = values.Number(record.grandparent_id, fps_key, 0);
    if (fps <= 0) fps = values.Number(record.project_id, fps_key, 0);
    // 0 means no usable rate. A shot rate of 2000 ends the search above, being positive, and is
    // then turned to 0 here; the sequence's rate is not tried.
    item.fps = fps > 0 && fps < 1000 ? fps : 0;
    item.colorspace = values.Text(record.parent_id, FieldMapValue(field_map, "colorspace", ""));
    // Uses first_frame to name the first file of a sequence, so it has to stay below the line that
    // sets it.
    item.local_path = ComponentMediaPath(record, field_map, item.first_frame);
    if (const FtrackComponent* review = ReviewComponentOf(record)) {
        item.media_url = site_url + kComponentReference + review->id;
        item.media_size = review->size;
    }
    return item;
}

}  // namespace

// Works in two passes. All pages are indexed before any record is built, because an entity sent in
// full on one page may be only a reference on another.
std::map<std::string, FtrackVersionRecord> ReadVersionRecords(const std::vector<json>& pages) {
    EntityIndex index;
    for (const json& page : pages) index.Add(QueryData(page));
    std::map<std::string, FtrackVersionRecord> records;
    for (const json& page : pages)
        for (const json& element : QueryData(page)) {
            const json& version = index.Resolve(element);
            FtrackVersionRecord record;
            record.id = JsonStringMember(version, "id");
            // The id becomes the map key and is what ReadVersionItems looks up, so an element
            // without a valid one cannot be used.
            if (!IsFtrackId(record.id)) continue;
            record.version = IntegerMember(version, "version", 0);
            const json asset = index.MemberObject(version, "asset");
            record.asset_name = JsonStringMember(asset, "name");
            // Each step starts from the object the step before resolved. If the asset is missing,
            // parent and grandparent are null too, and the version is still kept with what is
            // known.
            const json parent = index.MemberObject(asset, "parent");
            record.parent_id = JsonStringMember(parent, "id");
            record.parent_name = JsonStringMember(parent, "name");
            record.project_id = JsonStringMember(parent, "project_id");
            const json grandparent = index.MemberObject(parent, "parent");
            record.grandparent_id = JsonStringMember(grandparent, "id");
            record.grandparent_name = JsonStringMember(grandparent, "name");
            record.grandparent_type = JsonStringMember(index.MemberObject(grandparent, "object_type"), "name");
            const json task = index.MemberObject(version, "task");
            record.task_id = JsonStringMember(task, "id");
            record.task_name = JsonStringMember(task, "name");
            const json status = index.MemberObject(version, "status");
            record.status_name = JsonStringMember(status, "name");
            for (const json& component : index.MemberObjects(version, "components")) {
                FtrackComponent read{
                    JsonStringMember(component, "id"),        JsonStringMember(component, "name"),
                    JsonStringMember(component, "file_type"), JsonStringMember(component, "system_type"),
                    IntegerMember(component, "size", -1),     {}};
                // Any negative size is brought to -1, the same value used when the size is absent
                // or not a number, so there is a single mark for unknown.
                if (read.size < 0) read.size = -1;
                // The path comes from the component location entry itself, but the name comes from
                // the location it points to, which has to be resolved separately.
                for (const json& place : index.MemberObjects(component, "component_locations"))
                    read.locations.push_back({JsonStringMember(index.MemberObject(place, "location"), "name"),
                                              JsonStringMember(place, "resource_identifier")});
                record.components.push_back(std::move(read));
            }
            records[record.id] = std::move(record);
        }
    return records;
}

// Returns a pointer into record.components, or null without a match. It holds only while the
// record lives and its component list is unchanged.
const FtrackComponent* ReviewComponentOf(const FtrackVersionRecord& record) {
    const auto on_server = [](const FtrackComponent& component) {
        return IsFtrackId(component.id) &&
               std::any_of(component.locations.begin(), component.locations.end(),
                           [](const FtrackComponentLocation& place) { return place.location_name == "ftrack.server"; });
    };
    // In order of preference; true means the name is a prefix, so "ftrackreview-mp4_720" matches
    // the second entry. The search loops over these names first, so an mp4 wins over a webm
    // wherever they stand in the component list.
    const std::pair<const char*, bool> wanted[] = {{"ftrackreview-mp4", false},
                                                   {"ftrackreview-mp4_", true},
                                                   {"ftrackreview-webm", false},
                                                   {"ftrackreview-image", false}};
    for (const auto& [name, prefix] : wanted)
        for (const FtrackComponent& component : record.components)
            if ((prefix ? component.name.rfind(name, 0) == 0 : component.name == name) && on_server(component))
                return &component;
    return nullptr;
}

// Gives the first usable path among the candidates, or an empty string. It judges by text alone
// and does not look at the disk, so a returned path may not exist on this machine.
std::string ComponentMediaPath(const FtrackVersionRecord& record, const std::map<std::string, std::string>& field_map,
                               int32_t first_frame) {
    const std::string main = FieldMapValue(field_map, "component", "main");
    const std::string location = FieldMapValue(field_map, "location", "");
    const std::string prefix = FieldMapValue(field_map, "location_prefix", "");
    std::vector<const FtrackComponent*> candidates;
    for (const FtrackComponent& component : record.components)
        if (component.name == main) candidates.push_back(&component);
    // Other components are tried only after the main one, in the order the site sent them. Review
    // encodes and thumbnails are left out because they are not the version's own media.
    for (const FtrackComponent& component : record.components)
        if (component.name != main && component.name.rfind("ftrackreview", 0) != 0 && component.name != "thumbnail")
            candidates.push_back(&component);
    static const std::set<std::string> kSiteLocations = {"ftrack.server", "ftrack.review", "ftrack.origin",
                                                         "ftrack.connect"};
    for (const FtrackComponent* component : candidates)
        for (const FtrackComponentLocation& place : component->locations) {
            if (place.resource_identifier.empty()) continue;
            // Without a configured location any place is accepted except the site's own, whose
            // identifiers are not disk paths. With one configured, only that exact name counts,
            // even if it is in the site's set.
            if (location.empty() ? kSiteLocations.count(place.location_name) != 0 : place.location_name != location)
                continue;
            std::string path = place.resource_identifier;
            // Accepts both slash styles and a drive letter whatever system the player runs on, so
            // a path written on another platform does not get the prefix put in front of it.
            const bool absolute =
                path.front() == '/' || path.front() == '\\' ||
                (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':');
            if (!absolute) {
                // Relative to nothing known: it would resolve against the player's own working folder.
                if (prefix.empty()) return {};
                // Adds a separator only when the prefix lacks one: "/mnt/show" or "/mnt/show/"
                // with "sh010/a.mov" both give "/mnt/show/sh010/a.mov".
                path = prefix + (prefix.back() == '/' || prefix.back() == '\\' ? "" : "/") + path;
            }
            // A '%' or '#' in the path marks a frame pattern even if the component is not typed as
            // a sequence.
            const bool sequence = component->system_type == "sequence" || path.find_first_of("%#") != std::string::npos;
            return sequence ? FirstFrameFileName(path, first_frame) : path;
        }
    return {};
}

// Turns a sequence pattern into the name of one file. "plate.%04d.exr [1001-1100]" with
// first_frame -1 takes 1001 from the range, drops the suffix and gives "plate.1001.exr". A name
// without a pattern is returned as it is.
std::string FirstFrameFileName(std::string pattern, int32_t first_frame) {
    const std::size_t range = pattern.rfind(" [");
    if (pattern.size() >= 2 && range != std::string::npos && pattern.back() == ']') {
        // A frame known from the shot's attributes takes precedence; the range is read only when
        // there is none. strtol stops at the '-', so just the start of the range is used.
        if (first_frame < 0) {
            const long start = std::strtol(pattern.c_str() + range + 2, nullptr, 10);
            first_frame = start >= 0 && start <= INT32_MAX ? static_cast<int32_t>(start) : -1;
        }
        pattern.resize(range);
    }
    // With no frame number the pattern stays unfilled, but a range suffix has already been
    // removed.
    if (first_frame < 0) return pattern;
    const auto padded = [first_frame](std::size_t width) {
        std::string digits = std::to_string(first_frame);
        // Pads but never shortens to the width: frame 7 at width 4 gives "0007", and 12345 stays
        // whole.
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits.substr(0, 31);
    };
    // The last '%' is used, since the frame number normally stands near the end of the name and a
    // folder earlier in the path may contain the sign too.
    if (const std::size_t percent = pattern.rfind('%'); percent != std::string::npos) {
        std::size_t end = percent + 1;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
        const std::string digits = pattern.substr(percent + 1, end - percent - 1);
        // Accepts "%d" and widths up to 15, such as "%4d" or "%04d", both padded with zeros. The
        // length test comes before stoi, so a long run of digits cannot overflow it. Anything else
        // falls through to the '#' form.
        if (end < pattern.size() && pattern[end] == 'd' && digits.size() <= 2 &&
            (digits.empty() || std::stoi(digits) < 16))
            return pattern.substr(0, percent) + padded(digits.empty() ? 0 : std::stoul(digits)) +
                   pattern.substr(end + 1);
    }
    if (const std::size_t last = pattern.rfind('#'); last != std::string::npos) {
        // Walks back over the last run of '#', whose length is the width: "sh.####.exr" at frame
        // 12 gives "sh.0012.exr". Earlier runs are left alone.
        std::size_t first = last;
        while (first > 0 && pattern[first - 1] == '#') --first;
        return pattern.substr(0, first) + padded(last - first + 1) + pattern.substr(last + 1);
    }
    return pattern;
}

// "comp" and 12 give "comp_v012", while 1234 gives "comp_v1234", as three digits is only the
// minimum. Version 0, which is also what a missing number reads as, leaves the asset name alone.
std::string FtrackVersionLabel(const std::string& asset_name, int64_t version) {
    if (version <= 0) return asset_name;
    char label[32];
    std::snprintf(label, sizeof label, "v%03lld", static_cast<long long>(version));
    return asset_name.empty() ? label : asset_name + "_" + label;
}

// The versions with their asset, shot, task, status and components, 50 to a
// query, then the frame range, rate and colour space from the custom
// attributes of their contexts; one row per distinct version, first place kept.
TrackerResult<std::vector<TrackerItem>> FtrackConnector::ReadVersionItems(const std::vector<std::string>& ids) {
    // Repeated ids are dropped before batching, so B, A, B asks for B and A once each and gives
    // their rows in that order.
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    for (const std::string& id : ids)
        if (seen.insert(id).second) distinct.push_back(id);
    std::vector<json> pages;
    for (std::size_t start = 0; start < distinct.size(); start += kVersionBatch) {
        const std::vector<std::string> batch(
            distinct.begin() + static_cast<std::ptrdiff_t>(start),
            distinct.begin() + static_cast<std::ptrdiff_t>(std::min(distinct.size(), start + kVersionBatch)));
        const TrackerResult<std::vector<json>> read =
            QueryAll(std::string(kVersionFields) + " from AssetVersion where id in " + InList(batch));
        // One failed batch fails the whole call; rows from earlier batches are not returned.
        if (const TrackerError* error = ErrorOf(read)) return *error;
        pages.insert(pages.end(), std::get<std::vector<json>>(read).begin(), std::get<std::vector<json>>(read).end());
    }
    // Read only after all batches are in, so that references between batches can be resolved as
    // well.
    const std::map<std::string, FtrackVersionRecord> records = ReadVersionRecords(pages);
    std::vector<std::string> contexts;
    for (const std::string& id : distinct) {
        const auto record = records.find(id);
        // An id the site did not return gets no row and no error, so the result may be shorter
        // than the list asked for.
        if (record == records.end()) continue;
        for (const std::string* context :
             {&record->second.parent_id, &record->second.grandparent_id, &record->second.project_id})
            if (IsFtrackId(*context) && std::find(contexts.begin(), contexts.end(), *context) == contexts.end())
                contexts.push_back(*context);
    }
    const std::vector<std::string> keys = CustomAttributeKeys(site_.field_map);
    AttributeValues values;
    // With no usable attribute key the loop is skipped, and the rows are still made, without
    // range, rate or colour space.
    for (std::size_t start = 0; !keys.empty() && start < contexts.size(); start += kVersionBatch) {
        const std::vector<std::string> batch(
            contexts.begin() + static_cast<std::ptrdiff_t>(start),
            contexts.begin() + static_cast<std::ptrdiff_t>(std::min(contexts.size(), start + kVersionBatch)));
        const TrackerResult<std::vector<json>> read =
            QueryAll("select key, value, entity_id from ContextCustomAttributeValue where entity_id in " +
                     InList(batch) + " and key in " + InList(keys));
        if (const TrackerError* error = ErrorOf(read)) return *error;
        values.Read(std::get<std::vector<json>>(read));
    }
    std::vector<TrackerItem> items;
    // Goes by `distinct` rather than by the map, which is sorted by id, to keep the caller's
    // order.
    for (const std::string& id : distinct)
        if (const auto record = records.find(id); record != records.end())
            items.push_back(VersionItem(record->second, values, site_.field_map, site_url_));
    return items;
}
