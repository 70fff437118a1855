#include "tracker/tracker_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_site_file.h"

namespace {

using nlohmann::json;

std::string TextMember(const json& request, const char* key) { return JsonStringMember(request, key); }

bool TrueMember(const json& request, const char* key) {
    return request.is_object() && request.contains(key) && request[key].is_boolean() && request[key].get<bool>();
}

bool CarriesSecret(const json& request) {
    if (!request.is_object()) return false;
    for (const auto& [name, value] : request.items()) {
        std::string lowered = name;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lowered == "key" || IsSecretKeyName(lowered)) return true;
    }
    return false;
}

// Ids name sites, projects and playlists: no real one is longer than this.
constexpr std::size_t kLongestAutomationId = 256;

// The text member, or empty with `error` set when it is longer than an id can be.
std::string IdMember(const json& request, const char* key, std::string& error) {
    std::string text = TextMember(request, key);
    if (text.size() <= kLongestAutomationId) return text;
    if (error.empty())
        error = std::string(key) + " is " + std::to_string(text.size()) + " bytes, more than " +
                std::to_string(kLongestAutomationId);
    return {};
}

// A playlist index: an integer from 0 to 2^31-1, never wrapped into range.
std::optional<int32_t> IndexValue(const json& value) {
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(number);
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= 0 && number <= INT32_MAX) return static_cast<int32_t>(number);
    }
    return std::nullopt;
}

json SiteListJson(const std::vector<TrackerSiteConfig>& sites, const std::map<std::string, bool>& known) {
    json list = json::array();
    for (const TrackerSiteConfig& site : sites) {
        const auto found = known.find(site.id);
        list.push_back({{"id", site.id},
                        {"kind", site.kind},
                        {"base_url", site.base_url},
                        {"user", site.user},
                        {"has_secret", found == known.end() ? json() : json(found->second)}});
    }
    return list;
}

}  // namespace

TrackerCommandArgs ParseTrackerCommand(const std::string& cmd, const json& request) {
    TrackerCommandArgs args;
    args.cmd = cmd;
    if (CarriesSecret(request)) {
        args.error = kNoSecretThroughAutomation;
        return args;
    }
    if (cmd == "tracker-connect" || cmd == "tracker-disconnect") {
        args.site = IdMember(request, "site", args.error);
        args.forget = TrueMember(request, "forget");
        if (cmd == "tracker-connect" && args.site.empty() && args.error.empty())
            args.error = "missing 'site' (a site id of tracker-sites)";
    } else if (cmd == "tracker-playlists") {
        args.project_id = IdMember(request, "project_id", args.error);
        if (args.project_id.empty() && args.error.empty()) args.error = "missing 'project_id'";
    } else if (cmd == "tracker-load-playlist") {
        args.playlist_id = IdMember(request, "playlist_id", args.error);
        const std::string mode = TextMember(request, "mode");
        if (!args.error.empty()) return args;
        if (args.playlist_id.empty()) args.error = "missing 'playlist_id'";
        else if (!mode.empty() && mode != "replace" && mode != "append")
            args.error = "'mode' is replace or append";
        args.append = mode == "append";
    } else if (cmd == "tracker-publish") {
        if (request.is_object() && request.contains("items")) {
            const json& items = request["items"];
            if (!items.is_array()) args.error = "'items' is an array of playlist indices";
            else {
                args.has_items = true;
                for (const json& item : items) {
                    const std::optional<int32_t> index = IndexValue(item);
                    if (!index) {
                        args.error = "'items' is an array of playlist indices";
                        break;
                    }
                    args.items.push_back(*index);
                }
            }
        }
        args.status = TrueMember(request, "status");
        args.dry_run = TrueMember(request, "dry_run");
    } else if (cmd == "tracker-download-media") {
        args.all = TrueMember(request, "all");
        args.later = TrueMember(request, "later");
        const bool has_index = request.is_object() && request.contains("index");
        const std::optional<int32_t> index = has_index ? IndexValue(request["index"]) : std::nullopt;
        if (index) args.index = *index;
        else if (has_index && request["index"].is_number())
            args.error = "'index' is a playlist index from 0 to 2147483647";
        else if (!args.all && !args.later)
            args.error = "missing 'index' (a playlist index), or \"all\": true, or \"later\": true";
    }
    return args;
}

std::string TrackerController::HandleCommand(const std::string& command, const json& request) {
    const TrackerCommandArgs args = ParseTrackerCommand(command, request);
    json reply = json::object();
    const auto refused = [&](const std::string& reason) { return CommandRefusal(command, reason, reply); };
    if (!args.error.empty()) return refused(args.error);
    const bool needs_connection = command == "tracker-projects" || command == "tracker-playlists" ||
                                  command == "tracker-load-playlist" ||
                                  (command == "tracker-download-media" && (args.all || args.later));
    if (needs_connection && !Connected()) return refused(kNotConnectedText);
    if (command == "tracker-sites") {
        reply["sites"] = SiteListJson(sites_, secret_available_);
        if (!secrets_refresh_started_) RefreshSecrets();
    } else if (command == "tracker-connect") {
        const TrackerSiteConfig* site = FindSite(args.site);
        if (site == nullptr) return refused("unknown site '" + args.site + "' (tracker-sites lists them)");
        if (const std::string problem = PlainHttpProblem(site->base_url); !problem.empty())
            return refused("site '" + args.site + "': " + problem);
        Connect(args.site, "", false);
        reply["queued"] = true;
    } else if (command == "tracker-disconnect") {
        if (args.site.empty() || (Connected() && args.site == site_.id)) {
            if (args.forget && Connected()) Forget(site_.id);
            else
                ResetSession();
        } else if (FindSite(args.site) == nullptr) {
            return refused("unknown site '" + args.site + "'");
        } else if (args.forget) {
            Forget(args.site);
        }
    } else if (command == "tracker-projects") {
        ListProjects();
        reply["queued"] = true;
    } else if (command == "tracker-playlists") {
        ListPlaylists(args.project_id);
        reply["queued"] = true;
    } else if (command == "tracker-load-playlist") {
        FetchPlaylist(args.playlist_id, args.append ? 1 : 0);
        reply["queued"] = true;
    } else if (command == "tracker-publish") {
        int32_t queued = 0;
        std::string error;
        const std::optional<std::vector<int32_t>> items =
            args.has_items ? std::optional<std::vector<int32_t>>(args.items) : std::nullopt;
        // The automation channel has nobody to ask: without a name it is refused.
        TrackerPublishOptions options;
        options.publish_status = args.status;
        options.dry_run = args.dry_run;
        if (!Publish(items, options, queued, error)) return refused(error);
        reply["queued"] = true;
        reply["notes"] = queued;
        reply["dry_run"] = args.dry_run;
    } else if (command == "tracker-download-media") {
        if (args.all || args.later) reply["queued"] = AnswerDownloadAll(args.all);
        else {
            std::string error;
            if (!StartDownload(args.index, error)) return refused(error);
            reply["queued"] = true;
        }
    } else if (command == "tracker-cancel") {
        Cancel();
    } else {
        return refused("unknown tracker command");
    }
    return CommandOk(command, reply);
}
