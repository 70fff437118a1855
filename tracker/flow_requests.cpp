// The paths and searches the connector asks the site for, and how it reads
// what comes back: ids, attributes, links and record lists, the site's
// root, the version fields a site renames, and numbers that must not wrap.
#include "tracker/flow_connector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/url_helpers.h"
#include "tracker/flow_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"

using namespace flow_connector_parts;

namespace {

using nlohmann::json;

// Joins the names into one comma-separated "fields=" parameter. Empty names are skipped, because
// ReadFlowFieldMap clears a field the site switches off. When no name is left the result is an
// empty string, and the callers test for that to decide whether a "?" or "&" is needed.
std::string FieldsQuery(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += name;
    }
    return joined.empty() ? std::string() : "fields=" + FlowPercentEncode(joined);
}

}  // namespace

namespace flow_connector_parts {

TrackerError FlowCancelled() { return {"cancelled", "Flow: canceled"}; }
TrackerError FlowUnexpected(const std::string& what) { return {"bad_response", "Flow: unexpected answer to " + what}; }
// Parsing runs with exceptions off. A malformed body becomes a discarded value, for which
// is_object() is false, so the shape checks in RecordList and OneRecord turn it into an error.
json ParseFlow(const std::string& body) { return json::parse(body, nullptr, false); }

std::string EntityPath(const std::string& entity) { return std::string(kApi) + "/entity/" + entity; }

std::string ReadPath(const std::string& entity, const std::string& id, const std::vector<std::string>& names) {
    const std::string query = FieldsQuery(names);
    return EntityPath(entity) + "/" + id + (query.empty() ? "" : "?" + query);
}

// The fields and the page travel in the query string, while the filters go in the body as a JSON
// array of conditions, such as ["id", "in", [...]]. An empty sort leaves the order to the site.
HttpRequest SearchRequest(const std::string& entity, const json& filters, const std::vector<std::string>& names,
                          const std::string& sort, int32_t page, const std::string& token) {
    std::string query = FieldsQuery(names);
    if (!sort.empty()) query += (query.empty() ? "" : "&") + std::string("sort=") + FlowPercentEncode(sort);
    // The brackets of page[size] and page[number] are written already encoded. The "&" is left out
    // when neither fields nor sort came before.
    query += (query.empty() ? "" : "&") + std::string("page%5Bsize%5D=") + std::to_string(kPageSize) +
             "&page%5Bnumber%5D=" + std::to_string(page);
    // The GET builder supplies the URL and the token. The method is then changed to POST, because
    // the filters need a body.
    HttpRequest request = MakeBearerGetRequest(EntityPath(entity) + "/_search?" + query, token);
    request.method = "POST";
    request.content_type = "application/vnd+shotgun.api3_array+json";
    request.body = JsonText(json{{"filters", filters}});
    return request;
}

// Brings an id to one text form whether the site sends it as a string or a number: "42" and 42
// both give "42". Negative numbers, fractions, null and text that is not an id give an empty
// string, which callers take as "no id".
std::string FlowIdOf(const json& value) {
    if (value.is_string()) return IsFlowIdText(value.get<std::string>()) ? value.get<std::string>() : std::string();
    // Unsigned values are tested first because is_number_integer() is true for them too, and
    // reading a very large one as int64_t would make it negative.
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer())
        return value.get<int64_t>() >= 0 ? std::to_string(value.get<int64_t>()) : std::string();
    return "";
}

// value() throws on anything but an object, hence the test before it. A missing id reads as null
// and so gives an empty string.
std::string RecordId(const json& record) { return record.is_object() ? FlowIdOf(record.value("id", json())) : ""; }

// Returns a reference into the record, so the record must outlive it and must not be moved from
// while it is in use. A missing attribute, or the empty name of a field switched off, gives a
// shared null, so callers need no separate test for presence.
const json& Attribute(const json& record, const std::string& name) {
    static const json null_value;
    if (name.empty() || !record.is_object()) return null_value;
    const auto attributes = record.find("attributes");
    if (attributes == record.end() || !attributes->is_object()) return null_value;
    const auto found = attributes->find(name);
    return found == attributes->end() ? null_value : *found;
}

// A value of another type, such as a number or null, reads as empty text and is not converted.
std::string AttributeText(const json& record, const std::string& name) {
    const json& value = Attribute(record, name);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Looks under relationships first, then for an attribute that is itself an object with an id. The
// result is a copy, so it may outlive the record. It can be an object, an array for a link to
// many, or null, so callers must check its shape.
json Link(const json& record, const std::string& name) {
    if (name.empty() || !record.is_object()) return nullptr;
    const auto relationships = record.find("relationships");
    if (relationships != record.end() && relationships->is_object()) {
        const auto found = relationships->find(name);
        // A "data" member ends the search even when it is null: the link is then empty, and the
        // attribute of the same name is not consulted.
        if (found != relationships->end() && found->is_object() && found->contains("data")) return (*found)["data"];
    }
    const json& attribute = Attribute(record, name);
    return attribute.is_object() && attribute.contains("id") ? attribute : json(nullptr);
}

// Fails when the answer has no "data" array, but an element without a usable id is dropped and the
// rest kept. An empty array is a valid answer with no records.
TrackerResult<std::vector<json>> RecordList(const std::string& body, const std::string& what) {
    json parsed = ParseFlow(body);
    if (!parsed.is_object() || !parsed.contains("data") || !parsed["data"].is_array()) return FlowUnexpected(what);
    std::vector<json> records;
    for (json& element : parsed["data"])
        if (!RecordId(element).empty()) records.push_back(std::move(element));
    return records;
}

// Unlike RecordList, a record without a usable id fails the whole call. The contains() test must
// come first, since [] on a const object requires the key to exist.
TrackerResult<json> OneRecord(const std::string& body, const std::string& what) {
    const json parsed = ParseFlow(body);
    if (!parsed.is_object() || !parsed.contains("data") || RecordId(parsed["data"]).empty())
        return FlowUnexpected(what);
    return parsed["data"];
}

// The id goes out as a number. It should have passed IsFlowIdText: text without leading digits
// would become 0.
json EntityLink(const std::string& type, const std::string& id) {
    return json{{"id", std::strtoll(id.c_str(), nullptr, 10)}, {"type", type}};
}

// A result of -1 means the size is unknown: the value was missing, negative, fractional, not a
// number or too large. An unsigned value above INT64_MAX is refused before the cast, which would
// otherwise turn it negative.
int64_t NonNegativeSize(const json& value) {
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= INT64_MAX ? static_cast<int64_t>(value.get<uint64_t>()) : -1;
    if (value.is_number_integer()) return value.get<int64_t>() >= 0 ? value.get<int64_t>() : -1;
    return -1;
}

MovieLink ReadMovieLink(const json& value) {
    MovieLink link;
    if (!value.is_object()) return link;
    const std::string type = JsonStringMember(value, "link_type");
    link.url = JsonStringMember(value, "url");
    // A link with no type counts as an upload; one of another type is not usable. rfind(x, 0) == 0
    // tests for a prefix, so the URL must be http, https or a path starting with "/".
    link.usable =
        (type.empty() || type == "upload") &&
        (link.url.rfind("https://", 0) == 0 || link.url.rfind("http://", 0) == 0 || link.url.rfind('/', 0) == 0);
    link.name = JsonStringMember(value, "name");
    link.content_type = JsonStringMember(value, "content_type");
    link.attachment_id = FlowIdOf(value.value("id", json()));
    link.size = NonNegativeSize(value.value("file_size", json()));
    // "size" is read only when "file_size" gave no valid number. A file_size of 0 is valid and
    // stays.
    if (link.size < 0) link.size = NonNegativeSize(value.value("size", json()));
    return link;
}

// Gives a path relative to the site, and the caller puts the site's root in front. Version 12 with
// attachment 34 ends in "/versions/12/uploaded_movie/34"; without a valid attachment id the last
// part is left out.
std::string UploadedMovieReference(const std::string& version_id, const std::string& attachment_id) {
    return std::string(kApi) + "/entity/versions/" + version_id + "/uploaded_movie" +
           (IsFlowIdText(attachment_id) ? "/" + attachment_id : std::string());
}

AbsoluteUrl SplitAbsoluteUrl(const std::string& text, bool allow_http) {
    AbsoluteUrl split;
    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string::npos) return split;
    // The search starts after "://" so that the scheme's own slashes are not taken for the path.
    // With no path, query or fragment the result is npos, and substr then takes the whole text as
    // the host part.
    const std::size_t target_start = text.find_first_of("/?#", scheme_end + 3);
    split.url = ParseHttpUrl(text.substr(0, target_start));
    if (!split.url.ok || (split.url.scheme != "https" && !(allow_http && split.url.scheme == "http"))) return split;
    split.target = target_start == std::string::npos ? "/" : text.substr(target_start);
    split.target = split.target.substr(0, split.target.find('#'));
    if (split.target.empty() || split.target.front() != '/') split.target.insert(0, "/");
    split.ok = true;
    return split;
}

}  // namespace flow_connector_parts

// At most 18 digits, so the number fits an int64_t, whose largest value has 19. That is what lets
// strtoll convert an id without overflow.
bool IsFlowIdText(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The c < 128 test comes before isalnum, whose answer for higher bytes depends on the locale.
bool IsFlowFieldName(const std::string& text) {
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c < 128 && (std::isalnum(c) || c == '_');
    });
}

std::string FlowPercentEncode(const std::string& text) { return PercentEncodeUnreserved(text); }

std::string FlowSiteRoot(std::string url) {
    const auto trim = [&url] {
        while (!url.empty() && url.back() == '/') url.pop_back();
    };
    trim();
    for (const std::string suffix : {"/api/v1.1", "/api/v1", "/api"})
        if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
            url.resize(url.size() - suffix.size());
            break;
        }
    trim();
    return url;
}

// Starts from the defaults of FlowFieldMap and changes just the entries the site's map names. A
// missing key or an unacceptable name keeps the default, and keys not in the table are ignored.
FlowFieldMap ReadFlowFieldMap(const std::map<std::string, std::string>& field_map) {
    FlowFieldMap fields;
    const std::pair<const char*, std::string*> entries[] = {{"frames_path", &fields.frames_path},
                                                            {"movie_path", &fields.movie_path},
                                                            {"first_frame", &fields.first_frame},
                                                            {"last_frame", &fields.last_frame},
                                                            {"fps", &fields.fps},
                                                            {"status", &fields.status},
                                                            {"task", &fields.task},
                                                            {"colorspace", &fields.colorspace},
                                                            {"uploaded_movie", &fields.uploaded_movie}};
    for (const auto& [key, field] : entries) {
        const auto found = field_map.find(key);
        if (found == field_map.end()) continue;
        const std::string& value = found->second;
        if (value.empty()) {
            // An empty value switches the field off: FieldsQuery then does not ask for it and
            // Attribute reads it as null. The status field cannot be switched off this way and
            // keeps its default.
            if (std::string(key) != "status") field->clear();
            continue;
        }
        // Dots are allowed here, unlike in IsFlowFieldName, and the limit is 128 characters.
        const bool name_like = value.size() <= 128 && std::all_of(value.begin(), value.end(), [](unsigned char c) {
                                   return c < 128 && (std::isalnum(c) || c == '_' || c == '.');
                               });
        if (name_like) *field = value;
    }
    return fields;
}

// Goes through double, which holds each int32_t exactly, so the range test is precise for whole
// numbers of that size. Fractions are cut toward zero: 1001.9 gives 1001. Text, null and values
// out of range give the fallback.
int32_t FlowInt32(const json& value, int32_t fallback) {
    double number = 0;
    if (value.is_number_unsigned()) number = static_cast<double>(value.get<uint64_t>());
    else if (value.is_number_integer())
        number = static_cast<double>(value.get<int64_t>());
    else if (value.is_number_float())
        number = std::trunc(value.get<double>());
    else
        return fallback;
    // The range is tested before the cast, because casting a double that does not fit an int32_t
    // is undefined behaviour.
    return std::isfinite(number) && number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number)
                                                                               : fallback;
}
