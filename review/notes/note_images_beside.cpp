/*
 * Copies note pictures into a folder beside a saved playlist, as jobs that can run in the
 * background. StartNoteImageCopyJob counts a job and hands it to the store's runner, or runs it in
 * place. The job calls CopyNoteImagesBeside, which shares the distinct pictures between its own
 * thread and pooled helpers, each picture passing through WriteOne. FinishJob lowers the shared
 * count that WaitForNoteImageCopies watches.
 */
#include "review/notes/note_images_beside.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "foundation/debug_log.h"
#include "platform/files.h"
#include "platform/regular_file_reader.h"
#include "platform/worker_pool.h"
#include "playlist/note_images.h"
#include "review/note_attachment_store.h"
#include "ui/toolkit/hex_digest.h"

namespace {

// Pictures copied at once (this thread and its helpers).
constexpr size_t kCopyThreads = 4;

// The copy's helpers, shared by the copies of every save.
WorkerPool& NoteCopyHelpers() {
    // One worker fewer than kCopyThreads, since the thread that calls CopyNoteImagesBeside copies
    // too.
    static WorkerPool helpers({.thread_name = "qj-note-copy", .workers = kCopyThreads - 1});
    return helpers;
}

// pending is read and changed under mutex, and done is signalled at each decrease so that a waiter
// checks again.
struct CopyJobCount {
    std::mutex mutex;
    std::condition_variable done;
    int32_t pending = 0;
};

CopyJobCount& Jobs() {
    static auto* count = new CopyJobCount;  // the detached worker may finish during exit
    return *count;
}

// "/a/b.json" gives "/a" and "b.json" gives ".". "/b.json" gives an empty string, which still
// makes a rooted path once the caller adds "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A regular file (never a link) whose bytes have the picture's digest.
bool HoldsPicture(const std::string& path, const NoteAttachment& picture) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // A size mismatch saves reading the file. Without a recorded size the digest alone decides.
    if (picture.bytes > 0 && info.st_size != picture.bytes) return false;
    RegularFileReader reader;
    if (!reader.Open(path)) return false;
    Sha256Stream digest;
    std::string chunk(1 << 20, '\0');
    for (uint64_t offset = 0; offset < reader.Size(); offset += chunk.size()) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(chunk.size(), reader.Size() - offset));
        if (!reader.ReadExactAt(offset, chunk.data(), count) || !digest.Update(chunk.data(), count)) return false;
    }
    return digest.FinishHex() == picture.sha256;
}

bool WriteOne(NoteAttachmentStore& store, const NoteAttachment& picture, const std::string& folder, int32_t delay_ms) {
    const std::string target = folder + "/" + NoteImageFileName(picture.sha256, picture.content_type);
    // The file name comes from the digest, so a picture copied by an earlier save is found here
    // and the store is not read.
    if (HoldsPicture(target, picture)) return true;
    std::string bytes;
    if (!store.ReadPicture(picture, bytes)) return false;
    std::error_code failed;
    // The error code is not looked at: if the folder cannot be made, the write below fails and is
    // logged.
    std::filesystem::create_directories(folder, failed);
    if (delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    const FileReplaceResult written = ReplaceFileDurably(target, bytes, FileAccess::OwnerOnly, ".part");
    if (!written.Succeeded()) {
        WriteWarningLog("[Notes] could not write " + target + ": " + written.error);
        return false;
    }
    return true;
}

void FinishJob() {
    CopyJobCount& jobs = Jobs();
    std::lock_guard lock(jobs.mutex);
    --jobs.pending;
    jobs.done.notify_all();
}

}  // namespace

int32_t CopyNoteImagesBeside(NoteAttachmentStore& store, const std::vector<NoteAttachment>& pictures,
                             const std::string& playlist_path) {
    const std::string folder = FolderOf(playlist_path) + "/" + AttachmentsFolderBeside(playlist_path);
    int32_t delay_ms = 0;
    {
        std::lock_guard lock(store.mutex);
        delay_ms = store.copy_delay_hook ? store.copy_delay_hook() : 0;
    }
    // The digest becomes part of a file name, so its form is checked first. Keeping one picture
    // per digest also stops two threads of this copy from writing the same target.
    std::set<std::string> seen;
    std::vector<const NoteAttachment*> unique;
    for (const NoteAttachment& picture : pictures)
        if (IsAttachmentDigest(picture.sha256) && seen.insert(picture.sha256).second) unique.push_back(&picture);
    // A few pictures at a time: checking one's digest overlaps writing and
    // syncing another, so a review's pictures go beside it at about the pace of `cp`.
    std::atomic<size_t> next{0};
    std::atomic<int32_t> not_written{0};
    const auto copy_some = [&] {
        // The atomic counter gives each index to one thread, so a slow picture does not hold up
        // the others.
        for (size_t i = next++; i < unique.size(); i = next++)
            if (!WriteOne(store, *unique[i], folder, delay_ms)) ++not_written;
    };
    // The calling thread takes one share: 1 picture needs no helper, 3 need 2, and 10 need 3. For
    // an empty list nothing is subtracted, as the unsigned result would wrap around.
    const size_t helpers = std::min<size_t>(kCopyThreads, unique.size()) - (unique.empty() ? 0 : 1);
    JobGroup group(NoteCopyHelpers());
    for (size_t i = 0; i < helpers; ++i)
        if (!group.Run(copy_some)) break;  // fewer helpers; this thread copies the rest
    copy_some();
    // The helpers use this function's locals by reference, so it must not return, nor read the
    // final count, before they are done.
    group.Wait();
    if (not_written > 0)
        WriteWarningLog("[SaveToJson] " + std::to_string(not_written.load()) +
                        " note image(s) not written beside the playlist (not found)");
    return not_written;
}

void StartNoteImageCopyJob(std::vector<NoteAttachment> pictures, const std::string& playlist_path,
                           NoteImagesCopied done) {
    NoteAttachmentStore& store = TheNoteAttachmentStore();
    std::function<void(std::function<void()>)> runner;
    {
        // The runner is copied under the lock and called after its release, because a job run in
        // place locks store.mutex itself.
        std::lock_guard lock(store.mutex);
        runner = store.background_runner_hook;
    }
    {
        // Counted before the hand-over, so a wait at close also covers a job that is queued but
        // not started.
        std::lock_guard lock(Jobs().mutex);
        ++Jobs().pending;
    }
    // The job owns its pictures, path and callback, since it may run after this call has returned.
    auto job = [&store, pictures = std::move(pictures), playlist_path, done = std::move(done)] {
        const int32_t not_written = CopyNoteImagesBeside(store, pictures, playlist_path);
        if (done) {
            done(not_written);
            // The job is counted as done after its report, here and below, so a successful wait
            // means the report was made too.
            FinishJob();
            return;
        }
        std::function<void(int32_t)> report;
        {
            std::lock_guard lock(store.mutex);
            report = store.missing_images_hook;
        }
        if (not_written > 0 && report) report(not_written);
        FinishJob();
    };
    if (!runner) {
        job();
        return;
    }
    try {
        // The runner gets a copy, which leaves this job whole for the fallback in the catch block.
        runner(job);
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Notes] the note-images worker could not start; copying now: ") + error.what());
        job();
    }
}

bool WaitForNoteImageCopies(int32_t limit_ms) {
    CopyJobCount& jobs = Jobs();
    std::unique_lock lock(jobs.mutex);
    // With nothing pending this returns at once. After a timeout the jobs are not stopped; the
    // wait just ends.
    if (jobs.done.wait_for(lock, std::chrono::milliseconds(limit_ms), [&jobs] { return jobs.pending <= 0; }))
        return true;
    WriteWarningLog(
        "[Notes] close: " + std::to_string(jobs.pending) +
        " copy job(s) of note images beside a playlist cut by the time limit (the profile's store keeps them)");
    return false;
}
