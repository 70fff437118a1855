#pragma once
// After a run that ended in a crash, the next start offers its report once.
// This build has no send-log window yet: the offer is a log line, a notice and
// a flag the send-log prompt can read, and the offer counts as answered.
#include <atomic>
#include <ctime>
#include <string>

// Set when a report was offered in this run; the send-log prompt clears it.
std::atomic<bool>& CrashReportOfferPending();

// When the profile holds a crash to offer: logs "[SendLog] the last run closed
// unexpectedly (<name>): asking whether to send it", shows a notice, records
// the name in "send_log_offered.txt" and sets the pending flag. True when it
// offered one.
bool OfferCrashReport(const std::string& profile_folder, std::time_t now);
bool OfferCrashReport();
