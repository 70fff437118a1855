/*
 * Turns a crash not yet offered into a notice and a pending question, and records it once that
 * question is answered. The offer stores the crash's folder and name before raising the flag, so
 * whoever finds the flag set also finds the record filled.
 */
#include "app/windows/crash_report_offer.h"

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "maintenance/crash_offer.h"
#include "platform/main_thread.h"
#include "viewer/viewer_notice.h"

namespace {

// The report asked about, until the question is answered.
struct PendingCrash {
    std::string crashes;
    std::string name;
};
PendingCrash& PendingCrashFile() {
    static PendingCrash crash;
    DOVRANE_MAIN_THREAD_STATIC(crash);
    return crash;
}

}  // namespace

std::atomic<bool>& CrashReportOfferPending() {
    static std::atomic<bool> pending{false};
    return pending;
}

bool OfferCrashReport(const std::string& profile_folder, std::time_t now) {
    if (profile_folder.empty()) return false;
    const std::string name = FindUnofferedCrash(profile_folder, static_cast<int64_t>(now));
    if (name.empty()) return false;
    const std::string crashes = profile_folder + "/crashes";
    WriteInfoLog("[SendLog] the last run closed unexpectedly (" + name + "): asking whether to send it");
    ShowViewerNotice("The player closed unexpectedly last time. Its crash report " + name + " is kept in " + crashes +
                     "; attach it when you report the problem.");
    PendingCrashFile() = {crashes, name};
    CrashReportOfferPending().store(true);
    return true;
}

bool OfferCrashReport() {
    std::string folder, error;
    if (!FindProfileFolder(folder, error)) return false;
    return OfferCrashReport(folder, std::time(nullptr));
}

void MarkPendingCrashOffered() {
    PendingCrash& crash = PendingCrashFile();
    // An empty name means that nothing was offered or that the answer was already recorded, so a
    // repeated call does nothing.
    if (crash.name.empty()) return;
    if (!RecordOfferedCrash(crash.crashes, crash.name))
        WriteWarningLog("[SendLog] could not note " + crash.name + " as offered: it may be offered again");
    // The record is emptied even when writing failed: this run is done with the question, and a
    // later start may ask again.
    crash = {};
}
