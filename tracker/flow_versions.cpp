// The versions a playlist or a link names become rows: the order the
// playlist's connections give, else its own, then each version's shot,
// task, status, frame range, rate and media read through the site's field
// map, a frame pattern with its first frame written in.
#include "tracker/flow_connector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "tracker/flow_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"

using namespace flow_connector_parts;

namespace {

using nlohmann::json;

// Accepts a number or a text that is a number throughout: "23.976" is read, while "24 fps" gives
// 0. The rate must lie above 0 and below 1000, and 0 stands for an unknown rate.
double FlowFps(const json& value) {
    if (value.is_number()) {
        const double fps = value.get<double>();
        return std::isfinite(fps) && fps > 0 && fps < 1000 ? fps : 0;
    }
    if (!value.is_string()) return 0;
    const std::string text = value.get<std::string>();
    char* end = nullptr;
    const double fps = std::strtod(text.c_str(), &end);
    // strtod must have consumed the whole text, which is what the comparison of end checks. It
    // also accepts "inf" and "nan", so isfinite is needed for text as well.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(fps) && fps > 0 && fps < 1000 ? fps : 0;
}

}  // namespace

struct FlowConnector::Version {
    std::string id;
    std::string code;
    std::string entity_type;
    std::string entity_id;
    std::string project_id;
    std::string task_id;
};

// Writes the first frame into "#" runs and into "%d" or "%04d" forms. With frame 7,
// "/a/sh.####.exr" and "/a/sh.%04d.exr" both become "/a/sh.0007.exr". A negative frame means it is
// unknown, and the path comes back unchanged.
std::string FillFramePattern(const std::string& path, int32_t first_frame) {
    if (first_frame < 0) return path;
    // Just the file name is scanned, after the last slash of either kind, so a "#" or "%" in a
    // folder name stays as it is.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(name_start);
    // Pads with zeros on the left but does not shorten a longer number to the width: frame 12345
    // in "####" stays 12345.
    const auto padded = [first_frame](std::size_t width) {
        std::string digits = std::to_string(first_frame);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits.substr(0, 127);
    };
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == '#') {
            // A run of "#" is one placeholder and its length is the width, capped at 64. A name
            // with several runs gets the frame in each of them.
            std::size_t run = 0;
            while (i + run < name.size() && name[i + run] == '#') ++run;
            out += padded(std::min<std::size_t>(run, 64));
            i += run;
            replaced = true;
            continue;
        }
        if (name[i] == '%') {
            std::size_t j = i + 1;
            // The zero after "%" is the padding flag and is not counted as a width digit, so
            // "%04d" gives width 4 and "%d" width 0.
            const bool zero = j < name.size() && name[j] == '0';
            if (zero) ++j;
            int width = 0;
            std::size_t digits = 0;
            // The limit on width stops the loop once it has passed 99, so a long string of digits
            // cannot overflow the int.
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])) && width <= 99) {
                width = width * 10 + (name[j] - '0');
                ++j;
                ++digits;
            }
            const bool ends = j < name.size() && name[j] == 'd';
            // A width without the zero flag, as in "%4d", is not treated as a pattern. Such text
            // falls through, and the "%" is copied like any other character.
            if (ends && (zero || digits == 0)) {
                out += padded(static_cast<std::size_t>(width));
                i = j + 1;
                replaced = true;
                continue;
            }
        }
        out += name[i++];
    }
    return replaced ? path.substr(0, name_start) + out : path;
}

// Reads the playlist for its own list of versions, then its connections for the arranged order,
// merges the two and loads the rows. The id is checked first because it becomes part of the
// request path.
TrackerResult<std::vector<TrackerItem>> FlowConnector::GetPlaylistItems(const std::string& playlist_id) {
    if (!IsFlowIdText(playlist_id)) return TrackerError{"bad_request", "Flow: not a playlist id"};
    const TrackerResult<std::string> body = CallWithRetry(
        MakeBearerGetRequest(ReadPath("playlists", playlist_id, {"code", "project", "versions"}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> playlist = OneRecord(std::get<std::string>(body), "the playlist");
    if (const TrackerError* error = ErrorOf(playlist)) return *error;
    std::vector<std::string> ids;
    const json versions = Link(std::get<json>(playlist), "versions");
    // A missing or empty link leaves ids empty. The merge then drops whatever the connections
    // name, so the playlist gives no rows.
    if (versions.is_array())
        for (const json& link : versions)
            if (link.is_object() && !FlowIdOf(link.value("id", json())).empty()) ids.push_back(FlowIdOf(link["id"]));
    // The playlist itself may be readable when its connections are not. That case comes back as an
    // empty list, not as an error, so an error here really ends the call.
    const TrackerResult<std::vector<std::string>> sorted = ConnectionVersionIds(playlist_id);
    if (const TrackerError* error = ErrorOf(sorted)) return *error;
    return ReadVersionItems(OrderFlowPlaylistVersions(ids, std::get<std::vector<std::string>>(sorted)));
}

// The playlist's versions as its connections sort them (the order people
// arranged in the playlist). A site that does not let the script read the
// connections gives none, and the playlist's own order stands.
TrackerResult<std::vector<std::string>> FlowConnector::ConnectionVersionIds(const std::string& playlist_id) {
    const TrackerResult<std::vector<json>> records = SearchAll([&](int32_t page) {
        return SearchRequest("playlist_version_connections",
                             json::array({json::array({"playlist", "is", EntityLink("Playlist", playlist_id)})}),
                             {"version", "sg_sort_order"}, "sg_sort_order,id", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(records)) {
        // Just the "forbidden" kind falls back to the playlist's own order. A network failure or a
        // cancelled call must surface, or the rows would silently appear in the wrong order.
        if (error->kind == "forbidden") return std::vector<std::string>();
        return *error;
    }
    std::vector<std::string> ids;
    for (const json& record : std::get<std::vector<json>>(records)) {
        const json version = Link(record, "version");
        if (!version.is_object()) continue;
        std::string id = FlowIdOf(version.value("id", json()));
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

// Connection ids come first, if the playlist also lists them, then the playlist's remaining ids in
// their own order. Each id is kept once. Playlist 1, 2, 3 with connections 3, 9, 1, 3 gives 3, 1,
// 2: the 9 is not listed and the second 3 is already taken.
std::vector<std::string> OrderFlowPlaylistVersions(const std::vector<std::string>& playlist_ids,
                                                   const std::vector<std::string>& connection_ids) {
    std::vector<std::string> order;
    std::set<std::string> taken;
    const std::set<std::string> listed(playlist_ids.begin(), playlist_ids.end());
    for (const std::string& id : connection_ids)
        if (listed.count(id) && taken.insert(id).second) order.push_back(id);
    for (const std::string& id : playlist_ids)
        if (taken.insert(id).second) order.push_back(id);
    return order;
}

// One bad id refuses the whole link before any request is sent. ReadVersionItems converts the ids
// to numbers without checking them again.
TrackerResult<std::vector<TrackerItem>> FlowConnector::OpenVersionLink(const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        if (!IsFlowIdText(id)) return TrackerError{"bad_request", "Flow: not a version id"};
    return ReadVersionItems(ids);
}

// The rows of the versions, in the order of `ids` (a repeated id gives a
// repeated row); a version the script cannot see is left out.
TrackerResult<std::vector<TrackerItem>> FlowConnector::ReadVersionItems(const std::vector<std::string>& ids) {
    // Works in two passes: the records are fetched in batches and stored by id, then the rows are
    // built by walking ids. The searches ask for no sort order, so the order of the answers must
    // not be relied on.
    std::vector<TrackerItem> items;
    if (ids.empty()) return items;
    // Names from the field map may be empty when the site has switched a field off; FieldsQuery
    // leaves those out of the request.
    const std::vector<std::string> names = {"code",
                                            "entity",
                                            "project",
                                            fields_.task,
                                            fields_.status,
                                            fields_.frames_path,
                                            fields_.movie_path,
                                            fields_.colorspace,
                                            fields_.first_frame,
                                            fields_.last_frame,
                                            fields_.fps,
                                            fields_.uploaded_movie};
    std::map<std::string, json> found;
    // Each search names at most kPageSize ids, which keeps the filter bounded for a long list. An
    // error in any batch discards the rows already read.
    for (std::size_t start = 0; start < ids.size(); start += kPageSize) {
        json batch = json::array();
        for (std::size_t i = start; i < std::min(ids.size(), start + kPageSize); ++i)
            batch.push_back(std::strtoll(ids[i].c_str(), nullptr, 10));
        TrackerResult<std::vector<json>> records = SearchAll([&](int32_t page) {
            return SearchRequest("versions", json::array({json::array({"id", "in", batch})}), names, "", page,
                                 access_token_);
        });
        if (const TrackerError* error = ErrorOf(records)) return *error;
        for (json& record : std::get<std::vector<json>>(records)) {
            std::string id = RecordId(record);
            found[std::move(id)] = std::move(record);  // the id taken first: the assignment moves the record out
        }
    }
    for (const std::string& id : ids) {
        const auto record = found.find(id);
        if (record == found.end()) continue;  // deleted, or not visible to the script
        // Held by reference and not moved out of the map, because a repeated id must find the same
        // record again.
        const json& version = record->second;
        TrackerItem item;
        const json entity = Link(version, "entity");
        if (entity.is_object()) {
            item.shot_id = FlowIdOf(entity.value("id", json()));
            item.shot_name = JsonStringMember(entity, "name");
        }
        const json task = Link(version, fields_.task);
        if (task.is_object()) {
            item.task_id = FlowIdOf(task.value("id", json()));
            item.task = JsonStringMember(task, "name");
        }
        item.version_id = id;
        item.version_name = AttributeText(version, "code");
        item.status = AttributeText(version, fields_.status);
        // -1 marks a frame the site does not give. It is passed on to FillFramePattern below,
        // which then leaves the pattern in the path, so the first frame must be read before the
        // local path is built.
        item.first_frame = FlowInt32(Attribute(version, fields_.first_frame), -1);
        item.last_frame = FlowInt32(Attribute(version, fields_.last_frame), -1);
        item.fps = FlowFps(Attribute(version, fields_.fps));
        item.colorspace = AttributeText(version, fields_.colorspace);
        const std::string frames = AttributeText(version, fields_.frames_path);
        // The frames path wins, and the movie path is used only when there is none. Frame patterns
        // are filled in the frames path alone.
        item.local_path =
            frames.empty() ? AttributeText(version, fields_.movie_path) : FillFramePattern(frames, item.first_frame);
        // The link's own URL decides whether there is media but is not stored. The row gets a
        // reference built from the site's root and the ids. The size may be -1 when the site gives
        // none.
        if (const MovieLink movie = ReadMovieLink(Attribute(version, fields_.uploaded_movie)); movie.usable) {
            item.media_url = site_root_ + UploadedMovieReference(id, movie.attachment_id);
            item.media_size = movie.size;
        }
        items.push_back(std::move(item));
    }
    return items;
}
