/*
 * Lists the tracker commands for automation and passes them all through one handler to the tracker
 * controller. A request is first screened for members named like secrets; its checked members are
 * then copied into a TrackerCommandArgs, and the controller picks the work by the command's name.
 * Row indices are held within a narrow span on the way, so that a huge number cannot turn into a
 * valid row.
 */
#include "app/automation/review/tracker_automation_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "foundation/profile_folder.h"
#include "tracker/tracker_commands.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"

namespace {

// A row index as given, held to one past the rows' range either way so that
// the tracker refuses it rather than read a wrapped row.
constexpr int64_t kPastLastRow = int64_t{INT32_MAX} + 1;

// Brings an index of any size into -1 to 2147483648, keeping valid rows as they are and leaving
// one bad value on each side: -7 becomes -1, and 4294967296 becomes 2147483648. Cut to 32 bits
// instead, the latter would have been row 0. The value has to be a number, since get throws on
// other kinds.
int64_t HeldIndex(const nlohmann::json& value) {
    // Unsigned values are compared as unsigned first, because one above the range of int64_t would
    // turn negative if it were read as signed.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() > uint64_t{kPastLastRow} ? kPastLastRow : value.get<int64_t>();
    // Negative numbers come this way, and all of them end as -1.
    return std::clamp<int64_t>(value.get<int64_t>(), -1, kPastLastRow);
}

// Empty lets the request go on. The refusal is a fixed text and repeats nothing of the request, so
// a secret sent by mistake does not come back in the answer.
std::string SecretRefusal(const nlohmann::json& request) {
    return RequestCarriesSecret(request) ? kNoSecretThroughAutomation : "";
}

// The handler of every entry in the table. SetupTracker runs before each command and not once at
// start, so the controller is set up whichever command comes first.
std::string TrackerCommand(IpcRequest& request, const CommandContext&) {
    SetupTracker(ProfileFolder());
    return Tracker().HandleCommand(request.Command(), TrackerArgsOf(request.Args()));
}

// The refusal of an index that is not an integer: a number is out of range,
// anything else is no index.
std::string IndexRefusal(const nlohmann::json& request) {
    // at() throws when the member is absent, so this may be asked only about an "index" that was
    // given. 1.5 is a number and gets the range text; "2" is a text and gets the other one.
    if (request.at("index").is_number()) return "'index' is a playlist index from 0 to 2147483647";
    return "missing 'index' (a playlist index), or \"all\": true, or \"later\": true";
}

}  // namespace

// Absent texts become empty and absent flags false, so the tracker cannot tell "forget": false
// from no "forget" at all. `items` and `index` are filled only when given, which keeps "no rows
// named" apart from a real value.
TrackerCommandArgs TrackerArgsOf(const CommandArgs& args) {
    TrackerCommandArgs tracker;
    tracker.site = args.Text("site").value_or("");
    tracker.forget = args.Flag("forget").value_or(false);
    tracker.project_id = args.Text("project_id").value_or("");
    tracker.playlist_id = args.Text("playlist_id").value_or("");
    tracker.mode = args.Text("mode").value_or("");
    if (const nlohmann::json* items = args.Array("items")) {
        // Made before the loop, so an empty array arrives as an empty list and not as an absent
        // one; the absent one stands for every row in "tracker-publish".
        tracker.items.emplace();
        // Bad indices are held, not dropped, so the list keeps its length and order: [0, -5]
        // arrives as [0, -1] and the tracker can refuse it.
        for (const nlohmann::json& item : *items) tracker.items->push_back(HeldIndex(item));
    }
    tracker.status = args.Flag("status").value_or(false);
    tracker.dry_run = args.Flag("dry_run").value_or(false);
    // No default row is put in, because "all" or "later" may take the place of an index.
    if (const nlohmann::json* index = args.Value("index")) tracker.index = HeldIndex(*index);
    tracker.all = args.Flag("all").value_or(false);
    tracker.later = args.Flag("later").value_or(false);
    return tracker;
}

// All entries share TrackerCommand, so a new command needs its row here and a branch in the
// controller. "index" is not marked required in the table, since it depends on "all" and "later";
// that rule is the controller's to check.
std::vector<CommandEntry> TrackerCommands() {
    // Held in a local vector instead of being returned at once, because the loop at the end still
    // changes the entries.
    std::vector<CommandEntry> entries = {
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
             {ArrayMember("items", IntegerMember("item"))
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
             {IntegerMember("index")
                  .RefusedBy(IndexRefusal)
                  .Doc("integer: a row index, 0 to 2147483647",
                       "the row; required unless \"all\" or \"later\" is true"),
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
    // Set in one loop over the finished list, so an added command gets the screen without naming
    // it. An entry that set a screen of its own would lose it here.
    for (CommandEntry& entry : entries) entry.screen = SecretRefusal;
    return entries;
}
