/*
 * Sends tracker requests through the command table's entry check and on to the tracker while no
 * site is connected, and compares the JSON that comes back. Members that look like secrets are
 * refused first, then commands that need a site answer that they are not connected, while the list
 * of sites is given without one. A last test holds the set of registered names.
 */
#include "app/automation/review/tracker_automation_commands.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "foundation/profile_folder.h"
#include "tests/app/automation/entry_answer.h"
#include "tracker/tracker_commands.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"

namespace {

using nlohmann::json;

// Compared as parsed JSON, so the order of the members in the answer does not matter.
json Refusal(const std::string& command, const std::string& reason) {
    return {{"status", "error"}, {"cmd", command}, {"reason", reason}};
}

// A tracker request's answer from its entry, as the dispatcher gives it.
std::string TrackerAnswer(const std::string& command, const json& request) {
    // The tracker is set up inside the callback, before it is handed the command, so no test
    // depends on another having done it.
    return testsupport::EntryAnswer(TrackerCommands(), command, request, [&](const CommandArgs& args) {
        SetupTracker(ProfileFolder());
        return Tracker().HandleCommand(command, TrackerArgsOf(args));
    });
}

TEST(TrackerCommands, SecretsAreRefusedBeforeAnythingElse) {
    // The spellings mix upper and lower case, hyphens and underscores, so a plain comparison with
    // one written form would miss some of them.
    for (const char* key : {"Password", "KEY", "api-key", "X-Amz-Signature", "client_secret"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(json::parse(TrackerAnswer("tracker-connect", {{"site", "a"}, {key, "x"}})),
                  Refusal("tracker-connect", kNoSecretThroughAutomation));
        // Ahead of the members' own checks, which would refuse the site.
        EXPECT_EQ(json::parse(TrackerAnswer("tracker-connect", {{"site", 5}, {key, 1}})),
                  Refusal("tracker-connect", kNoSecretThroughAutomation));
    }
}

TEST(TrackerCommands, TheTrackerAnswersWhatNeedsNoSite) {
    for (const char* command : {"tracker-projects", "tracker-load-playlist", "tracker-publish"}) {
        SCOPED_TRACE(command);
        // Loading a playlist gets its playlist_id, so that the answer is about the connection and
        // not about a missing member.
        const json request =
            std::string(command) == "tracker-load-playlist" ? json{{"playlist_id", "p1"}} : json::object();
        EXPECT_EQ(json::parse(TrackerAnswer(command, request)),
                  Refusal(command, "not_connected: connect first (tracker-connect)"));
    }
    // The sites listed can depend on the profile folder, so only the status and the kind of the
    // member are checked.
    const json sites = json::parse(TrackerAnswer("tracker-sites", json::object()));
    EXPECT_EQ(sites["status"], "ok");
    EXPECT_TRUE(sites["sites"].is_array());
}

TEST(TrackerCommandRegistration, RegistersEveryCommand) {
    CommandTable table;
    RegisterCommands(table, TrackerCommands());
    for (const char* command :
         {"tracker-sites", "tracker-connect", "tracker-disconnect", "tracker-projects", "tracker-playlists",
          "tracker-load-playlist", "tracker-publish", "tracker-download-media", "tracker-cancel"}) {
        EXPECT_EQ(table.entries.count(command), 1u) << command;
    }
    // Together with the names above, this fails when a command is added as well as when one is
    // lost; a new command belongs in the list and in this count.
    EXPECT_EQ(table.entries.size(), 9u);
}

}  // namespace
