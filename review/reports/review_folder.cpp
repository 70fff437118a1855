/*
 * Writes one review into a folder: the record, the note images, a JPEG for each drawn frame that
 * can be made, and the page that shows them. WriteReviewDir does the work on its calling thread;
 * StartReviewDirExport queues it on a serial runner for the main loop, while
 * PublishReviewFolderAtClose runs it on an owned thread against a publication with a watchdog.
 * Files go straight to the folder or through the publication, depending on whether the job has
 * one. Rows of pictures may be made by several workers, which share one outcome under the run's
 * mutex and keep to their own picture slots.
 */
#include "review/reports/review_folder.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/shell_openers.h"
#include "foundation/thread_names.h"
#include "platform/files.h"
#include "platform/made_file_modes.h"
#include "platform/main_thread.h"
#include "review/note_attachment_store.h"
#include "review/reports/report_runner.h"
#include "review/reports/review_page.h"
#include "review/reports/review_pictures.h"
#include "review/reports/review_publication.h"
#include "review/reports/review_record.h"

// The JPEG writer's code lives in this one file, kept private to it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kJpegQuality = 90;
// The size a slot keeps when its picture was not stored. The page still needs one to lay the
// frame's drawings out.
constexpr std::array<int32_t, 2> kUnmadeSize = {1920, 1080};

// Start, running, take and join must all reach this same runner, since it holds the running flag
// and the waiting outcomes.
ReportRunner<ReviewDirOutcome>& ReviewDirRunner() {
    static ReportRunner<ReviewDirOutcome> runner;
    DOVRANE_MAIN_THREAD_STATIC(runner);
    return runner;
}

// One export's job and outcome; picture workers record into the outcome under its mutex.
struct ExportRun {
    // References only: the job and the outcome belong to WriteReviewDir and its caller, and must
    // outlast every worker that uses the run.
    const ReviewDirJob& job;
    ReviewDirOutcome& outcome;
    std::mutex mutex;
};

void RecordFailure(ExportRun& run, const std::string& name) {
    // Composed before the lock is taken: the folder's name is set before the run exists and does
    // not change afterwards, only the lists do.
    const std::string failure = name + " in " + run.outcome.folder + ": not written";
    std::lock_guard lock(run.mutex);
    run.outcome.failures.push_back(failure);
}

// Writes a file of the folder; false (logged and listed) when it could not.
bool WriteFile(ExportRun& run, const std::string& name, const std::string& bytes) {
    // The publication answers only yes or no, so its failures get the fixed text of RecordFailure;
    // a direct write has an error of its own to log and list.
    if (run.job.publication) {
        if (!run.job.publication->WriteText(name, bytes)) {
            RecordFailure(run, name);
            return false;
        }
    } else {
        const FileReplaceResult result =
            ReplaceFileDurably(run.outcome.folder + "/" + name, bytes, FileAccess::Exported);
        if (!result.Succeeded()) {
            const std::string failure = name + " in " + run.outcome.folder + ": " + result.error;
            WriteErrorLog("[ReviewDir] cannot write " + failure);
            std::lock_guard lock(run.mutex);
            run.outcome.failures.push_back(failure);
            return false;
        }
    }
    std::lock_guard lock(run.mutex);
    run.outcome.written.push_back(name);
    return true;
}

// An empty file is a success with no bytes. When the file cannot be opened, `bytes` keeps what it
// held.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A job without a publication is never stopped this way: its loops run to their end.
bool PublicationClosed(const ReviewDirJob& job) { return job.publication && job.publication->StopRequested(); }

bool CopyNoteImage(ExportRun& run, const std::string& file, const std::string& source) {
    if (run.job.publication) {
        if (!run.job.publication->CopyInto(file, source)) {
            RecordFailure(run, file);
            return false;
        }
        std::lock_guard lock(run.mutex);
        run.outcome.written.push_back(file);
        return true;
    }
    std::string bytes;
    return ReadWhole(source, bytes) && WriteFile(run, file, bytes);
}

// One list per row, one flag per image. The outer list has its full size from the start, so rows
// not reached after a stop have an empty list, which the page shows as missing images.
std::vector<std::vector<bool>> CopyNoteImages(ExportRun& run) {
    const ReviewDirJob& job = run.job;
    std::vector<std::vector<bool>> copied(job.rows.size());
    for (uint64_t n = 0; n < job.rows.size(); ++n) {
        if (PublicationClosed(job)) break;
        const std::vector<NoteAttachment> images = TrackerNotePictures(job.rows[n]);
        const std::string name = ReviewRowName(job.rows[n]);
        for (std::size_t k = 0; k < images.size(); ++k) {
            // Made from the same row name, row index and picture number (from 1) as in the page's
            // WriteNoteImages. The two must stay alike, or the page links to files that do not
            // exist.
            const std::string file = NoteImageFileName(name, n, static_cast<int32_t>(k + 1), images[k]);
            const std::string source = NoteImageSource(images[k]);
            if (source.empty())
                WriteWarningLog("[ReviewDir] note image " + file + " has no local file: shown as missing");
            // An image without a source still adds a false, which keeps flag k in step with image
            // k.
            copied[n].push_back(!source.empty() && CopyNoteImage(run, file, source));
        }
    }
    return copied;
}

// The JPEG writer hands its output over in many small pieces, so they are appended; `context` is
// the string EncodeJpeg passed in.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// An empty string means failure. The buffer must hold four bytes per pixel, 8294400 for 1920 x
// 1080, since the writer reads that many without knowing the buffer's length; the fourth, alpha,
// is ignored in a JPEG.
std::string EncodeJpeg(const DrawnFramePicture& picture) {
    std::string bytes;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
        return bytes;
    // Pieces may have been appended before the writer gave up; clearing them keeps half a JPEG
    // from passing for a whole one.
    if (!stbi_write_jpg_to_func(AppendBytes, &bytes, picture.width, picture.height, 4, picture.rgba.data(),
                                kJpegQuality))
        bytes.clear();
    return bytes;
}

// The slots of one row: rows come in order and each row's slots are adjacent.
struct RowSlots {
    uint64_t row = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

// Slots of rows 2, 2, 5 give {row 2, first 0, count 2} and {row 5, first 2, count 1}. A row
// without slots gets no entry, so an index into this list is not a row index.
std::vector<RowSlots> RowPictureIndex(const std::vector<PictureSlot>& slots) {
    std::vector<RowSlots> rows;
    for (std::size_t g = 0; g < slots.size(); ++g) {
        if (rows.empty() || rows.back().row != slots[g].row) rows.push_back({slots[g].row, g, 0});
        ++rows.back().count;
    }
    return rows;
}

// Shared by the workers without a lock on the vectors: each writes only the elements of its own
// row's slots, and neither vector may be resized while they run.
struct PicturePlan {
    const std::vector<PictureSlot>& slots;
    std::vector<std::array<int32_t, 2>> sizes;
    // Of char, not bool: vector<bool> packs its flags into shared bytes, and two workers setting
    // neighbouring flags would then race.
    std::vector<char> settled;  // a picture was written or reported missing; each row's job sets its own
    PictureMemoryGate gate;
};

void ReportMissing(ExportRun& run, PicturePlan& plan, std::size_t g, const std::string& reason) {
    // Set before the steps that could throw, so the sweep over failed rows in MakePictures does
    // not report this slot a second time.
    plan.settled[g] = true;
    if (run.job.publication) run.job.publication->FailPicture(g, reason);
    const PictureSlot& slot = plan.slots[g];
    std::lock_guard lock(run.mutex);
    run.outcome.missing.push_back(slot.row_name + ", frame " + std::to_string(slot.display_frame) + ": " + reason);
}

// The publication knows a picture by its slot index, so `g` must index the same list that was
// given to SetPictures.
bool StorePicture(ExportRun& run, std::size_t g, const std::string& file, const std::string& jpeg) {
    if (!run.job.publication) return WriteFile(run, file, jpeg);
    if (!run.job.publication->WritePicture(g, jpeg)) return false;
    std::lock_guard lock(run.mutex);
    run.outcome.written.push_back(file);
    return true;
}

// The pictures of one row, in frame order, after reserving what one of its
// frames may take to decode.
void RowPicturesJob(ExportRun& run, PicturePlan& plan, const RowSlots& row) {
    const ReviewDirJob& job = run.job;
    if (PublicationClosed(job)) return;
    std::array<int32_t, 2> source = {0, 0};
    if (job.frame_size && plan.gate.Budget() != 0) source = job.frame_size(job.rows[row.row]);
    // One reservation serves the whole loop because the row's frames are made one after another.
    // With no budget or no size reader it is asked for 0 x 0.
    PictureMemoryReservation reservation(plan.gate, DecodeReservationBytes(source[0], source[1]));
    for (std::size_t g = row.first; g < row.first + row.count; ++g) {
        if (PublicationClosed(job)) return;
        const PictureSlot& slot = plan.slots[g];
        DrawnFramePicture picture;
        const bool made = job.render && job.render(slot.row, job.rows[slot.row], slot.frame, picture);
        // Asked again because a render can take long: a picture that comes after the stop is
        // neither stored nor reported missing.
        if (PublicationClosed(job)) return;
        if (!made) {
            ReportMissing(run, plan, g, "no picture");
            continue;
        }
        const std::string jpeg = EncodeJpeg(picture);
        // Without a publication, WriteFile has already listed a failed write in `failures`, which
        // makes the export not ok; an entry in `missing` alone does not.
        if (jpeg.empty() || !StorePicture(run, g, slot.file_name, jpeg)) {
            ReportMissing(run, plan, g, "not written");
            continue;
        }
        plan.settled[g] = true;
        // Only a stored picture changes its size; the others keep kUnmadeSize.
        plan.sizes[g] = {picture.width, picture.height};
    }
}

std::vector<std::array<int32_t, 2>> MakePictures(ExportRun& run, const std::vector<PictureSlot>& slots) {
    const ReviewDirJob& job = run.job;
    // Without a publication the job's wish for parallel work is passed over: the gate then gets no
    // budget and the worker override is 0.
    const bool parallel = job.parallel && job.publication != nullptr;
    PicturePlan plan{slots, std::vector<std::array<int32_t, 2>>(slots.size(), kUnmadeSize),
                     std::vector<char>(slots.size(), 0),
                     PictureMemoryGate(parallel ? PictureMemoryBudget(job.free_memory) : 0)};
    const std::vector<RowSlots> rows = RowPictureIndex(slots);
    const int32_t workers = ReviewPictureWorkers(rows.size(), parallel, std::thread::hardware_concurrency(),
                                                 job.free_memory, parallel ? job.worker_override : 0);
    if (parallel && !rows.empty())
        WriteInfoLog("[ReviewDir] the pictures of " + std::to_string(rows.size()) +
                     " row(s): " + std::to_string(workers) + " worker(s)");
    // The jobs hold `run`, `plan` and `rows` by reference, so all of them must have ended before
    // this function returns.
    const std::vector<uint64_t> failed =
        RunRowsInParallel(rows.size(), workers, [&](uint64_t k) { RowPicturesJob(run, plan, rows[k]); });
    for (uint64_t k : failed) {
        WriteWarningLog("[NotesExport] the annotated frames of row " + std::to_string(rows[k].row) +
                        " could not be made");
        // A failed row may have stored some pictures before it broke off; only the slots it left
        // unsettled are reported.
        for (std::size_t g = rows[k].first; g < rows[k].first + rows[k].count; ++g)
            if (!plan.settled[g]) ReportMissing(run, plan, g, "no picture");
    }
    return plan.sizes;
}

// Ends an export through a publication: what is staged is published at once.
void FinishPublication(const ReviewDirJob& job) {
    if (!job.publication) return;
    // Finished must be marked before publishing: WriteReviewDirPublished, once it sees the
    // publication published, asks whether the export finished, and only then waits for its thread
    // to end. In the other order it could miss that and go on too early.
    job.publication->MarkFinished();
    job.publication->Publish();
}

}  // namespace

std::string NoteImageSource(const NoteAttachment& image) {
    // The store's own file, or a copy it knows of, each checked against the
    // picture's size and digest; else the picture's own file.
    if (IsAttachmentDigest(image.sha256)) {
        std::string stored = TheNoteAttachmentStore().LocalPathOf(image);
        if (!stored.empty()) return stored;
    }
    // The form with an error code does not throw: a path that cannot be examined counts as a
    // picture that is not here.
    std::error_code error;
    if (!image.local_path.empty() && std::filesystem::is_regular_file(image.local_path, error)) return image.local_path;
    return "";
}

ReviewDirOutcome WriteReviewDir(const ReviewDirJob& job) {
    ReviewDirOutcome outcome;
    outcome.folder = job.publication ? job.publication->TargetFolder() : job.folder;
    outcome.quiet = job.quiet;
    ExportRun run{job, outcome, {}};
    // Made first because its slots are the common list: the publication's pictures, the row jobs,
    // the sizes and the page all use the same indexes into it.
    const ReviewRecord record = BuildReviewRecord(job.rows, job.numbering);
    if (job.publication) {
        job.publication->SetPictures(record.slots);
        if (!job.publication->PreparePart()) {
            WriteErrorLog("[ReviewDir] cannot write beside " + outcome.folder + ": the review is not exported");
            outcome.failures.push_back("the folder " + outcome.folder + ": cannot be prepared");
            // Needed on this early way out too, or the caller waiting for the publication would be
            // held until the watchdog publishes.
            FinishPublication(job);
            return outcome;
        }
        WriteFile(run, "export.json", record.text);
    } else {
        std::vector<std::string> made;
        std::string reason;
        if (!MakeExportFolders(job.folder, made, reason)) {
            const std::string failure = "the folder " + job.folder + ": " + reason;
            WriteErrorLog("[ReviewDir] cannot create " + failure);
            outcome.failures.push_back(failure);
            return outcome;
        }
    }
    // The page is built after the copies and the pictures, since it needs to know which images
    // arrived and how large each picture came out. It points at the job's rows and does not copy
    // them.
    ReviewPageInput page;
    page.rows = &job.rows;
    page.copied_images = CopyNoteImages(run);
    page.slots = record.slots;
    page.picture_sizes = MakePictures(run, record.slots);
    if (!job.publication) WriteFile(run, "export.json", record.text);
    WriteFile(run, "export.html", BuildReviewPage(page));
    FinishPublication(job);
    // Frames without a picture do not count here: 12 files written, no failure and 2 pictures
    // missing is logged as "wrote", with both numbers.
    outcome.ok = outcome.failures.empty();
    (outcome.ok ? WriteInfoLog
                : WriteErrorLog)("[ReviewDir] " + std::string(outcome.ok ? "wrote " : "failed to write ") +
                                 outcome.folder + ": " + std::to_string(outcome.written.size()) + " file(s), " +
                                 std::to_string(outcome.missing.size()) + " picture(s) missing");
    return outcome;
}

bool StartReviewDirExport(ReviewDirJob job) {
    // The job moves into the closure before the runner decides, so after a refusal it is gone and
    // another try needs a copy kept by the caller. The page is opened from the runner's thread,
    // and only for an export that is ok.
    return ReviewDirRunner().Start("qj-notes-export", [job = std::move(job)] {
        ReviewDirOutcome outcome = WriteReviewDir(job);
        if (!outcome.quiet && outcome.ok) OpenURLInBrowser(outcome.folder + "/export.html");
        return outcome;
    });
}

namespace {

// The publication of the last close outlives the call and the threads that still hold it.
std::mutex g_last_close_mutex;
// Each close puts its own publication here and lets go of the one before; threads still using that
// one keep it alive through their own pointers.
std::shared_ptr<ReviewExportProgress> g_last_close;

// A complete plan logs nothing. An incomplete one may still be all published, with only pictures
// lacking, and the line tells the two cases apart.
void LogIncompletePlan(const std::string& folder, const ReviewPublishPlan& plan) {
    if (plan.complete) return;
    WriteWarningLog("[ReviewDir] " + folder +
                    (plan.all_published ? ": published" : ": not all published (the rest in its .part)") + ", " +
                    std::to_string(plan.missing.size()) + " picture(s) missing");
}

}  // namespace

ReviewPublishPlan WriteReviewDirPublished(ReviewDirJob job, const std::shared_ptr<ReviewExportProgress>& publication,
                                          ReviewCloseLimits limits) {
    job.folder = publication->StagingFolder();
    job.publication = publication;
    job.quiet = true;
    // Shared with the export thread because this function may return first, and the promise must
    // still be there when that thread sets it.
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> export_ended = ended->get_future();
    try {
        // Not waited for here: a stuck decode must not hold up the caller past its limit.
        StartOwnedThread("qj-notes-export", [job = std::move(job), ended] {
            WriteReviewDir(job);
            ended->set_value();
        });
        StartOwnedThread("qj-review-pub", [publication, limit = limits.watchdog] {
            // With the default limits an unfinished export is published after 280 s, which leaves
            // 10 s of the caller's 290 s for the publishing itself.
            if (!publication->WaitFinished(limit)) publication->Publish();
        });
    } catch (const std::system_error& error) {
        WriteErrorLog(std::string("[ReviewDir] cannot start the review export: ") + error.what());
        // Also reached when the export started but its watchdog did not: with nothing left to cut
        // a long export short, what exists is published at once.
        publication->Publish();
    }
    // An export that finished is only returning: let it end before the caller goes on.
    if (publication->WaitPublished(limits.wait) && publication->WaitFinished(std::chrono::milliseconds(0)))
        export_ended.wait_for(std::chrono::seconds(5));
    // Read whether or not the waits above ended in time, so the plan may show an export that is
    // still going on.
    return publication->Summary();
}

ReviewPublishPlan PublishReviewFolderAtClose(ReviewDirJob job, ReviewCloseLimits limits) {
    // Kept for the publication and the log line: the job is moved away below, and its folder is
    // then replaced by the staging folder.
    const std::string folder = job.folder;
    const std::shared_ptr<ReviewExportProgress> publication = MakeReviewExportProgress(folder);
    {
        // Held for the swap only, not for the export, which may take minutes.
        std::lock_guard lock(g_last_close_mutex);
        g_last_close = publication;
    }
    job.parallel = true;
    const ReviewPublishPlan plan = WriteReviewDirPublished(std::move(job), publication, limits);
    LogIncompletePlan(folder, plan);
    return plan;
}

bool ReviewDirExportRunning() { return ReviewDirRunner().Running(); }

std::vector<ReviewDirOutcome> TakeReviewDirOutcomes() { return ReviewDirRunner().Take(); }

void JoinReviewDirExport() { ReviewDirRunner().Join(); }

bool ReadReviewDirFile(const std::string& folder, const std::string& name, std::string& bytes) {
    return ReadWhole(folder + "/" + name, bytes);
}
