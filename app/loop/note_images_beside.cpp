/*
 * Copies a playlist's note images out of the attachment store into the folder beside the playlist,
 * checking every file by its SHA-256. WriteNoteImagesBeside packs the work into a job that takes
 * its settings from the store, runs CopyImages and reports the number of missing images. The
 * store's background runner takes the job when there is one; otherwise it runs before the call
 * returns. The store's mutex guards only the reading of its hooks and delay, not the copying.
 */
#include "app/loop/note_images_beside.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>

#include "foundation/debug_log.h"
#include "playlist/document_paths.h"
#include "playlist/note_images.h"
#include "review/note_attachment_store.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(const std::string& path) {
    // Binary mode matters because a text-mode read may translate line ends on some platforms and
    // change the hash.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file already in place counts only by its content: one of the right size
// but other bytes is another picture.
bool HoldsImage(const std::string& path, const NoteAttachment& image) {
    std::error_code code;
    if (!fs::is_regular_file(path, code)) return false;
    return Sha256HexOf(FileBytes(path)) == image.sha256;
}

// Copies the store's file to the target through a part file renamed over it,
// so a reader never meets half a picture and the old target goes only when
// the new one is whole.
bool CopyOver(const std::string& source, const std::string& target, const NoteAttachment& image) {
    std::error_code code;
    // A folder that cannot be made needs no check of its own: copy_file then fails and sets `code`
    // itself.
    fs::create_directories(fs::path(target).parent_path(), code);
    const std::string part = target + ".part";
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, code);
    if (!code) fs::rename(part, target, code);
    if (code) {
        // This call overwrites `code`, so the failure is returned as a plain false instead of
        // being read from it again.
        fs::remove(part, code);
        return false;
    }
    return HoldsImage(target, image);
}

int CopyImages(NoteAttachmentStore& store, const std::string& playlist_path, const std::vector<NoteAttachment>& images,
               int32_t delay_ms) {
    const std::string folder = JoinFolderPath(FolderOfPath(playlist_path, true), AttachmentsFolderBeside(playlist_path));
    int missing = 0;
    for (const NoteAttachment& image : images) {
        const std::string target = JoinFolderPath(folder, NoteImageFileName(image.sha256, image.content_type));
        if (HoldsImage(target, image)) continue;
        const std::string source = store.LocalPathOf(image);
        if (source.empty()) {
            ++missing;
            continue;
        }
        // The delay applies to each image about to be copied; images already in place or absent
        // from the store skip it.
        if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        if (!CopyOver(source, target, image)) ++missing;
    }
    return missing;
}

}  // namespace

int WriteNoteImagesBeside(NoteAttachmentStore& store, const std::string& playlist_path,
                          std::vector<NoteAttachment> images, std::function<void(int)> done) {
    if (images.empty()) {
        if (done) done(0);
        return 0;
    }
    auto result = std::make_shared<int>(0);
    // The job holds the store by reference, so the store must outlive a queued job. The path,
    // images and callback are owned by the job, and `result` is shared because the job may finish
    // after this function has returned.
    auto job = [&store, path = playlist_path, images = std::move(images), done = std::move(done), result] {
        int32_t delay = 0;
        std::function<void(int32_t)> report;
        {
            std::lock_guard lock(store.mutex);
            delay = store.copy_delay_ms;
            report = store.missing_images_hook;
        }
        *result = CopyImages(store, path, images, delay);
        if (*result > 0) {
            WriteDebugLog("[SaveToJson] " + std::to_string(*result) +
                          " note image(s) not written beside the playlist (not found)");
            // The store's hook is a fallback: a caller that passed `done` gets the count there
            // instead.
            if (!done && report) report(*result);
        }
        if (done) done(*result);
    };
    std::function<void(std::function<void()>)> runner;
    {
        std::lock_guard lock(store.mutex);
        runner = store.background_runner_hook;
    }
    if (runner) {
        runner(std::move(job));
        // The count may not be known yet, so 0 here does not mean that every image was written.
        return 0;
    }
    job();
    return *result;
}
