#pragma once
// The automation commands that hand a review on: "export-notes" writes the
// review folder, "export-notes-file" a PDF, CSV or HTML notes file; and the
// main loop's pick-up of their outcomes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"
#include "review/reports/notes_files.h"

class PlaylistManager;
struct ReviewDirJob;

// The answer of "export-notes" to its checked members: the folder export
// started (an empty "output_dir" asks for the folder first).
std::string HandleExportNotesCommand(const CommandArgs& args, PlaylistManager* playlist);

// The answer of "export-notes-file" to its checked members.
std::string HandleExportNotesFileCommand(const CommandArgs& args, PlaylistManager* playlist);

// The "export-notes" and "export-notes-file" commands.
std::vector<CommandEntry> ReviewReportCommands();

// The playlist's rows as they are now, with how to number, colour, size and
// draw their frames; the folder is left empty.
ReviewDirJob ReviewJobOfPlaylist(PlaylistManager& playlist);

// Starts a review folder export into `folder`, or asks for one when empty.
// `quiet` false opens the page and tells the outcome on screen.
void ExportReviewNotes(PlaylistManager& playlist, const std::string& folder, bool quiet);

// The File menu's notes files: asks where to write the file, proposing
// "Review_<playlist>_<date>.<format>" in the folder of the last notes file
// (else the documents folder), remembers the chosen folder, then exports.
// `playhead` is the frame saved with the settings.
void AskNotesFileExport(NotesFileFormat format, int32_t playhead);

// Main thread, once a tick: tells the outcomes of finished exports (notices,
// log, the "notes-file-exported" event through `send_event`).
void PumpReviewReports(const std::function<void(const std::string& line)>& send_event);

// At shutdown: waits for running review and notes file exports.
void JoinReviewReportExports();
