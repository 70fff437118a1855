#pragma once
// Finding the other versions of the shot on screen lying beside its file on
// disk, and filing them into the version matrix so the version board and the
// Versions menu offer them. The main loop plans and files once per tick; the
// folder walk runs on a short-lived "qj-version-scan" thread under a 2 s
// budget, given up by the main loop after 3 s, with at most three alive. The
// naming pattern is compiled once per plan and searched with bounded effort:
// a search that reaches its limits ends the scan with what it found.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "versions/naming_regex.h"
#include "versions/naming_rules.h"
#include "versions/version_matrix.h"
#include "versions/version_scan_plan.h"

namespace VersionDiscovery {

inline constexpr std::size_t kMostFoundVersions = 256;
inline constexpr int32_t kMostScanThreads = 3;

struct FoundVersion {
    std::string label;  // "v004"
    int32_t number = -1;
    std::string path;
    bool operator==(const FoundVersion&) const = default;
};

struct ScanOutcome {
    std::vector<FoundVersion> found;  // ascending number, the highest kMostFoundVersions
    std::string limit_error;          // the pattern's effort limits ended the walk
};

// Walks the plan's folder (or its sibling version folders) until `cancel` is true.
// `regex` is the plan's pattern, compiled once for the plan.
ScanOutcome ScanVersionsOnDisk(const Plan& plan, const NamingRegex& regex, const std::function<bool()>& cancel);

// Files the versions into the department holding the plan's row; the number
// added. The caller holds VersionMatrixMutex.
int32_t FileFoundVersions(VersionMatrix& matrix, const Plan& plan, const std::vector<FoundVersion>& found);
int32_t FileFoundVersionsInDepartment(VersionMatrix::Department& department, const std::vector<FoundVersion>& found,
                                      const Plan& plan);

struct Job {
    Plan plan;
    std::shared_ptr<const NamingRegex> regex;
    ScanOutcome outcome;
    std::atomic<bool> done{false};
};

// What the main loop hands the scanner each tick.
struct TickInputs {
    bool active = false;  // the viewer holds a frame of the clip on screen
    int32_t row = -1;
    int64_t playlist_change = 0;
    // The current row's path when the playlist's lock could be taken at once.
    std::function<bool(std::string& path)> try_row_path;
};

class Scanner {
public:
    std::function<void()> on_done;  // wakes the main loop
    double time_budget = 2.0;
    double give_up_after = 3.0;

    void Tick(const TickInputs& inputs);
    // The playlist was cleared: everything scanned may be scanned again.
    void Forget();

    int64_t started() const { return started_; }
    int64_t timed_out() const { return timed_out_; }
    int32_t live_threads() const { return live_threads_->load(); }

private:
    void PlanFor(const std::string& path);
    void Start(double now);
    void FileResult(const std::shared_ptr<Job>& job, double listed_seconds);

    std::shared_ptr<std::atomic<int32_t>> live_threads_ = std::make_shared<std::atomic<int32_t>>(0);
    std::shared_ptr<Job> job_;
    Plan pending_;
    std::shared_ptr<const NamingRegex> pending_regex_;
    NamingRegexCache regex_cache_;  // the rule as plans split names with it
    double job_started_ = 0.0;
    std::set<std::string> scanned_;
    int64_t clear_count_ = 0;
    int64_t started_ = 0;
    int64_t timed_out_ = 0;
    int64_t reported_timed_out_ = 0;
    int32_t seen_row_ = -2;
    int64_t seen_change_ = 0;
    int64_t seen_clear_ = 0;
    std::string planned_path_;
    std::set<std::string> limit_patterns_logged_;
};

Scanner& TheScanner();

}  // namespace VersionDiscovery
