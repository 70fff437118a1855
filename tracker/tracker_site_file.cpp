/*
 * Reads and writes the list of tracker sites as JSON, and supplies the words and checks that go
 * with a site's settings. Reading turns each element into a TrackerSiteConfig through SiteOf and
 * collects in one list the names of what it refused, which becomes the notice. Writing goes from
 * JsonOf through TrackerSitesText to WriteFileViaPart, and its output has a form the reader
 * accepts. The functions keep no state between calls.
 */
#include "tracker/tracker_site_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "platform/files.h"
#include "tracker/request_helpers.h"
#include "foundation/json_text.h"

namespace {

std::string StringAt(const nlohmann::json& object, const char* key) { return JsonStringMember(object, key); }

// The string members of the map under `key`; a secret-looking member is left
// out and named as key.member.
std::map<std::string, std::string> StringMap(const nlohmann::json& object, const char* key,
                                             std::vector<std::string>& left_out) {
    std::map<std::string, std::string> out;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) return out;
    for (const auto& [name, value] : found->items()) {
        // Tested before the value's type, so a secret-looking name is reported whatever it holds.
        // Only the name is passed on; the value is not copied.
        if (IsSecretKeyName(name)) {
            left_out.push_back(std::string(key) + "." + name);
            continue;
        }
        // Members that are not strings are skipped without a report.
        if (value.is_string()) out[name] = value.get<std::string>();
    }
    return out;
}

std::vector<PathRule> PathRules(const nlohmann::json& object) {
    std::vector<PathRule> rules;
    const auto found = object.find("path_map");
    if (found == object.end() || !found->is_array()) return rules;
    for (const auto& element : *found) {
        // A rule needs a string "from"; elements without one are skipped without a report.
        if (!element.is_object() || !element.contains("from") || !element["from"].is_string()) continue;
        PathRule rule;
        rule.from = element["from"].get<std::string>();
        const auto to = element.find("to");
        // A rule without a "to" object is still kept, with its three targets empty.
        if (to != element.end() && to->is_object()) {
            rule.to_windows = StringAt(*to, "windows");
            rule.to_linux = StringAt(*to, "linux");
            rule.to_macos = StringAt(*to, "macos");
        }
        rules.push_back(rule);
    }
    return rules;
}

// Copies only the members named here, so anything else in the object is missing when the sites are
// next written. Secret-looking names are added to `left_out`, which the caller shares among all
// sites.
TrackerSiteConfig SiteOf(const nlohmann::json& object, std::vector<std::string>& left_out) {
    TrackerSiteConfig site;
    for (const auto& [name, value] : object.items())
        if (IsSecretKeyName(name)) left_out.push_back(name);
    site.id = StringAt(object, "id");
    site.kind = StringAt(object, "kind");
    // The loop below removes every trailing slash, not just one; an address made of slashes alone
    // ends up empty.
    site.base_url = StringAt(object, "base_url");
    while (!site.base_url.empty() && site.base_url.back() == '/') site.base_url.pop_back();
    site.user = StringAt(object, "user");
    site.proxy = StringAt(object, "proxy");
    site.ca_cert_file = StringAt(object, "ca_cert_file");
    site.path_map = PathRules(object);
    site.status_map = StringMap(object, "status_map", left_out);
    site.field_map = StringMap(object, "field_map", left_out);
    return site;
}

nlohmann::json JsonOf(const TrackerSiteConfig& site) {
    nlohmann::json object = {{"base_url", site.base_url},
                             {"id", site.id},
                             {"kind", site.kind},
                             {"user", site.user},
                             {"status_map", site.status_map},
                             {"field_map", site.field_map}};
    // These two are written only when set, while the members above are written even when empty.
    if (!site.ca_cert_file.empty()) object["ca_cert_file"] = site.ca_cert_file;
    if (!site.proxy.empty()) object["proxy"] = site.proxy;
    // Made an array explicitly: a default json value is null, and a site without rules would then
    // be written as null instead of [].
    nlohmann::json rules = nlohmann::json::array();
    for (const PathRule& rule : site.path_map) {
        // Only targets with a text are written; a rule with none gets an empty object.
        nlohmann::json to = nlohmann::json::object();
        if (!rule.to_linux.empty()) to["linux"] = rule.to_linux;
        if (!rule.to_macos.empty()) to["macos"] = rule.to_macos;
        if (!rule.to_windows.empty()) to["windows"] = rule.to_windows;
        // The nested braces make an object, not an array, because each inner pair starts with a
        // string.
        rules.push_back({{"from", rule.from}, {"to", to}});
    }
    object["path_map"] = rules;
    return object;
}

}  // namespace

// The same three words appear in TrackerKinds, in the labels and field keys below, and in
// MakeTrackerConnector; a new kind has to be added in each of them.
bool IsTrackerKind(const std::string& kind) { return kind == "kitsu" || kind == "ftrack" || kind == "flow"; }

std::vector<std::string> TrackerKinds() { return {"kitsu", "ftrack", "flow"}; }

std::string TrackerUserLabel(const std::string& kind) {
    return kind == "ftrack" ? "API user" : kind == "flow" ? "Script name" : "E-mail";
}

std::string TrackerSecretLabel(const std::string& kind) {
    return kind == "ftrack" ? "API key" : kind == "flow" ? "Script key" : "Password";
}

// The second text is for display and is not always a usable field name: "sg_task" is one, "a key
// of the shot's data" is a hint. A vector keeps the order, which a map would sort. An unknown kind
// has no keys.
std::vector<std::pair<std::string, std::string>> TrackerFieldMapKeys(const std::string& kind) {
    if (kind == "kitsu")
        return {{"media_path", "a key of the shot's data"}, {"colorspace", "a key of the shot's data"}};
    if (kind == "ftrack")
        return {{"component", "main"},   {"location", "any but ftrack's own"},
                {"location_prefix", ""}, {"first_frame", "fstart"},
                {"last_frame", "fend"},  {"fps", "fps"},
                {"colorspace", ""}};
    if (kind == "flow")
        return {{"frames_path", "sg_path_to_frames"},
                {"movie_path", "sg_path_to_movie"},
                {"first_frame", "sg_first_frame"},
                {"last_frame", "sg_last_frame"},
                {"fps", "sg_uploaded_movie_frame_rate"},
                {"status", "sg_status_list"},
                {"task", "sg_task"},
                {"colorspace", ""},
                {"uploaded_movie", "sg_uploaded_movie"}};
    return {};
}

// "first_frame" becomes "First frame". The two fixed cases come first because the general rule
// would give "Fps" and "Colorspace". Only an ASCII first letter is raised, so the locale plays no
// part.
std::string TrackerFieldLabel(const std::string& key) {
    if (key == "fps") return "Frame rate";
    if (key == "colorspace") return "Color space";
    std::string label = key;
    for (char& c : label)
        if (c == '_') c = ' ';
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
    return label;
}

TrackerSitesRead ReadTrackerSites(const std::string& path) {
    TrackerSitesRead read;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, such as one not written yet, means no sites and no notice.
    if (!in) return read;
    // The third argument turns exceptions off; bad JSON comes back as a discarded value, tested
    // next.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded()) {
        read.notice = "trackers.json is not valid JSON: no site read";
        return read;
    }
    // The sites may stand in a bare array or under "sites" in an object. `list` points into
    // `root`, so `root` must outlive the loop.
    const nlohmann::json* list = &root;
    if (root.is_object()) {
        const auto found = root.find("sites");
        if (found == root.end() || !found->is_array()) return read;
        list = &*found;
    } else if (!root.is_array()) {
        return read;
    }
    std::vector<std::string> left_out;
    for (const auto& element : *list) {
        // An element that is not an object becomes an empty config, which the test below refuses
        // and reports like a site without an id.
        TrackerSiteConfig site = element.is_object() ? SiteOf(element, left_out) : TrackerSiteConfig{};
        if (site.id.empty() || !IsTrackerKind(site.kind)) {
            left_out.push_back("site '" + site.id + "' (kind '" + site.kind + "')");
            continue;
        }
        // Ids are not compared, so two entries with the same id both come through.
        read.sites.push_back(std::move(site));
    }
    if (!left_out.empty()) {
        std::string joined;
        // One refused site gives "left out site 'a' (kind 'x')"; further entries follow after a
        // comma.
        for (const std::string& text : left_out) joined += (joined.empty() ? "" : ", ") + text;
        read.notice = "trackers.json: left out " + joined + " (a secret is never read from this file)";
    }
    return read;
}

// Keys come out sorted because nlohmann's default object is an ordered map, so the order in which
// JsonOf adds members does not show in the file.
std::string TrackerSitesText(const std::vector<TrackerSiteConfig>& sites) {
    nlohmann::json list = nlohmann::json::array();
    for (const TrackerSiteConfig& site : sites) list.push_back(JsonOf(site));
    return JsonText(nlohmann::json{{"sites", list}}, 2) + "\n";
}

bool WriteFileViaPart(const std::string& path, const std::string& bytes, std::string& error) {
    // Flushed to disk and renamed once over the old file: a crash or a full
    // disk leaves either the old file or the whole new one.
    const FileReplaceResult result = ReplaceFileDurably(path, bytes, FileAccess::OwnerOnly, ".part");
    if (result.Succeeded()) return true;
    // Tells a failed rename from a failed write; both messages name the temporary file. `error` is
    // left as it was on success.
    error = (result.failure == FileReplaceFailure::ReplaceTarget ? "cannot rename " : "cannot write ") +
            result.temporary_path + ": " + result.error;
    return false;
}

bool WriteTrackerSites(const std::string& path, const std::vector<TrackerSiteConfig>& sites, std::string& error) {
    return WriteFileViaPart(path, TrackerSitesText(sites), error);
}

std::string PlainHttpProblem(const std::string& base_url) {
    const HttpUrl url = ParseHttpUrl(base_url);
    // An address that does not parse also gives an empty answer, so empty means only that plain
    // http is no obstacle, not that the address is valid.
    if (!url.ok || url.scheme != "http" || IsLoopbackHost(url.host)) return {};
    return "http:// would send the password or key in clear: use https:// (http:// is accepted for this machine only: "
           "localhost, 127.0.0.1, ::1)";
}
