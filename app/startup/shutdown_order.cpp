/*
 * Runs the close as one fixed sequence of hooks: the order is decided here, the work is done by
 * the hooks. RunShutdownOrder clears the running flag, has CloseStepList turn the run's flags into
 * a plan, and splits that plan around the thread joins. Steps named in kStepsBeforeJoins run ahead
 * of the joins, the others after the final autosave. A hook that is not set is skipped.
 */
#include "app/startup/shutdown_order.h"

#include <algorithm>
#include <cstdio>

#include "app/startup/bounded_join.h"
#include "foundation/debug_log.h"
#include "foundation/running_flag.h"

namespace {

void RunIfSet(const std::function<void()>& step) {
    if (step) step();
}

// The two ways in from outside stop first, so no command or hand-off lands in
// a player whose workers are being joined; the review folder's outcome goes
// out before the automation server stops, so its tool still hears it.
constexpr CloseStep kStepsBeforeJoins[] = {CloseStep::SingleInstance, CloseStep::ReviewFolder,
                                           CloseStep::AutomationServer};

bool RunsBeforeJoins(CloseStep step) {
    return std::find(std::begin(kStepsBeforeJoins), std::end(kStepsBeforeJoins), step) != std::end(kStepsBeforeJoins);
}

}  // namespace

std::vector<CloseStep> CloseStepList(const CloseFlags& flags) {
    std::vector<CloseStep> steps{CloseStep::ProfileSessionLayout};
    if (flags.disk_cache_not_kept) {
        steps.push_back(CloseStep::DiskCache);
        steps.push_back(CloseStep::DiskCacheFiles);
    }
    steps.push_back(CloseStep::SingleInstance);
    // An empty playlist drops this step even when a review folder was given.
    if (flags.review_folder_given && !flags.playlist_empty) steps.push_back(CloseStep::ReviewFolder);
    steps.push_back(CloseStep::AutomationServer);
    steps.push_back(CloseStep::Services);
    steps.push_back(CloseStep::Export);
    if (flags.online_review_client) steps.push_back(CloseStep::OnlineReview);
    steps.push_back(CloseStep::EndOfProcess);
    return steps;
}

std::string SlowCloseText(const std::string& what, double seconds) {
    // Exactly 2.0 s still gives an empty text, and so does NaN, as the test is negated; 2.5 s
    // gives "took 2500 ms". A long name is cut to fit the buffer.
    if (!(seconds > 2.0)) return {};
    char text[160];
    std::snprintf(text, sizeof text, "[Close] slow: %s took %.0f ms", what.c_str(), seconds * 1000.0);
    return text;
}

JoinOutcome JoinNamedThread(std::thread& thread, const std::string& what, std::chrono::milliseconds limit) {
    // A thread joining itself would deadlock, and one never started or already joined has nothing
    // to wait for.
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
    RunIfSet(hooks.remove_wake);
    RunIfSet(hooks.timer_resolution_off);
    // Cleared before the wake below: a worker woken while the flag was still set could go back to
    // sleep and hold up its join.
    RunningFlag().exchange(false);
    RunIfSet(hooks.wake_sleeping_workers);
    const auto close_start = std::chrono::steady_clock::now();

    const auto run_step = [&](CloseStep step) {
        if (hooks.run_close_step) hooks.run_close_step(step, current_frame, close_start);
    };
    const CloseFlags flags = hooks.close_flags ? hooks.close_flags() : CloseFlags{};
    // One plan serves both passes, so a flag that changes during the joins can neither repeat a
    // step nor lose one.
    const std::vector<CloseStep> plan = CloseStepList(flags);
    for (CloseStep step : kStepsBeforeJoins)
        if (std::find(plan.begin(), plan.end(), step) != plan.end()) run_step(step);

    if (hooks.threads_to_join) {
        for (ThreadToJoin& entry : hooks.threads_to_join())
            if (entry.thread != nullptr) JoinNamedThread(*entry.thread, entry.what, hooks.join_limit);
    }
    RunIfSet(hooks.after_joins);
    RunIfSet(hooks.final_autosave);

    // Keeps the plan's order, so EndOfProcess comes last.
    for (CloseStep step : plan)
        if (!RunsBeforeJoins(step)) run_step(step);
}
