/*
 * Answers the "tracker-..." automation commands by checking their values and handing the work to
 * the controller. HandleCommand first runs ValuesRefusal, then the connection check, and only then
 * picks the command's branch, so the branches rely on values already checked. Work that takes time
 * is started here and goes on after the answer, which then says "queued". RequestCarriesSecret
 * stands apart, because it needs the raw request with its undeclared keys.
 */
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

// Ids name sites, projects and playlists: no real one is longer than this.
constexpr std::size_t kLongestAutomationId = 256;

// Empty when the id is short enough; otherwise why it is refused.
std::string IdProblem(const char* name, const std::string& id) {
    if (id.size() <= kLongestAutomationId) return {};
    // An id of 300 bytes given as the site reads "site is 300 bytes, more than 256"; the id itself
    // is not repeated.
    return std::string(name) + " is " + std::to_string(id.size()) + " bytes, more than " +
           std::to_string(kLongestAutomationId);
}

// A playlist index: an integer from 0 to 2^31-1, never wrapped into range.
bool IsRowIndex(int64_t index) { return index >= 0 && index <= INT32_MAX; }

// Why a request's values are refused, before any work; empty when they pass.
std::string ValuesRefusal(const std::string& command, const TrackerCommandArgs& args) {
    // Connect needs a site, while disconnect may leave it empty to mean the current connection.
    if (command == "tracker-connect" || command == "tracker-disconnect") {
        if (std::string problem = IdProblem("site", args.site); !problem.empty()) return problem;
        if (command == "tracker-connect" && args.site.empty()) return "missing 'site' (a site id of tracker-sites)";
    } else if (command == "tracker-playlists") {
        if (std::string problem = IdProblem("project_id", args.project_id); !problem.empty()) return problem;
        if (args.project_id.empty()) return "missing 'project_id'";
    } else if (command == "tracker-load-playlist") {
        if (std::string problem = IdProblem("playlist_id", args.playlist_id); !problem.empty()) return problem;
        if (args.playlist_id.empty()) return "missing 'playlist_id'";
        // An empty mode passes and later acts as replace.
        if (!args.mode.empty() && args.mode != "replace" && args.mode != "append") return "'mode' is replace or append";
    } else if (command == "tracker-publish" && args.items) {
        // An empty array passes too; only an index out of range is refused. Cast to 32 bits
        // unchecked, 2147483648 would turn negative.
        if (!std::all_of(args.items->begin(), args.items->end(), IsRowIndex))
            return "'items' is an array of playlist indices";
    } else if (command == "tracker-download-media") {
        if (args.index && !IsRowIndex(*args.index)) return "'index' is a playlist index from 0 to 2147483647";
        // One of the three must be given, because the download branch reads the index without
        // checking again when neither "all" nor "later" is set.
        if (!args.index && !args.all && !args.later)
            return "missing 'index' (a playlist index), or \"all\": true, or \"later\": true";
    }
    return {};
}

// "has_secret" has three answers: true, false, or null for a site with no entry in `known`. A
// caller must not read null as false.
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

bool RequestCarriesSecret(const json& request) {
    // A request that is not an object has no keys to check, so it answers false. Values and nested
    // keys are not looked at.
    if (!request.is_object()) return false;
    for (const auto& item : request.items()) {
        std::string lowered = item.key();
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // In a request a bare "key" names a secret too.
        if (lowered == "key" || IsSecretKeyName(lowered)) return true;
    }
    return false;
}

std::string TrackerController::HandleCommand(const std::string& command, const TrackerCommandArgs& args) {
    json reply = json::object();
    // The reply is captured by reference, yet every refusal below comes before a member is added
    // to it, so a refused command carries no partial results.
    const auto refused = [&](const std::string& reason) { return CommandRefusal(command, reason, reply); };
    if (const std::string refusal = ValuesRefusal(command, args); !refusal.empty()) return refused(refusal);
    // Publishing and a download by index are left out here: Publish and StartDownload report their
    // own refusals through `error`.
    const bool needs_connection = command == "tracker-projects" || command == "tracker-playlists" ||
                                  command == "tracker-load-playlist" ||
                                  (command == "tracker-download-media" && (args.all || args.later));
    if (needs_connection && !Connected()) return refused(kNotConnectedText);
    if (command == "tracker-sites") {
        // The list is built before the refresh starts, so this answer shows only what was known
        // until now. Asking again later can turn a null into true or false.
        reply["sites"] = SiteListJson(sites_, secret_available_);
        if (!secrets_refresh_started_) RefreshSecrets();
    } else if (command == "tracker-connect") {
        const TrackerSiteConfig* site = FindSite(args.site);
        if (site == nullptr) return refused("unknown site '" + args.site + "' (tracker-sites lists them)");
        // The site's address is checked before Connect, so a refusal reaches the caller directly
        // instead of following a "queued" answer.
        if (const std::string problem = PlainHttpProblem(site->base_url); !problem.empty())
            return refused("site '" + args.site + "': " + problem);
        // The typed secret is empty and nothing is to be remembered, since no secret may come
        // through automation. "queued" means that the sign-in was asked for, not that it
        // succeeded.
        Connect(args.site, "", false);
        reply["queued"] = true;
    } else if (command == "tracker-disconnect") {
        // An empty site or the connected one ends the session, with Forget in place of the plain
        // reset when asked and connected. Another known site leaves the session alone: it is
        // forgotten if asked, otherwise the command succeeds without doing anything.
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
        FetchPlaylist(args.playlist_id, args.mode == "append" ? 1 : 0);
        reply["queued"] = true;
    } else if (command == "tracker-publish") {
        int32_t queued = 0;
        std::string error;
        std::optional<std::vector<int32_t>> items;
        // The narrowing to 32 bits changes no value, as ValuesRefusal has checked each index.
        // Without a list, `items` stays without a value, which Publish can tell from an empty
        // list.
        if (args.items) items.emplace(args.items->begin(), args.items->end());
        // The automation channel has nobody to ask: without a name it is refused.
        TrackerPublishOptions options;
        options.publish_status = args.status;
        options.dry_run = args.dry_run;
        if (!Publish(items, options, queued, error)) return refused(error);
        reply["queued"] = true;
        reply["notes"] = queued;
        reply["dry_run"] = args.dry_run;
    } else if (command == "tracker-download-media") {
        // "all" wins when both are set, and either one makes the index ignored. "queued" is a
        // count here, not true as in the other commands, and may be 0.
        if (args.all || args.later) reply["queued"] = AnswerDownloadAll(args.all);
        else {
            std::string error;
            if (!StartDownload(static_cast<int32_t>(*args.index), error)) return refused(error);
            reply["queued"] = true;
        }
    } else if (command == "tracker-cancel") {
        Cancel();
    } else {
        // An unknown command passes the value check untouched and is refused only here, so a new
        // command needs a branch above as well as its checks.
        return refused("unknown tracker command");
    }
    return CommandOk(command, reply);
}
