#pragma once
// After a run that ended in a crash, the next start offers its report once:
// a log line, a notice and a flag on which the send-log window opens with the
// crash question. The report is recorded as offered once the question is
// answered, so a run that ends before the answer asks again next time.
#include <atomic>
#include <ctime>
#include <string>

// Set when a report was offered in this run; the send-log window clears it.
std::atomic<bool>& CrashReportOfferPending();

// When the profile holds a crash to offer: logs "[SendLog] the last run closed
// unexpectedly (<name>): asking whether to send it", shows a notice, records
// the name to record and sets the pending flag. True when it offered one.
bool OfferCrashReport(const std::string& profile_folder, std::time_t now);
bool OfferCrashReport();

// The crash question was answered (sent, not sent or closed): the report is
// noted in "send_log_offered.txt" and never asked about again.
void MarkPendingCrashOffered();
