#pragma once
// A notes file (PDF, CSV or HTML) of the whole playlist: the review folder is
// written into a private temporary folder through a publication (staged, then
// moved in whole, or as it stands when the watchdog runs out), its
// export.json read back and
// turned into the document, which replaces the target through a ".part"
// file. One export at a time on "qj-notes-file"; the main loop takes the
// outcome and sends "notes-file-exported".
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "review/reports/notes_files.h"
#include "review/reports/review_folder.h"

struct NotesFileExportResult {
    std::string path;
    std::string format;  // "pdf", "csv" or "html"
    std::string error;   // empty on success
    bool complete = false;
    std::vector<std::string> missing;  // "<row>, frame <D>: <reason>"
};

struct NotesFileJob {
    ReviewDirJob review;  // every field but the folder
    NotesFileFormat format = NotesFileFormat::Pdf;
    std::string path;
    NotesCsvOptions csv;
    NotesHtmlOptions html;
    std::string private_cache;  // the user's private cache folder for the temporary review
    ReviewCloseLimits limits;   // the watchdog's and the wait's time limits
};

// Runs the whole export on the calling thread.
NotesFileExportResult RunNotesFileExport(const NotesFileJob& job);

// Starts the export thread; false while another notes file export runs.
bool StartNotesFileExport(NotesFileJob job);
std::vector<NotesFileExportResult> TakeNotesFileResults();
void JoinNotesFileExport();

// The "notes-file-exported" event.
nlohmann::json SendNotesFileExportedEvent(const NotesFileExportResult& result);

// "Review_" + cleaned name + "_" + date + "." + word.
std::string NotesFileNameOf(const std::string& name, const std::string& date, NotesFileFormat format);
// Today's local date as "%Y-%m-%d".
std::string TodayText();
// The user's documents folder: XDG_DOCUMENTS_DIR from the environment or
// user-dirs.dirs, else $HOME + "/Documents"; empty without a home.
std::string DefaultNotesFolder();
