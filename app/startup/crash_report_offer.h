#pragma once
// After a run that ended in a crash, the next start offers its report once:
// a log line, a notice and a flag on which the send-log window opens with the
// crash question. The report is recorded as offered when it is offered.
#include <atomic>
#include <ctime>
#include <string>

// Set when a report was offered in this run; the send-log window clears it.
std::atomic<bool>& CrashReportOfferPending();

// When the profile holds a crash to offer: logs "[SendLog] the last run closed
// unexpectedly (<name>): asking whether to send it", shows a notice, records
// the name in "send_log_offered.txt" and sets the pending flag. True when it
// offered one.
bool OfferCrashReport(const std::string& profile_folder, std::time_t now);
bool OfferCrashReport();
