#pragma once
// A dialog runner that shows nothing: it answers from a script of answers
// given beforehand, for tests of the code that starts dialogs. With hold set,
// each dialog stays "open" until Release or Stop, as a person taking time to
// choose (or a dialog that hangs) would.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/dialogs/dialog_runner.h"

class ScriptedDialogRunner final : public DialogRunner {
public:
    explicit ScriptedDialogRunner(bool hold = false) : hold_(hold) {}

    // Queues the answer of the next dialog; a dialog with none queued is cancelled.
    void AddAnswer(DialogAnswer answer);
    // Lets one held dialog answer.
    void Release();
    // Waits (up to ten seconds) until `count` dialogs have started; true when they did.
    bool WaitForRequests(std::size_t count);
    std::vector<DialogRequest> Requests();

    DialogAnswer Run(const DialogRequest& request) override;
    void Stop() override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hold_ = false;
    bool stopped_ = false;
    int releases_ = 0;
    std::deque<DialogAnswer> answers_;
    std::vector<DialogRequest> requests_;
};
