/*
 * Exports a review to one PDF, CSV or HTML file. RunNotesFileExport publishes the review into a
 * private temporary folder, reads export.json back from it, lets the writer for the chosen format
 * build the bytes and puts them at the target path, then removes the folders. StartNotesFileExport
 * hands that work to a shared runner, whose results are collected with TakeNotesFileResults. An
 * empty error in the result means the file was written. The remaining functions suggest a file
 * name, a date and a default folder.
 */
#include "review/reports/notes_file_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "platform/private_folder.h"
#include "review/reports/report_runner.h"
#include "review/reports/review_publication.h"
#include "foundation/working_folder_names.h"

namespace {

using nlohmann::json;

// One runner serves start, take and join, so all three must be called from the main thread.
ReportRunner<NotesFileExportResult>& Runner() {
    static ReportRunner<NotesFileExportResult> runner;
    DOVRANE_MAIN_THREAD_STATIC(runner);
    return runner;
}

// A fresh folder only this user can enter, made inside the private cache.
std::string MakeTemporaryFolder(const std::string& cache, std::string& problem) {
    const std::string parent = cache + "/" + kNotesStagingFolderName;
    const PrivateFolderCheck check = EnsurePrivateFolder(parent);
    if (!check.usable) {
        problem = check.problem;
        return "";
    }
    std::string pattern = parent + "/dovrane-notes-XXXXXX";
    // mkdtemp replaces the six X characters inside `pattern` itself, so afterwards the string
    // holds the real path. It creates the folder with access for its owner only.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem = "cannot make a temporary folder in " + parent + ": " + std::strerror(errno);
        return "";
    }
    struct stat facts {};
    // lstat does not follow a link, so a link put in the folder's place fails the directory test.
    if (lstat(pattern.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != getuid()) {
        problem = "the temporary folder " + pattern + " is not ours";
        return "";
    }
    return pattern;
}

// Removes the files the export wrote and the folder; never follows a link
// and leaves anything it did not make.
void RemoveTemporaryFolder(const std::string& folder, const std::vector<std::string>& written) {
    for (const std::string& name : written) {
        const std::string path = folder + "/" + name;
        struct stat facts {};
        if (lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) unlink(path.c_str());
    }
    // rmdir removes only an empty folder, so anything not deleted above keeps the folder in place.
    rmdir(folder.c_str());
}

// The staging folder beside it holds only what the publication left there:
// its regular files go, links and sub-folders are never followed.
void DropExportStagingFolder(const std::string& folder) {
    std::error_code code;
    std::vector<std::string> names;
    // With the error code overload, a folder that cannot be opened gives an empty loop instead of
    // an exception. The names are gathered first so that nothing is deleted while the folder is
    // being listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
        names.push_back(entry.path().filename().string());
    RemoveTemporaryFolder(folder, names);
}

std::vector<std::string> MissingLines(const std::vector<MissingReviewPicture>& missing) {
    std::vector<std::string> lines;
    for (const MissingReviewPicture& picture : missing)
        lines.push_back(picture.slot.row_name + ", frame " + std::to_string(picture.slot.display_frame) + ": " +
                        picture.reason);
    return lines;
}

std::string DocumentOf(const NotesFileJob& job, const json& document, const std::string& folder) {
    // The loader keeps its own copy of the folder path and reads pictures from the published
    // folder, so it works only until that folder is removed.
    const NotesPictureLoader loader = [folder](const std::string& name, std::string& bytes) {
        return ReadReviewDirFile(folder, name, bytes);
    };
    switch (job.format) {
        case NotesFileFormat::Pdf: return WriteNotesPdf(document, loader, job.html);
        case NotesFileFormat::Csv: return WriteNotesCsv(document, job.csv);
        case NotesFileFormat::Html: return WriteNotesHtml(document, loader, job.html);
    }
    return "";
}

void WriteDocument(const NotesFileJob& job, const std::string& folder, const ReviewPublishPlan& plan,
                   NotesFileExportResult& result) {
    std::string text;
    // A failed read leaves empty text, which the parser turns into a discarded value because
    // exceptions are off. Missing, broken and non-object files therefore all end in the one test
    // below.
    if (!ReadReviewDirFile(folder, "export.json", text)) text.clear();
    const json document = json::parse(text, nullptr, false);
    if (!document.is_object()) {
        // The review is staged on the cache's disk, not beside the notes
        // file: a full cache disk is named as such.
        result.error = plan.write_problem.empty()
                           ? "The review could not be read back (export.json)"
                           : "The review could not be staged on the cache disk: cannot write " + plan.write_problem;
        return;
    }
    const std::string bytes = DocumentOf(job, document, folder);
    // A CSV is never empty, since it has at least its byte order mark and heading row, so this
    // catches a writer that returned nothing.
    if (bytes.empty()) {
        result.error = "This format is not available";
        return;
    }
    // A folder that is not there yet is made, as for a still picture.
    MakeFoldersOf(job.path);
    const FileReplaceResult written = ReplaceFileDurably(job.path, bytes, FileAccess::Exported, ".part");
    if (!written.Succeeded()) {
        // The file goes in through a temporary one: a failure (a full disk, say) never touches the old file.
        result.error = "Cannot write " + job.path + ": " + written.error + "; a file already there is kept as it was";
        WriteErrorLog("[NotesExport] cannot write " + job.path + ": " + written.error);
    }
}

}  // namespace

NotesFileExportResult RunNotesFileExport(const NotesFileJob& job) {
    NotesFileExportResult result;
    result.path = job.path;
    result.format = NotesFileFormatWord(job.format);
    std::string problem;
    const std::string folder = job.private_cache.empty() ? "" : MakeTemporaryFolder(job.private_cache, problem);
    // Both a missing cache path and a failed folder end here; `problem` is empty only in the first
    // case, which picks the message.
    if (folder.empty()) {
        result.error = "Cannot make a temporary folder for the review: " +
                       (problem.empty() ? std::string("no private cache folder") : problem);
        WriteErrorLog("[NotesExport] " + result.error);
        return result;
    }
    const std::shared_ptr<ReviewExportProgress> publication = MakeReviewExportProgress(folder);
    const ReviewPublishPlan plan = WriteReviewDirPublished(job.review, publication, job.limits);
    result.missing = MissingLines(plan.missing);
    // The document must be written before the folders go, because export.json and the pictures are
    // read from there.
    WriteDocument(job, folder, plan, result);
    // A written file can still be incomplete: `error` tells whether there is a file, `complete`
    // also whether the publication was whole.
    result.complete = result.error.empty() && plan.complete;
    // Cleanup runs after failures too, since WriteDocument reports through `result` and does not
    // end this function.
    RemoveTemporaryFolder(folder, plan.published_names);
    DropExportStagingFolder(publication->StagingFolder());
    WriteWarningLog("[NotesExport] " + (result.error.empty() ? "wrote " + job.path : result.error) + ", " +
                    std::to_string(result.missing.size()) + " picture(s) missing");
    return result;
}

bool StartNotesFileExport(NotesFileJob job) {
    // The job is moved into the closure, so the run does not depend on the caller's object staying
    // alive.
    return Runner().Start("qj-notes-file", [job = std::move(job)] { return RunNotesFileExport(job); });
}

std::vector<NotesFileExportResult> TakeNotesFileResults() { return Runner().Take(); }

void JoinNotesFileExport() { Runner().Join(); }

json SendNotesFileExportedEvent(const NotesFileExportResult& result) {
    // "ok" follows the error text alone, so an export with missing pictures is sent as ok with
    // "complete" false.
    return {{"event", "notes-file-exported"}, {"path", result.path},   {"format", result.format},
            {"ok", result.error.empty()},     {"error", result.error}, {"complete", result.complete},
            {"missing", result.missing}};
}

std::string NotesFileNameOf(const std::string& name, const std::string& date, NotesFileFormat format) {
    std::string cleaned;
    for (char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        // Each run of other characters becomes one underscore, and those at the ends are trimmed
        // below: "Ep 01 / Dailies!" turns into Ep_01_Dailies_ and then Ep_01_Dailies. Bytes of
        // non-ASCII letters count as other characters, so a name made only of them leaves just
        // "Review_" and the date.
        if (keep) cleaned += c;
        else if (cleaned.empty() || cleaned.back() != '_')
            cleaned += '_';
    }
    const std::size_t first = cleaned.find_first_not_of('_');
    cleaned = first == std::string::npos ? "" : cleaned.substr(first, cleaned.find_last_not_of('_') - first + 1);
    return "Review_" + (cleaned.empty() ? "" : cleaned + "_") + date + "." + NotesFileFormatWord(format);
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so no static buffer is shared with other threads.
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string DefaultNotesFolder() {
    const char* set = std::getenv("XDG_DOCUMENTS_DIR");
    // The folder is looked up in order: the environment variable, the user-dirs.dirs file, then
    // Documents under the home folder. Relative paths are passed over, and without an absolute
    // HOME the last two steps are skipped and the result is empty.
    if (set != nullptr && set[0] == '/') return set;
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream dirs((config != nullptr && config[0] == '/' ? std::string(config) : std::string(home) + "/.config") +
                       "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(dirs, line)) {
        // The key ends in a quote itself, so a line holding just its 19 characters would pass the
        // last test and make the length below wrap around. Requiring 20 ensures a separate closing
        // quote.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // The five characters of $HOME are swapped for the real path: with /home/u, $HOME/Docs
        // becomes /home/u/Docs.
        if (value.rfind("$HOME", 0) == 0) value = std::string(home) + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return std::string(home) + "/Documents";
}
