#include "review/note_image_worker.h"

#include <deque>
#include <mutex>
#include <utility>

#include "foundation/owned_threads.h"

namespace {

struct NoteImageWorker {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    std::vector<NoteImageNotice> notices;
    bool running = false;  // a worker thread serves the queue
};

// Never destroyed: a worker left running at close may still use it while the process exits.
NoteImageWorker& State() {
    static auto* state = new NoteImageWorker;
    return *state;
}

void RunNoteImageJob(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        // A failed job must not end the worker; each job reports its own outcome.
    }
}

// Runs the queued jobs and ends when the queue is empty, so an idle player
// holds no thread and the close has only a running copy to wait for.
void RunJobs() {
    NoteImageWorker& state = State();
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.jobs.empty()) {
                state.running = false;
                return;
            }
            job = std::move(state.jobs.front());
            state.jobs.pop_front();
        }
        RunNoteImageJob(job);
    }
}

void Enqueue(std::function<void()> task, bool ahead) {
    if (!task) return;
    NoteImageWorker& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (ahead) state.jobs.push_front(std::move(task));
    else
        state.jobs.push_back(std::move(task));
    if (state.running) return;
    StartOwnedThread("qj-note-images", RunJobs);
    state.running = true;
}

}  // namespace

void RunNoteImageCopyJob(std::function<void()> task) { Enqueue(std::move(task), true); }

void QueueOnNoteImageWorker(std::function<void()> task) { Enqueue(std::move(task), false); }

void PostNoteImageNotice(std::string text, int32_t level) {
    NoteImageWorker& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.notices.push_back({std::move(text), level});
}

std::vector<NoteImageNotice> TakeNoteImageNotices() {
    NoteImageWorker& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return std::exchange(state.notices, {});
}

void ReportImagesNotWrittenBeside(int32_t count, const std::string& /*playlist_path*/) {
    PostNoteImageNotice("Playlist saved; " + std::to_string(count) + " note image(s) not found, not written beside it",
                        1);
}
