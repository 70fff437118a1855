/*
 * Runs one native dialog at a time on a thread of its own and brings the chosen paths back to the
 * main thread. Start marks the service open and launches RunDialogThread, which stores the paths
 * and sets finished_; TakeFinished, polled by the interface, then closes the cycle and runs the
 * completion. mutex_ guards the state both threads touch, and it is released before the joins, the
 * log lines and the completion. Stop ends the cycle for good, as stopped_ is not cleared again.
 */
#include "ui/shell/dialog_service.h"

#include <exception>

#include "platform/main_thread.h"
#include "platform/threads.h"
#include "ui/shell/dialog_close_guard.h"

namespace {

// One value per thread: only RunDialogThread sets it, so other threads read 0.
thread_local std::uintptr_t current_dialog_owner = 0;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Hands every open or save dialog the thread's owner, so that it stays above
// the player instead of opening behind it.
class OwnedDialogRunner final : public DialogRunner {
public:
    explicit OwnedDialogRunner(DialogRunner& runner) : runner_(runner) {}
    DialogAnswer Run(const DialogRequest& request) override {
        // The request is const, so the owner goes into a copy. A folder request passes through
        // with the owner it came with.
        DialogRequest owned = request;
        if (owned.kind != DialogKind::ChooseFolder) owned.owner_window = CurrentDialogOwner();
        return runner_.Run(owned);
    }
    void Stop() override { runner_.Stop(); }

private:
    DialogRunner& runner_;
};

}  // namespace

std::uintptr_t CurrentDialogOwner() { return current_dialog_owner; }

NativeDialogService::NativeDialogService(std::shared_ptr<DialogRunner> runner, LogSink log)
    : runner_(std::move(runner)), log_(std::move(log)) {}

NativeDialogService::~NativeDialogService() { Stop(); }

// The slot is claimed under the lock, and everything slow follows after it. open_ stays true from
// here until TakeFinished or Stop, not merely until the dialog's thread ends, so a start made
// between the dialog closing and its delivery is refused too.
bool NativeDialogService::Start(const std::string& title, DialogWork work, DialogCompletion completion) {
    bool began = false;
    std::string open_title;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ && !stopped_) {
            began = true;
            open_ = true;
            finished_ = false;
            // Each dialog gets its own single close refusal.
            close_refused_ = false;
            title_ = title;
            completion_ = std::move(completion);
            results_.clear();
            ++started_;
        }
        // On success this is the new title; on refusal it is the title of the dialog already
        // showing, for the log line below.
        open_title = title_;
    }
    if (!began) {
        log_("[Dialog] " + Quoted(title) + " not opened: " + Quoted(open_title) + " is open, brought to the front");
        BringToFront();
        return false;
    }
    // The earlier dialog's thread has stored its result already; this only reaps it.
    if (thread_.joinable()) thread_.join();
    // Written before the thread starts so that its own lines come after this one.
    log_("[Dialog] " + Quoted(title) + " opened off the render thread");
    // Not a pool job: the native dialog runs its own event loop on it until the user answers.
    thread_ = std::thread(&NativeDialogService::RunDialogThread, this, std::move(work), title);
    return true;
}

void NativeDialogService::RunDialogThread(DialogWork work, std::string title) {
    SetCurrentThreadName("qj-dialog");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Read once as the thread begins: a window registered later only affects the next dialog.
        current_dialog_owner = native_window_;
    }
    OwnedDialogRunner owned(*runner_);
    DialogPaths paths;
    try {
        // An exception leaving a thread's function would end the process, so both handlers log it
        // and go on. The paths then stay empty, and the completion sees the same empty list as
        // after a cancel.
        paths = work(owned);
    } catch (const std::exception& error) {
        log_("[Dialog] " + Quoted(title) + " failed: " + error.what());
    } catch (...) {
        log_("[Dialog] " + Quoted(title) + " failed with an unknown error");
    }
    current_dialog_owner = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // The paths and the flag change under one lock, so TakeFinished cannot see finished_ without
    // its results.
    results_ = std::move(paths);
    finished_ = true;
}

bool NativeDialogService::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

std::string NativeDialogService::Title() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ ? title_ : std::string();
}

// Moves the completion and paths out, resets the state, and only then joins and calls back. The
// completion runs without the lock and with open_ already false, so it may query the service or
// start the next dialog itself. The join is short, because setting finished_ is the dialog
// thread's last step.
bool NativeDialogService::TakeFinished() {
    DialogCompletion completion;
    DialogPaths results;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_ || !finished_) return false;
        completion = std::move(completion_);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        completion_ = nullptr;
        results = std::move(results_);
        results_.clear();
        open_ = false;
        finished_ = false;
        ++ended_;
    }
    if (thread_.joinable()) thread_.join();
    if (completion) completion(results);
    return true;
}

void NativeDialogService::BringToFront() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) ++raised_;
}

// While a dialog is open, the first call returns true and the second returns false, which lets the
// window close. With no dialog open the answer is false and close_refused_ is left untouched.
bool NativeDialogService::RefuseClose() {
    std::string title;
    bool refuse = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return false;
        title = title_;
        refuse = !close_refused_;
        close_refused_ = true;
    }
    if (!refuse) {
        log_("[Dialog] close accepted: " + Quoted(title) + " is still open and is ended with the player");
        return false;
    }
    log_("[Dialog] close refused: " + Quoted(title) + " is open");
    // BringToFront takes mutex_ itself, and the mutex is not recursive, so this call has to stay
    // outside the locked block above.
    BringToFront();
    return true;
}

void NativeDialogService::MarkVeilDrawn(int frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    veil_frame_ = frame;
}

NativeDialogSnapshot NativeDialogService::Snapshot(int current_frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    NativeDialogSnapshot snapshot;
    snapshot.open = open_;
    snapshot.title = open_ ? title_ : std::string();
    snapshot.started = started_;
    snapshot.ended = ended_;
    // Drawn in frame 100, the veil counts as shown in frames 100, 101 and 102, and no longer in
    // 103. A negative veil_frame_ means it has not been drawn yet.
    snapshot.veil = veil_frame_ >= 0 && current_frame - veil_frame_ < 3;
    snapshot.owner = reinterpret_cast<std::uintptr_t>(player_window_);
    snapshot.raised = raised_;
    return snapshot;
}

void NativeDialogService::SetPlayerWindow(void* handle, std::uintptr_t native_window) {
    std::lock_guard<std::mutex> lock(mutex_);
    player_window_ = handle;
    native_window_ = native_window;
}

void* NativeDialogService::PlayerWindow() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return player_window_;
}

// stopped_ is set first so that no new dialog can begin while the current one is being ended. The
// runner is stopped and the thread joined without the lock: the dialog thread needs mutex_ to
// store its result, so joining while holding it would deadlock. A second call, such as the
// destructor's, finds nothing left to join.
void NativeDialogService::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    if (runner_) runner_->Stop();
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // The main loop is going away: its completion must not run any more.
    completion_ = nullptr;
    results_.clear();
    open_ = false;
    finished_ = false;
}

NativeDialogService& NativeDialogServiceInstance() {
    // Never freed: a dialog thread may outlive static destruction otherwise.
    static NativeDialogService* service = new NativeDialogService(MakeZenityDialogRunner());
    DOVRANE_MAIN_THREAD_STATIC(service);
    return *service;
}

bool StartDialogOffRenderThread(const std::string& title, DialogWork work, DialogCompletion completion) {
    NativeDialogService& service = NativeDialogServiceInstance();
    // The hooks are skipped while a dialog is open, since Start will refuse this request anyway.
    if (!service.IsOpen()) InstallNativeDialogHooks();
    return service.Start(title, std::move(work), std::move(completion));
}

void StopNativeDialogs() { NativeDialogServiceInstance().Stop(); }
