/*
 * Plays dialogs from a queue: Run records the request, wakes WaitForRequests, blocks for a release
 * if hold is set, then takes the oldest answer. One mutex guards the state, and one condition
 * variable serves both kinds of waiter, hence notify_all.
 */
#include "tests/fakes/scripted_dialog_runner.h"

#include <chrono>

void ScriptedDialogRunner::AddAnswer(DialogAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Wakes nobody, as Run does not wait for answers: queue one before its dialog gets that far.
    answers_.push_back(std::move(answer));
}

void ScriptedDialogRunner::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted, so a release given before its dialog starts is not lost.
    ++releases_;
    changed_.notify_all();
}

bool ScriptedDialogRunner::WaitForRequests(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= count; });
}

std::vector<DialogRequest> ScriptedDialogRunner::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

DialogAnswer ScriptedDialogRunner::Run(const DialogRequest& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return DialogAnswer{false, {}, "The dialog was not shown: the player is closing."};
    requests_.push_back(request);
    changed_.notify_all();
    if (hold_) {
        changed_.wait(lock, [&] { return stopped_ || releases_ > 0; });
        // Stop wins over a release that is also pending.
        if (stopped_) return DialogAnswer{false, {}, "The dialog was ended: the player is closing."};
        --releases_;
    }
    if (answers_.empty()) return DialogAnswer{true, {}, ""};
    DialogAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void ScriptedDialogRunner::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}
