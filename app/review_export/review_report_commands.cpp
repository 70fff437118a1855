/*
 * Starts the two exports of a review, the folder with its pages and the single notes file, from
 * commands or from dialogs, and reports how they ended. The rows, their numbering, colours and
 * names are gathered into a job that holds copies, so an export does not depend on later changes
 * to the playlist. Starting only sets the work going: PumpReviewReports has to be called regularly
 * to turn results into toasts and events, and JoinReviewReportExports joins both kinds.
 */
#include "app/review_export/review_report_commands.h"

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "app/commands/command_dispatch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/review_export/screenshot_command.h"
#include "app/review_export/screenshot_drawings.h"
#include "colour/ocio_twins.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/toasts.h"
#include "review/notes/notes_file_exported.h"
#include "platform/folders.h"
#include "playback/transport/fps_preset.h"
#include "playlist/current_playlist_file.h"
#include "playlist/picture_facts.h"
#include "playlist/playlist_manager.h"
#include "review/reports/notes_file_export.h"
#include "review/reports/review_folder.h"
#include "review/reports/review_record.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "foundation/json_text.h"
#include "foundation/working_folder_names.h"

namespace {

using nlohmann::json;

constexpr ToastColour kGood = {0.4f, 0.85f, 0.4f, 1.0f};
constexpr ToastColour kBad = {0.95f, 0.35f, 0.35f, 1.0f};

// Each row's frame as the viewer shows it, with its drawings burnt in. The
// colours are taken on the main thread when the export starts.
DrawnFrameRenderer RendererFor(std::vector<ThumbnailColour> colours) {
    return
        [colours = std::move(colours)](uint64_t index, const PlaylistItem& row, int32_t frame, DrawnFramePicture& out) {
            ScreenshotPicture picture;
            // The colours are matched to the rows by index, so both lists must keep the same
            // order. An index without a colour gives no picture, as does a frame that cannot be
            // decoded.
            if (index >= colours.size() || !DecodeScreenshotFrame(row.path, row.is_video, frame, picture)) return false;
            picture.rgba =
                ApplyThumbnailColour(std::move(picture.rgba_float), picture.width, picture.height, colours[index]);
            if (picture.rgba.empty()) return false;
            // The order matters: the colour step makes the pixels, they are then oriented as the
            // row is shown, and the strokes are burnt in last with the same orientation so that
            // they land on the turned picture.
            OrientScreenshotPicture(picture, OrientationOfRow(row));
            BurnFrameDrawings(picture, StrokesShownOnFrame(row.annotations, frame), OrientationOfRow(row));
            out.width = picture.width;
            out.height = picture.height;
            out.rgba = std::move(picture.rgba);
            return true;
        };
}

std::string PlaylistFileStem() {
    const std::string name = FileNameAfterSeparator(CurrentPlaylistFile(), true);
    // Only the last extension is cut: "cut.v2.json" gives "cut.v2", and a name without a dot is
    // kept whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

NotesFileJob NotesJobOfPlaylist(PlaylistManager& playlist, NotesFileFormat format, const std::string& path) {
    NotesFileJob job;
    job.review = ReviewJobOfPlaylist(playlist);
    job.format = format;
    job.path = path;
    // The rates are read from the job's own copy of the rows, so that each rate lines up with the
    // row of the same index even if the playlist changes meanwhile.
    for (const PlaylistItem& row : job.review.rows)
        job.csv.frame_rates.push_back(FpsPresetValue(row.target_fps_idx, row.custom_fps));
    job.csv.exporting_user = InterfaceState().typed_identity.name;
    job.html = {PlaylistFileStem(), TodayText()};
    // Without a user cache folder the path stays empty; joining the name to nothing would give a
    // folder at the root of the disk.
    job.private_cache = UserCacheDir({}).empty() ? "" : UserCacheDir({}) + "/" + kNotesStagingCacheName;
    return job;
}

// The two refusals of a missing folder and an empty playlist have always put
// "status" and "cmd" first.
std::string ExportNotesRefusal(const std::string& reason) {
    return CommandRefusal("export-notes", reason, json::object(), AnswerLayout::StatusFirst);
}

std::string ErrorAnswer(const char* command, const std::string& reason) { return CommandRefusal(command, reason); }

// These texts serve both the handler and the command table, so a bad value is refused in the same
// words by either.
constexpr const char* kFormatRefusal = R"('format' must be "pdf", "csv" or "html")";
constexpr const char* kPathRefusal = "'path' must be an absolute path ending in .pdf, .csv or .html";
constexpr const char* kTrackRefusal = "'track' must be 0 or 1";

// The playlist is handed on as a pointer that may be null, which both handlers answer as an empty
// playlist.
std::string ExportNotesCommand(IpcRequest& request, const CommandContext& context) {
    return HandleExportNotesCommand(request.Args(), context.services.playlist);
}

std::string ExportNotesFileCommand(IpcRequest& request, const CommandContext& context) {
    return HandleExportNotesFileCommand(request.Args(), context.services.playlist);
}

}  // namespace

ReviewDirJob ReviewJobOfPlaylist(PlaylistManager& playlist) {
    ReviewDirJob job;
    {
        // The lock covers only the copy. Numbering and colours are worked out from the copied
        // rows, so the playlist is not held up meanwhile.
        std::lock_guard lock(playlist.RowMutex);
        job.rows = playlist.rows();
    }
    std::vector<ThumbnailColour> colours;
    const int32_t default_start = Preferences().default_start_number;
    for (const PlaylistItem& row : job.rows) {
        // Numbering and colours gain one entry per row, in row order; skipping a row here would
        // shift the entries of the rows after it.
        job.numbering.push_back(RowFrameNumberingOfRow(row, default_start));
        ThumbnailColour colour;
        colour.twin = RowOcioTwin(row);
        colour.grade = row.grading;
        colours.push_back(std::move(colour));
    }
    // The renderer takes over the colours, so it can still run after this function has returned.
    job.render = RendererFor(std::move(colours));
    job.frame_size = [](const PlaylistItem& row) -> std::array<int32_t, 2> {
        if (row.is_video) return {0, 0};  // a movie's size is learnt only by opening it: the estimate's ceiling
        // Starts at 0 by 0, the answer a movie gets too, so a header that yields no size still
        // returns a defined value.
        std::array<int32_t, 2> size{0, 0};
        ReadPictureSizeFromHeader(row.path, size[0], size[1]);
        return size;
    };
    return job;
}

// With a folder the export starts; without one a dialog asks for it and its callback calls this
// function again with the choice. That second call is not quiet, whatever the first one was, so
// its success is announced. Cancelling the dialog does nothing. The callback holds a reference to
// the playlist, which therefore has to outlive the dialog.
void ExportReviewNotes(PlaylistManager& playlist, const std::string& folder, bool quiet) {
    if (playlist.empty()) return;
    if (folder.empty()) {
        StartDialogOffRenderThread("Select Export Folder",
                                   MakeDialogWork(ChooseFolderDialogRequest("Select Export Folder")),
                                   [&playlist](const DialogPaths& paths) {
                                       if (!paths.empty()) ExportReviewNotes(playlist, paths.front(), false);
                                   });
        return;
    }
    ReviewDirJob job = ReviewJobOfPlaylist(playlist);
    job.folder = folder;
    job.quiet = quiet;
    // The job is moved into the exporter, so after a refusal a new try has to build it again.
    if (!StartReviewDirExport(std::move(job)))
        PushToast("A review export is already running: try again when it has finished.", kBad);
}

std::string HandleExportNotesCommand(const CommandArgs& args, PlaylistManager* playlist) {
    if (playlist == nullptr || playlist->empty()) return ExportNotesRefusal("playlist is empty");
    const std::string folder = args.Text("output_dir").value_or("");
    // Asked only when a folder is given, since an empty one opens the dialog and starts no export
    // yet. It has to be asked before the call below, because ExportReviewNotes shows a refusal as
    // a toast and returns nothing the command could answer with.
    if (!folder.empty() && ReviewDirExportRunning())
        return ErrorAnswer("export-notes", "a review export is already running");
    ExportReviewNotes(*playlist, folder, true);
    // This answer means that the export was started or the dialog asked for, not that the files
    // exist.
    return CommandOk("export-notes", {{"output_dir", folder}, {"files", {"export.json", "export.html"}}});
}

// The format and the path are checked here, in that order, so that a
// request wrong in both is refused for its format; "track" is only checked.
std::string HandleExportNotesFileCommand(const CommandArgs& args, PlaylistManager* playlist) {
    NotesFileFormat format = NotesFileFormat::Pdf;
    if (!NotesFileFormatFromName(args.Text("format").value_or(""), format))
        return ErrorAnswer("export-notes-file", kFormatRefusal);
    const std::string path = args.Text("path").value_or("");
    if (!IsAbsoluteNotesExportPath(path, true)) return ErrorAnswer("export-notes-file", kPathRefusal);
    // A missing track passes. A given one must be 0 or 1 and is not used afterwards, so 2 is
    // refused while 0 and 1 write the same file.
    if (const std::optional<int64_t> track = args.Whole("track"); track && *track != 0 && *track != 1)
        return ErrorAnswer("export-notes-file", kTrackRefusal);
    // Comes after the checks of the request itself, so a malformed request is told its own fault
    // even when the playlist is empty.
    if (playlist == nullptr || playlist->empty()) return ErrorAnswer("export-notes-file", "playlist is empty");
    // No check for a running export is needed beforehand, as the exporter's own return value tells
    // whether it took the job.
    if (!StartNotesFileExport(NotesJobOfPlaylist(*playlist, format, path)))
        return ErrorAnswer("export-notes-file", "a notes file export is already running");
    return CommandOk("export-notes-file", {{"path", path}, {"format", NotesFileFormatWord(format)}});
}

// Proposes a path, asks the user for the final one and starts the export from the dialog's
// callback. The job is built only in that callback, so notes changed while the dialog was open are
// exported as they then stand.
void AskNotesFileExport(NotesFileFormat format, int32_t playhead) {
    PlaylistManager& playlist = Playlist();
    if (playlist.empty()) return;
    const std::string remembered = Preferences().notes_export_dir;
    // The folder of the last notes file is preferred to the default one. If both are empty, only
    // the file name is proposed.
    const std::string folder = remembered.empty() ? DefaultNotesFolder() : remembered;
    const std::string name = NotesFileNameOf(PlaylistFileStem(), TodayText(), format);
    const std::string word = NotesFileFormatWord(format);
    StartDialogOffRenderThread(
        "Export notes",
        [proposed = folder.empty() ? name : folder + "/" + name, word](DialogRunner& runner) {
            // Works on the proposed path and the format word captured as copies, so it reads
            // neither the preferences nor the playlist while the dialog runs.
            DialogRequest request;
            request.kind = DialogKind::SaveFile;
            request.title = "Export notes";
            // The word "pdf" gives a filter named "pdf file" that matches "*.pdf".
            request.filters = {{word + " file", "*." + word}};
            request.proposed_path = proposed;
            return runner.Run(request).paths;
        },
        [&playlist, format, playhead](const DialogPaths& paths) {
            if (paths.empty()) return;
            // The next notes file is proposed in the folder of this one.
            const std::size_t slash = paths.front().find_last_of("/\\");
            // "/reviews/today.pdf" stores "/reviews". A slash at the very start is passed over,
            // because the folder before it would be empty and an empty setting means that none is
            // remembered. The folder is stored even if the export below is then refused.
            if (slash != std::string::npos && slash > 0) {
                Preferences().notes_export_dir = paths.front().substr(0, slash);
                SaveSessionConfig(playhead);
            }
            if (!StartNotesFileExport(NotesJobOfPlaylist(playlist, format, paths.front())))
                PushToast("A notes file export is already running: try again when it has finished.", kBad);
        });
}

// Reports the exports that have ended, review folders first and notes files after them.
void PumpReviewReports(const std::function<void(const std::string& line)>& send_event) {
    for (const ReviewDirOutcome& outcome : TakeReviewDirOutcomes()) {
        // A failure is shown even for a quiet export; quiet only suppresses the message of
        // success. A failed outcome must carry at least one failure text, as the first is read
        // without a check.
        if (!outcome.ok)
            PushToast("The review export failed: " + outcome.failures.front() +
                          "; the files already in the folder are kept as they were",
                      kBad);
        else if (!outcome.quiet)
            PushToast("Notes successfully exported to: " + outcome.folder, kGood);
    }
    for (const NotesFileExportResult& result : TakeNotesFileResults()) {
        // Without a callback no event is sent, but the result is still handed on to be shown.
        if (send_event) send_event(JsonText(SendNotesFileExportedEvent(result)));
        ShowNotesFileExported(TheNotesFileExported(), result.path, result.error, result.missing);
    }
}

// Joins the exports one after the other, so it returns only when both joins have.
void JoinReviewReportExports() {
    JoinReviewDirExport();
    JoinNotesFileExport();
}

// Lists both commands with their arguments, refusals, answer members and help. The help quotes
// texts such as "playlist is empty" and whole answers that the handlers build themselves, so a
// change to either side has to be made on the other too.
std::vector<CommandEntry> ReviewReportCommands() {
    return {
        // A missing folder has always been refused with "status" and "cmd" first.
        WithMissingAnswer(
            Changing(
                {"export-notes",
                 ExportNotesCommand,
                 {TextMember("output_dir")
                      .Required()
                      .Doc("text, required", "the folder; an empty text asks for one in a dialog")},
                 {"files", "output_dir"},
                 {"Writes the review of the playlist (export.json and export.html with its pictures) into a folder "
                  "in the background, with no message on screen when it succeeds. Answers \"missing 'output_dir' "
                  "field\", \"playlist is empty\" or \"a review export is already running\" when it cannot.",
                  R"j({"cmd":"export-notes","output_dir":"/reviews/today"})j",
                  R"j({"cmd":"export-notes","files":["export.json","export.html"],"output_dir":"/reviews/today","status":"ok"})j"},
                 kReachesFiles},
                "writes the notes and their frames to disk"),
            "missing 'output_dir' field", AnswerLayout::StatusFirst),
        Changing(
            {"export-notes-file",
             ExportNotesFileCommand,
             {TextMember("format")
                  .RefusedAs(kFormatRefusal)
                  .Doc("\"pdf\", \"csv\" or \"html\", required", "the kind of file"),
              TextMember("path")
                  .RefusedAs(kPathRefusal)
                  .Doc("text, required; an absolute path ending in .pdf, .csv or .html", "the file to write"),
              IntegerMember("track")
                  .RefusedAs(kTrackRefusal)
                  .Doc("integer, 0 or 1, optional", "checked only; another whole number is refused")},
             {"format", "path"},
             {"Writes the playlist's notes as one PDF, CSV or HTML file in the background; a \"notes-file-exported\" "
              "event follows. Answers \"playlist is empty\" or \"a notes file export is already running\" when it "
              "cannot.",
              R"j({"cmd":"export-notes-file","format":"pdf","path":"/reviews/today.pdf"})j",
              R"j({"cmd":"export-notes-file","format":"pdf","path":"/reviews/today.pdf","status":"ok"})j"},
             kReachesFiles},
            "writes the notes as a PDF, CSV or HTML file"),
    };
}
