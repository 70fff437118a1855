/*
 * Pins down how the notes export commands refuse bad requests, and which commands the review
 * report and screenshot tables register. NotesExport sends a request through the command's table
 * entry to the real handler with a playlist the test owns. The requests here all end in a refusal,
 * so no notes file is written.
 */
#include "app/review_export/review_report_commands.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/review_export/screenshot_command.h"
#include "playlist/playlist_manager.h"
#include "tests/app/automation/entry_answer.h"

namespace {

using nlohmann::json;

// A notes export's answer to a request its entry checks first.
std::string NotesExport(const std::string& command, const json& request, PlaylistManager* playlist) {
    // The entry is looked up by name, while the lambda picks the handler: a name other than
    // "export-notes" goes to the file export.
    return testsupport::EntryAnswer(ReviewReportCommands(), command, request, [&](const CommandArgs& args) {
        return command == "export-notes" ? HandleExportNotesCommand(args, playlist)
                                         : HandleExportNotesFileCommand(args, playlist);
    });
}

// Compared as parsed JSON, so the order of the keys does not matter, unlike in the exact strings
// of the test below.
json Refusal(const std::string& command, const std::string& reason) {
    return {{"status", "error"}, {"cmd", command}, {"reason", reason}};
}

TEST(ExportCommands, NotesExportChecksComeFirst) {
    PlaylistManager playlist;
    // This request has two faults, no folder and an empty playlist; the answer shows which check
    // runs first.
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
    // "PDF" gets past the format check and fails on its relative path, so case is ignored there.
    // "C:notes.csv" names a drive but no root, and the dot in "/out.d/notes" belongs to the
    // folder. Track 1 with the empty playlist shows that 1 is accepted and that the playlist is
    // checked last.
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

TEST(ExportCommandRegistration, RegistersEveryCommand) {
    CommandTable table;
    RegisterCommands(table, ReviewReportCommands());
    RegisterCommands(table, ScreenshotCommands());
    for (const char* command : {"export-notes", "export-notes-file", "screenshot"})
        EXPECT_EQ(table.entries.count(command), 1u) << command;
    // The exact size catches a command added to either table without being listed above.
    EXPECT_EQ(table.entries.size(), 3u);
}

}  // namespace
