/*
 * Maps update states and download verdicts to short words, and builds the log line and failure
 * text from them. Nothing is stored between calls: each result depends on the arguments alone. The
 * check's log line borrows the state's word when it has no sentence of its own for that state.
 */
#include "maintenance/update_install.h"

// The update road's words and log lines: pure, shared by the check, the
// download, the banner and the automation state.

namespace UpdateCheck {

const char* StateName(UpdateCheckState state) {
    switch (state) {
        case UpdateCheckState::Off: return "off";
        case UpdateCheckState::Running: return "running";
        case UpdateCheckState::UpToDate: return "up_to_date";
        case UpdateCheckState::Available: return "available";
        case UpdateCheckState::Failed: return "failed";
        default: return "idle";
    }
}

}  // namespace UpdateCheck

std::string UpdateCheckResultLine(const UpdateCheck::CheckSnapshot& check, const std::string& policy,
                                  const std::string& running_version) {
    // A policy that is neither empty nor "on" is itself the reason for not checking, so the
    // snapshot is not read.
    if (!policy.empty() && policy != "on") return "[Update] no check: " + policy;
    const std::string head = "[Update] " + check.manifest_url + ": ";
    switch (check.state) {
        case UpdateCheckState::UpToDate:
            return head + check.latest + ", this build " + running_version + " is up to date";
        case UpdateCheckState::Available:
            return head + check.latest + " is available (this build " + running_version + ")";
        case UpdateCheckState::Failed: return head + "no answer used (" + check.error + ")";
        // Off, running and idle end up here, giving for example "[Update] <manifest url>:
        // running".
        default: return head + UpdateCheck::StateName(check.state);
    }
}

const char* DownloadVerdictName(DownloadVerdict verdict) {
    switch (verdict) {
        case DownloadVerdict::Ok: return "ok";
        case DownloadVerdict::SizeMismatch: return "size_mismatch";
        case DownloadVerdict::HashMismatch: return "hash_mismatch";
        default: return "none";
    }
}

// A mismatch outranks the error text, which counts only when the verdict names neither mismatch.
std::string DownloadFailureReason(DownloadVerdict verdict, const std::string& error) {
    if (verdict == DownloadVerdict::SizeMismatch) return "its size is not the one announced";
    if (verdict == DownloadVerdict::HashMismatch) return "its SHA-256 is not the one announced";
    return error.empty() ? "no answer from the server" : error;
}

int32_t DownloadPercent(uint64_t received, uint64_t total) {
    // An unknown or empty total reads 0 and avoids a division by zero.
    if (total == 0) return 0;
    if (received >= total) return 100;
    // Multiplying first keeps the fraction that whole-number division would lose: 1 of 3 gives 33.
    // Rounding down means 999 of 1000 still shows 99.
    return static_cast<int32_t>(received * 100 / total);
}
