#include "app/automation/review/tracker_automation_commands.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "foundation/profile_folder.h"
#include "app/review_export/review_report_commands.h"
#include "app/review_export/screenshot_command.h"
#include "playlist/playlist_manager.h"
#include "tests/app/automation/entry_answer.h"
#include "tracker/tracker_commands.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"

namespace {

using nlohmann::json;

// A notes export's answer to a request its entry checks first.
std::string NotesExport(const std::string& command, const json& request, PlaylistManager* playlist) {
    return testsupport::EntryAnswer(ReviewReportCommands(), command, request, [&](const CommandArgs& args) {
        return command == "export-notes" ? HandleExportNotesCommand(args, playlist)
                                         : HandleExportNotesFileCommand(args, playlist);
    });
}

json Refusal(const std::string& command, const std::string& reason) {
    return {{"status", "error"}, {"cmd", command}, {"reason", reason}};
}

// A tracker request's answer from its entry, as the dispatcher gives it.
std::string TrackerAnswer(const std::string& command, const json& request) {
    return testsupport::EntryAnswer(TrackerCommands(), command, request, [&](const CommandArgs& args) {
        SetupTracker(ProfileFolder());
        return Tracker().HandleCommand(command, TrackerArgsOf(args));
    });
}

TEST(TrackerCommands, SecretsAreRefusedBeforeAnythingElse) {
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
        const json request =
            std::string(command) == "tracker-load-playlist" ? json{{"playlist_id", "p1"}} : json::object();
        EXPECT_EQ(json::parse(TrackerAnswer(command, request)),
                  Refusal(command, "not_connected: connect first (tracker-connect)"));
    }
    const json sites = json::parse(TrackerAnswer("tracker-sites", json::object()));
    EXPECT_EQ(sites["status"], "ok");
    EXPECT_TRUE(sites["sites"].is_array());
}

TEST(ExportCommands, NotesExportChecksComeFirst) {
    PlaylistManager playlist;
    EXPECT_EQ(NotesExport("export-notes", json::object(), &playlist),
              R"({"status":"error","cmd":"export-notes","reason":"missing 'output_dir' field"})");
    EXPECT_EQ(NotesExport("export-notes", {{"output_dir", "/tmp/x"}}, &playlist),
              R"({"status":"error","cmd":"export-notes","reason":"playlist is empty"})");
}

TEST(ExportCommands, NotesFileChecksInOrder) {
    PlaylistManager empty;
    PlaylistManager one;
    one.AppendRowAsIs(PlaylistItemForPath("/show/a.mov"));
    struct Case {
        json request;
        PlaylistManager* playlist;
        std::string reason;
    };
    const Case cases[] = {
        {json::object(), &one, R"('format' must be "pdf", "csv" or "html")"},
        {{{"format", 3}, {"path", "/out/n.pdf"}}, &one, R"('format' must be "pdf", "csv" or "html")"},
        {{{"format", "PDF"}, {"path", "notes.pdf"}},
         &one,
         "'path' must be an absolute path ending in .pdf, .csv or .html"},
        {{{"format", "csv"}, {"path", "/out/notes.txt"}},
         &one,
         "'path' must be an absolute path ending in .pdf, .csv or .html"},
        {{{"format", "csv"}, {"path", "/out/notes.csv"}, {"track", 2}}, &one, "'track' must be 0 or 1"},
        {{{"format", "csv"}, {"path", "/out/notes.csv"}, {"track", 1}}, &empty, "playlist is empty"},
        {{{"format", "csv"}, {"path", "C:notes.csv"}},
         &one,
         "'path' must be an absolute path ending in .pdf, .csv or .html"},
        {{{"format", "csv"}, {"path", "/out.d/notes"}},
         &one,
         "'path' must be an absolute path ending in .pdf, .csv or .html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.dump());
        EXPECT_EQ(json::parse(NotesExport("export-notes-file", c.request, c.playlist)),
                  Refusal("export-notes-file", c.reason));
    }
}

TEST(TrackerCommandRegistration, RegistersEveryCommand) {
    CommandTable table;
    RegisterCommands(table, TrackerCommands());
    RegisterCommands(table, ReviewReportCommands());
    RegisterCommands(table, ScreenshotCommands());
    for (const char* command :
         {"tracker-sites", "tracker-connect", "tracker-disconnect", "tracker-projects", "tracker-playlists",
          "tracker-load-playlist", "tracker-publish", "tracker-download-media", "tracker-cancel", "export-notes",
          "export-notes-file", "screenshot"}) {
        EXPECT_EQ(table.entries.count(command), 1u) << command;
    }
    EXPECT_EQ(table.entries.size(), 12u);
}

}  // namespace
