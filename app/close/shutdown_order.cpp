/*
 * Decides which close steps run and in what order, joins threads within a time limit, and words
 * the log lines of the close. The step list depends on the flags alone, so nothing is closed here
 * by building it. A join passes through the bounded join and reports how it ended; the phase and
 * step lines only record progress.
 */
#include "app/close/shutdown_order.h"

#include <cstdio>
#include <iterator>

#include "app/close/bounded_join.h"
#include "foundation/debug_log.h"

std::vector<CloseStep> CloseStepOrder(const CloseFlags& flags) {
    std::vector<CloseStep> steps{CloseStep::ProfileSessionLayout};
    // The numbers are names, not the running order: with each flag set and rows in the playlist,
    // the steps run as 0, 1, 6, 2, 3, 4, 5, 7, 8, 9.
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
    // Written as a negation so that NaN also gives an empty text. Exactly 2.0 is not slow; 2.5
    // gives "took 2500 ms".
    if (!(seconds > 2.0)) return {};
    char text[160];
    std::snprintf(text, sizeof text, "[Close] slow: %s took %.0f ms", what.c_str(), seconds * 1000.0);
    return text;
}

JoinOutcome JoinNamedThread(std::thread& thread, const std::string& what, std::chrono::milliseconds limit) {
    // A thread cannot wait for its own end: joining itself, it would sit out the limit.
    if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return JoinOutcome::Skipped;
    const auto start = std::chrono::steady_clock::now();
    // The overrun is already logged in there, so no slow line is added.
    if (!JoinWithin(thread, limit, what)) return JoinOutcome::LeftBehind;
    const std::string slow =
        SlowCloseText(what, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!slow.empty()) WriteWarningLog(slow);
    return JoinOutcome::Joined;
}

namespace {

std::string ClosePhaseLine(ClosePhase phase) {
    switch (phase) {
        case ClosePhase::HandOffFiles: return "[Close] noting the files handed over";
        case ClosePhase::HideWindows: return "[Close] hiding the windows";
        case ClosePhase::ReviewExporting: return "[Close] sending review-exporting";
        case ClosePhase::RemoveWake: return "[Close] removing the wake";
        case ClosePhase::StopRunning: return "[Close] telling the workers to stop";
        case ClosePhase::LeaveReviews: return "[Close] leaving the reviews";
        case ClosePhase::JoinThreads: return "[Close] joining the film threads and the watcher";
        case ClosePhase::StopLeftWork: return "[Close] stopping the work left after the joins";
        case ClosePhase::FinalAutosave: return "[Close] saving the playlist";
    }
    // Reached only by a value outside the enum, as the switch has no default.
    return "[Close] ?";
}

std::string CloseStepLine(CloseStep step) {
    // Indexed by the step's number, not by its place in the running order: "disk cache files"
    // stands at 6 though it runs after 1. A new step needs its name at its own number.
    static const char* const kNames[] = {"profile, session and layout",
                                         "disk cache",
                                         "single instance",
                                         "review folder",
                                         "automation server",
                                         "services",
                                         "disk cache files",
                                         "export",
                                         "online review",
                                         "end of process"};
    const auto index = static_cast<size_t>(step);
    const char* name = index < std::size(kNames) ? kNames[index] : "?";
    return "[Close] step " + std::to_string(index) + ": " + name;
}

}  // namespace

void LogClosePhase(ClosePhase phase) { WriteInfoLog(ClosePhaseLine(phase)); }

void LogCloseStep(CloseStep step) { WriteInfoLog(CloseStepLine(step)); }
