/*
 * Takes tracker commands as JSON and passes them to the tracker controller after two checks: no
 * member may be named like a secret, and the command has to be one of a fixed list.
 * HandleTrackerCommand holds that path, and the table at the end leads each command into it
 * through a small adapter. The names stand both in the fixed list and in the table, and a command
 * works through the table only when it is in both.
 */
#include "app/automation/review/tracker_export_commands.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "foundation/profile_folder.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"

namespace {

// A command in the table but not here would be answered with "unknown tracker command". The size
// is part of the type: a tenth name does not compile until it is raised, and a size too large
// would leave empty names at the end that match an empty command.
constexpr std::array<std::string_view, 9> kTrackerCommands = {
    "tracker-sites",         "tracker-connect", "tracker-disconnect",     "tracker-projects", "tracker-playlists",
    "tracker-load-playlist", "tracker-publish", "tracker-download-media", "tracker-cancel"};

// Entries have to be in lower case, because the request's names are lowered before they are
// compared and a capital here would never match. A word added here is refused in every tracker
// command, so it must not be the name of a member that a command takes, such as "site".
constexpr std::array<std::string_view, 15> kSecretKeys = {"key",
                                                          "apikey",
                                                          "api_key",
                                                          "api-key",
                                                          "password",
                                                          "token",
                                                          "access_token",
                                                          "refresh_token",
                                                          "client_secret",
                                                          "secret",
                                                          "ftrack-api-key",
                                                          "signature",
                                                          "x-amz-signature",
                                                          "x-amz-credential",
                                                          "x-amz-security-token"};

// Gives a lower-case copy for comparing, so that "API_Key" and "api_key" are the same name; the
// text passed in is not changed.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

// Compares the names of the request's members, never their values. A name has to match as a whole:
// "Token" is caught through its lower-case form, while "playlist_id" or "project_id" pass.
bool RequestCarriesSecret(const nlohmann::json& request) {
    // items() on an array would give positions as keys, so anything but an object is answered
    // before the loop.
    if (!request.is_object()) return false;
    for (const auto& item : request.items()) {
        // The key is copied for the comparison, so the request goes on to the controller with its
        // names as they were sent.
        const std::string key = Lowered(item.key());
        if (std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end()) return true;
    }
    return false;
}

// The order matters: a request that carries a secret is turned away before its command is looked
// up, and neither refusal sets up the tracker. Both refusals name the command they were given.
std::string HandleTrackerCommand(std::string_view command, const nlohmann::json& request) {
    // The text is a constant, so the answer does not repeat the member or its value.
    if (RequestCarriesSecret(request)) return CommandRefusal(command, kNoSecretThroughIpc);
    // The names are string_views and compare by content, exactly and with regard to case:
    // "Tracker-Sites" is unknown.
    if (std::find(kTrackerCommands.begin(), kTrackerCommands.end(), command) == kTrackerCommands.end())
        return CommandRefusal(command, "unknown tracker command");
    // Runs for every accepted command, ahead of the first use of Tracker() on this path, so no
    // command depends on another having come before it.
    SetupTracker(ProfileFolder());
    // The controller's answer is returned as it is. A string is made from the view because the
    // view does not own its text.
    return Tracker().HandleCommand(std::string(command), request);
}

namespace {

// Fits HandleTrackerCommand to the handler's signature; the loop's state and the player's services
// are not used. It passes the request as JSON because the secret check goes by the names of the
// members.
std::string TrackerCommand(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    return HandleTrackerCommand(request.Command(), request.Json());
}

}  // namespace

// Every row has the same handler, so the rows differ in what they declare: members, answer fields,
// help texts and flags. Three are wrapped in Changing with a sentence on what they change, and for
// "tracker-disconnect" the member "forget" is named with it. "index" is not marked required, since
// "all" or "later" can stand in for it. A new row also needs its name in kTrackerCommands.
std::vector<CommandEntry> TrackerExportCommands() {
    return {
        {"tracker-sites",
         TrackerCommand,
         {},
         {"sites"},
         {"The tracker sites set up: each with its id, kind, address, user and whether its secret is stored (null "
          "while not yet known). Like every tracker command, a request with a member named like a secret (\"key\", "
          "\"password\", \"token\" and others) is refused: secrets come from the credential store or "
          "DOVRANE_TRACKER_<ID>_SECRET.",
          R"j({"cmd":"tracker-sites"})j",
          R"j({"cmd":"tracker-sites","sites":[{"base_url":"https://tracker.example","has_secret":true,"id":"studio","kind":"kitsu","user":"dana"}],"status":"ok"})j"},
         kReachesNetwork},
        {"tracker-connect",
         TrackerCommand,
         {TextMember("site")
              .RefusedAs("missing 'site' (a site id of tracker-sites)")
              .Doc("text of at most 256 bytes, required", "a site id that \"tracker-sites\" lists")},
         {"queued"},
         {"Connects to a tracker site in the background; a \"tracker-connected\" event tells how it went. Answers "
          "\"unknown site '...' (tracker-sites lists them)\" for a site not set up.",
          R"j({"cmd":"tracker-connect","site":"studio"})j",
          R"j({"cmd":"tracker-connect","queued":true,"status":"ok"})j"},
         kReachesNetwork},
        Changing({"tracker-disconnect",
                  TrackerCommand,
                  {TextMember("site").Doc("text of at most 256 bytes; default the connected site", "the site"),
                   FlagMember("forget").Doc("true or false; default false", "forgets the stored secret")},
                  {},
                  {"Ends the tracker connection; with \"forget\" the site's stored secret is forgotten too.",
                   R"j({"cmd":"tracker-disconnect"})j", R"j({"cmd":"tracker-disconnect","status":"ok"})j"}},
                 "forgets the site's stored secret", {"forget"}),
        {"tracker-projects",
         TrackerCommand,
         {},
         {"queued"},
         {"Asks the connected site for its projects; they arrive in a \"tracker-projects\" event. Answers "
          "\"not_connected: connect first (tracker-connect)\" when no site is connected.",
          R"j({"cmd":"tracker-projects"})j", R"j({"cmd":"tracker-projects","queued":true,"status":"ok"})j"},
         kReachesNetwork},
        {"tracker-playlists",
         TrackerCommand,
         {TextMember("project_id")
              .RefusedAs("missing 'project_id'")
              .Doc("text of at most 256 bytes, required", "a project id of the \"tracker-projects\" event")},
         {"queued"},
         {"Asks the connected site for a project's playlists; they arrive in a \"tracker-playlists\" event.",
          R"j({"cmd":"tracker-playlists","project_id":"122"})j",
          R"j({"cmd":"tracker-playlists","queued":true,"status":"ok"})j"},
         kReachesNetwork},
        {"tracker-load-playlist",
         TrackerCommand,
         {TextMember("playlist_id")
              .RefusedAs("missing 'playlist_id'")
              .Doc("text of at most 256 bytes, required", "a playlist id of the \"tracker-playlists\" event"),
          TextMember("mode").Doc("\"replace\" or \"append\"; default replace", "replaces the rows or adds to them")},
         {"queued"},
         {"Loads a tracker playlist into the player in the background; a \"tracker-loaded\" event follows.",
          R"j({"cmd":"tracker-load-playlist","playlist_id":"871","mode":"append"})j",
          R"j({"cmd":"tracker-load-playlist","queued":true,"status":"ok"})j"},
         kReachesNetwork},
        Changing(
            {"tracker-publish",
             TrackerCommand,
             {ArrayMember("items", WholeMember("item", 0, 2147483647))
                  .RefusedAs("'items' is an array of playlist indices")
                  .Doc("array of row numbers, 0 to 2147483647; default every row", "the rows to publish"),
              FlagMember("status").Doc("true or false; default false", "publishes the rows' review status too"),
              FlagMember("dry_run").Doc("true or false; default false", "prepares the requests without sending them")},
             {"dry_run", "notes", "queued"},
             {"Publishes the rows' notes to the tracker in the background; \"notes\" counts those queued and a "
              "\"tracker-publish-done\" event ends it. A publication that cannot start answers why (\"not_connected: "
              "connect first (tracker-connect)\", \"a publication is running\", \"a publication waits for the "
              "reviewer's name (File > Tracker...)\", a row that is not in the playlist).",
              R"j({"cmd":"tracker-publish","items":[0,2]})j",
              R"j({"cmd":"tracker-publish","dry_run":false,"notes":2,"queued":true,"status":"ok"})j"},
             kReachesNetwork},
            "publishes notes to the production tracker"),
        Changing(
            {"tracker-download-media",
             TrackerCommand,
             {NumberMember("index")
                  .RefusedAs("missing 'index' (a playlist index), or \"all\": true, or \"later\": true")
                  .Doc("number: a row index, 0 to 2147483647", "the row; required unless \"all\" or \"later\" is true"),
              FlagMember("all").Doc("true or false; default false",
                                    "accepts the offer to fetch every row's missing preview; \"queued\" counts "
                                    "those queued"),
              FlagMember("later").Doc("true or false; default false", "declines that offer; \"queued\" is 0")},
             {"queued"},
             {"Downloads a row's media from the tracker; a \"tracker-download-done\" event follows. With \"all\" or "
              "\"later\" it needs a connected site.",
              R"j({"cmd":"tracker-download-media","index":1})j",
              R"j({"cmd":"tracker-download-media","queued":true,"status":"ok"})j"},
             kReachesNetwork},
            "downloads a tracker's preview to disk"),
        {"tracker-cancel",
         TrackerCommand,
         {},
         {},
         {"Cancels the tracker requests in progress.", R"j({"cmd":"tracker-cancel"})j",
          R"j({"cmd":"tracker-cancel","status":"ok"})j"},
         kReachesNetwork},
    };
}
