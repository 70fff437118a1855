#include "review/reports/review_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/shell_openers.h"
#include "foundation/thread_names.h"
#include "platform/files.h"
#include "review/note_attachment_store.h"
#include "review/reports/report_runner.h"
#include "review/reports/review_page.h"
#include "review/reports/review_record.h"

// The JPEG writer's code lives in this one file, kept private to it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kJpegQuality = 90;
constexpr std::array<int32_t, 2> kUnmadeSize = {1920, 1080};

ReportRunner<ReviewDirOutcome>& Runner() {
    static ReportRunner<ReviewDirOutcome> runner;
    return runner;
}

void WriteFile(ReviewDirOutcome& outcome, const std::string& name, std::string_view bytes) {
    const FileReplaceResult result = ReplaceFileDurably(outcome.folder + "/" + name, bytes);
    if (result.Succeeded()) {
        outcome.written.push_back(name);
        return;
    }
    const std::string failure = name + " in " + outcome.folder + ": " + result.error;
    WriteDebugLog("[ReviewDir] cannot write " + failure);
    outcome.failures.push_back(failure);
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Where this computer keeps the note image: its own file, or the store's copy.
std::string NoteImageSource(const NoteAttachment& image) {
    std::error_code error;
    std::vector<std::string> candidates;
    if (!image.local_path.empty() && !IsRelayAttachmentId(image.local_path)) candidates.push_back(image.local_path);
    if (IsAttachmentDigest(image.sha256)) {
        NoteAttachmentStore& store = TheNoteAttachmentStore();
        std::lock_guard lock(store.mutex);
        const std::string folder = store.folder_hook ? store.folder_hook() : "";
        if (!folder.empty()) candidates.push_back(folder + "/" + image.sha256);
        const auto known = store.known_paths.images.find(image.sha256);
        if (known != store.known_paths.images.end())
            candidates.insert(candidates.end(), known->second.begin(), known->second.end());
    }
    for (const std::string& path : candidates)
        if (std::filesystem::is_regular_file(path, error)) return path;
    return "";
}

std::vector<std::vector<bool>> CopyNoteImages(const ReviewDirJob& job, ReviewDirOutcome& outcome) {
    std::vector<std::vector<bool>> copied(job.rows.size());
    for (uint64_t n = 0; n < job.rows.size(); ++n) {
        const std::vector<NoteAttachment> images = NoteAttachmentsOfRow(job.rows[n]);
        const std::string name = ReviewRowName(job.rows[n]);
        for (std::size_t k = 0; k < images.size(); ++k) {
            const std::string file = NoteImageFileName(name, n, static_cast<int32_t>(k + 1), images[k]);
            const std::string source = NoteImageSource(images[k]);
            std::string bytes;
            bool done = false;
            if (!source.empty() && ReadWhole(source, bytes)) {
                const std::size_t before = outcome.written.size();
                WriteFile(outcome, file, bytes);
                done = outcome.written.size() > before;
            } else {
                WriteDebugLog("[ReviewDir] note image " + file + " has no local file: shown as missing");
            }
            copied[n].push_back(done);
        }
    }
    return copied;
}

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string EncodeJpeg(const DrawnFramePicture& picture) {
    std::string bytes;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
        return bytes;
    if (!stbi_write_jpg_to_func(AppendBytes, &bytes, picture.width, picture.height, 4, picture.rgba.data(),
                                kJpegQuality))
        bytes.clear();
    return bytes;
}

std::vector<std::array<int32_t, 2>> MakePictures(const ReviewDirJob& job, const std::vector<PictureSlot>& slots,
                                                 ReviewDirOutcome& outcome) {
    std::vector<std::array<int32_t, 2>> sizes(slots.size(), kUnmadeSize);
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const PictureSlot& slot = slots[s];
        DrawnFramePicture picture;
        std::string reason;
        try {
            if (!job.render || !job.render(slot.row, job.rows[slot.row], slot.frame, picture)) reason = "no picture";
        } catch (const std::exception& error) {
            reason = "no picture";
            WriteDebugLog("[NotesExport] the annotated frames of row " + std::to_string(slot.row) +
                          " could not be made: " + error.what());
        }
        if (reason.empty()) {
            const std::string jpeg = EncodeJpeg(picture);
            const std::size_t before = outcome.written.size();
            if (!jpeg.empty()) WriteFile(outcome, slot.file_name, jpeg);
            if (outcome.written.size() > before) sizes[s] = {picture.width, picture.height};
            else reason = "not written";
        }
        if (!reason.empty())
            outcome.missing.push_back(slot.row_name + ", frame " + std::to_string(slot.display_frame) + ": " + reason);
    }
    return sizes;
}

}  // namespace

ReviewDirOutcome WriteReviewDir(const ReviewDirJob& job) {
    ReviewDirOutcome outcome;
    outcome.folder = job.folder;
    outcome.quiet = job.quiet;
    std::error_code error;
    std::filesystem::create_directories(job.folder, error);
    if (error) {
        const std::string failure = "the folder " + job.folder + ": " + error.message();
        WriteDebugLog("[ReviewDir] cannot create " + failure);
        outcome.failures.push_back(failure);
        return outcome;
    }
    const ReviewRecord record = BuildReviewRecord(job.rows, job.numbering);
    ReviewPageInput page;
    page.rows = &job.rows;
    page.copied_images = CopyNoteImages(job, outcome);
    page.slots = record.slots;
    page.picture_sizes = MakePictures(job, record.slots, outcome);
    WriteFile(outcome, "export.json", record.text);
    WriteFile(outcome, "export.html", BuildReviewPage(page));
    outcome.ok = outcome.failures.empty();
    WriteDebugLog("[ReviewDir] " + std::string(outcome.ok ? "wrote " : "failed to write ") + job.folder + ": " +
                  std::to_string(outcome.written.size()) + " file(s), " + std::to_string(outcome.missing.size()) +
                  " picture(s) missing");
    return outcome;
}

bool StartReviewDirExport(ReviewDirJob job) {
    return Runner().Start("qj-notes-export", [job = std::move(job)] {
        ReviewDirOutcome outcome = WriteReviewDir(job);
        if (!outcome.quiet && outcome.ok) OpenURLInBrowser(outcome.folder + "/export.html");
        return outcome;
    });
}

bool ReviewDirExportRunning() { return Runner().Running(); }

std::vector<ReviewDirOutcome> TakeReviewDirOutcomes() { return Runner().Take(); }

void JoinReviewDirExport() { Runner().Join(); }

bool ReadReviewDirFile(const std::string& folder, const std::string& name, std::string& bytes) {
    return ReadWhole(folder + "/" + name, bytes);
}
