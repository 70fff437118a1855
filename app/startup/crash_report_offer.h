#pragma once
// After a run that ended in a crash, the next start offers its report once.
// This build uploads nothing: the offer is a log line, a notice and a flag
// the send-log prompt can read.
#include <atomic>
#include <ctime>
#include <string>

// The file in the crash folder that lists, one a line, the reports already offered.
inline constexpr char kOfferedCrashReportsFile[] = "offered.txt";

// The name of the newest crash report ("crash-<unix seconds>-<pid>.txt") in
// `crash_folder` written within 7 days before `now` and not offered yet;
// empty when there is none or the folder cannot be read.
std::string FindUnofferedCrashReport(const std::string& crash_folder, std::time_t now);
// The same over the profile's "crashes" folder at the present time.
std::string FindUnofferedCrashReport();

// Set when a report was offered in this run; the send-log prompt clears it.
std::atomic<bool>& CrashReportOfferPending();

// When a report is unoffered: logs "[SendLog] the last run closed
// unexpectedly (<name>): asking whether to send it", shows a notice, notes
// the name as offered and sets the pending flag. True when it offered one.
bool OfferCrashReport(const std::string& crash_folder, std::time_t now);
bool OfferCrashReport();
