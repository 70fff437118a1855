#include "review/note_image_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "foundation/thread_names.h"

namespace {

struct NoteImageWorker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<NoteImageNotice> notices;
    bool started = false;
};

// Never destroyed: the detached worker may still wait on it while the process exits.
NoteImageWorker& State() {
    static auto* state = new NoteImageWorker;
    return *state;
}

void RunNoteImageJob(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        // A failed job must not end the process from a detached thread;
        // each job reports its own outcome.
    }
}

[[noreturn]] void RunJobs() {
    NoteImageWorker& state = State();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.wake.wait(lock, [&state] { return !state.jobs.empty(); });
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
    if (!state.started) {
        StartNamedThread("qj-note-images", RunJobs).detach();
        state.started = true;
    }
    if (ahead) state.jobs.push_front(std::move(task));
    else state.jobs.push_back(std::move(task));
    state.wake.notify_one();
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
    PostNoteImageNotice("Playlist saved; " + std::to_string(count) +
                            " note image(s) not found, not written beside it",
                        1);
}
