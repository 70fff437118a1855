#include "app/close/shutdown_order.h"

#include <cstdio>

#include "app/close/bounded_join.h"
#include "foundation/debug_log.h"
#include "foundation/running_flag.h"

namespace {

void RunIfSet(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

std::vector<CloseStep> CloseStepOrder(const CloseFlags& flags) {
    std::vector<CloseStep> steps{CloseStep::ProfileSessionLayout};
    if (flags.disk_cache_not_kept) {
        steps.push_back(CloseStep::DiskCache);
        steps.push_back(CloseStep::DiskCacheFiles);
    }
    steps.push_back(CloseStep::SingleInstance);
    if (flags.review_folder_given && !flags.playlist_empty) steps.push_back(CloseStep::ReviewFolder);
    steps.push_back(CloseStep::AutomationServer);
    steps.push_back(CloseStep::Services);
    steps.push_back(CloseStep::Export);
    if (flags.online_review_client) steps.push_back(CloseStep::OnlineReview);
    steps.push_back(CloseStep::EndOfProcess);
    return steps;
}

std::string SlowCloseText(const std::string& what, double seconds) {
    if (!(seconds > 2.0)) return {};
    char text[160];
    std::snprintf(text, sizeof text, "[Close] slow: %s took %.0f ms", what.c_str(), seconds * 1000.0);
    return text;
}

JoinOutcome JoinNamedThread(std::thread& thread, const std::string& what, std::chrono::milliseconds limit) {
    if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return JoinOutcome::Skipped;
    const auto start = std::chrono::steady_clock::now();
    if (!JoinWithin(thread, limit, what)) return JoinOutcome::LeftBehind;
    const std::string slow = SlowCloseText(what, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!slow.empty()) WriteDebugLog(slow);
    return JoinOutcome::Joined;
}

void RunShutdownOrder(const ShutdownHooks& hooks, int32_t current_frame) {
    RunIfSet(hooks.log_close_handoff);
    RunIfSet(hooks.hide_windows);
    RunIfSet(hooks.send_review_exporting);
    RunIfSet(hooks.remove_wake);
    // Every worker leaves its loop at its next check; the decode workers'
    // own stop wakes those that wait for requests.
    RunningFlag().exchange(false);
    const auto close_start = std::chrono::steady_clock::now();
    RunIfSet(hooks.leave_reviews);

    if (hooks.threads_to_join) {
        for (ThreadToJoin& entry : hooks.threads_to_join())
            if (entry.thread != nullptr) JoinNamedThread(*entry.thread, entry.what, hooks.join_limit);
    }
    RunIfSet(hooks.after_joins);
    RunIfSet(hooks.final_autosave);

    // Settings and session are saved before anything from outside is cut
    // off; the automation server stops only after the review folder's
    // outcome has gone out; the end of process is the last step.
    const CloseFlags flags = hooks.close_flags ? hooks.close_flags() : CloseFlags{};
    for (CloseStep step : CloseStepOrder(flags))
        if (hooks.run_close_step) hooks.run_close_step(step, current_frame, close_start);
}
