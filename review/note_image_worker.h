#pragma once
// The note-pictures worker: one background thread, "qj-note-images", started
// with its first job and detached, that runs note-picture work one job after
// another away from the main thread. What it has to tell the user goes to a
// notice queue that the main thread takes and shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NoteImageNotice {
    std::string text;
    int32_t level = 0;

    bool operator==(const NoteImageNotice&) const = default;
};

// Puts the task ahead of the jobs already waiting and wakes the worker; the
// first call starts the worker (std::system_error when it cannot, and then
// nothing is queued). An empty task is ignored.
void RunNoteImageCopyJob(std::function<void()> task);
// Puts the task behind the jobs already waiting; otherwise as above.
void QueueOnNoteImageWorker(std::function<void()> task);

// Queues a notice for the main thread. Any thread.
void PostNoteImageNotice(std::string text, int32_t level);

// The notices queued so far, oldest first, leaving the queue empty.
std::vector<NoteImageNotice> TakeNoteImageNotices();

// Tells the user, at level 1, that `count` note images were not found and so
// not written beside a saved playlist.
void ReportImagesNotWrittenBeside(int32_t count, const std::string& playlist_path);
