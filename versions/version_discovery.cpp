/*
 * Scans the disk for other versions of the shot on screen and files them into the matrix without
 * blocking the main loop on the folder walk. Tick notices a new row, PlanFor turns its path into a
 * pending plan, Start hands that plan to a scan thread, and a later Tick passes the finished job
 * to FileResult. The thread and the scanner share the job and the live-thread counter through
 * shared pointers, so the scanner can drop a job whose thread still runs. The outcome belongs to
 * the thread until `done` is set and to the main loop afterwards.
 */
#include "versions/version_discovery.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "platform/main_thread.h"
#include "versions/board_version_entry.h"
#include "versions/department_merge.h"
#include "versions/naming_regex.h"
#include "versions/row_filing.h"

namespace VersionDiscovery {
namespace {

namespace fs = std::filesystem;
using FoundMap = std::map<int32_t, FoundVersion>;

// Steady, so a change of the wall clock neither stretches nor cuts a scan's budget; both threads
// compare times from this one origin.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string JoinWithSlash(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool IsRegular(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_regular_file(error) && !error;
}

bool IsFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.is_directory(error) && !error;
}

// Walks one folder's own entries; false once the pattern's limits were hit.
template <typename Visit>
void ListFolder(const std::string& folder, const std::function<bool()>& cancel, Visit visit) {
    // A folder that cannot be opened gives no entries, and an error while stepping ends the walk
    // with the entries already visited. `cancel` is asked between entries, so it cannot cut short
    // a file system call that hangs.
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (cancel()) return;
        if (!visit(*it)) return;
    }
}

// What a scan found so far, and why it stopped early when the pattern's limits were hit.
struct FoundSoFar {
    FoundMap versions;
    std::string limit_error;
};

// Files one directory entry when it is another version of the plan's shot:
// same sequence, shot, department and tail, another number, a plain file.
// False once the pattern's limits were hit.
bool ConsiderVersionFile(const NamingRegex& regex, const Plan& plan, const std::string& folder, FoundSoFar& found,
                         const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::string error;
    const ShotNameParts parts = ParseShotFileName(name, regex, plan.rules, &error);
    if (!error.empty()) {
        found.limit_error = error;
        return false;
    }
    const ShotNameParts& own = plan.parts;
    // The file type comes last because it may cost a disk query, which names that do not match are
    // spared.
    if (!parts.matched || parts.version_number == own.version_number || parts.sequence != own.sequence ||
        parts.shot != own.shot || parts.department != own.department || parts.tail != own.tail || !IsRegular(entry))
        return true;
    const std::string path = JoinWithSlash(folder, name);
    auto [place, added] =
        found.versions.try_emplace(parts.version_number, FoundVersion{parts.version, parts.version_number, path});
    // When two files carry the same number the lower path in string order wins, so the chosen path
    // does not hang on the order the disk lists them in.
    if (!added && path < place->second.path) place->second.path = path;
    return true;
}

void ScanVersionFolder(const std::string& folder, const std::function<bool()>& cancel, const NamingRegex& regex,
                       const Plan& plan, FoundSoFar& found) {
    ListFolder(folder, cancel, [&](const fs::directory_entry& entry) {
        return ConsiderVersionFile(regex, plan, folder, found, entry);
    });
}

// The sibling version folders ("v002", "v003", ...) other than the plan's own.
std::vector<std::string> ListVersionFolders(const std::string& folder, const std::function<bool()>& cancel,
                                            const Plan& plan) {
    std::vector<std::string> folders;
    ListFolder(folder, cancel, [&](const fs::directory_entry& entry) {
        const int32_t n = FolderVersionNumber(entry.path().filename().string());
        if (n >= 0 && n != plan.parts.version_number && IsFolder(entry))
            folders.push_back(JoinWithSlash(folder, entry.path().filename().string()));
        return true;
    });
    return folders;
}

}  // namespace

ScanOutcome ScanVersionsOnDisk(const Plan& plan, const NamingRegex& regex, const std::function<bool()>& cancel) {
    FoundSoFar found;
    try {
        if (plan.version_folders) {
            for (const std::string& folder : ListVersionFolders(plan.folder, cancel, plan)) {
                if (cancel() || !found.limit_error.empty()) break;
                ScanVersionFolder(folder, cancel, regex, plan, found);
            }
        } else {
            ScanVersionFolder(plan.folder, cancel, regex, plan, found);
        }
    } catch (...) {
        // What was found before the failure is kept.
    }
    ScanOutcome outcome;
    outcome.limit_error = found.limit_error;
    // The map is ordered by number, so the list comes out ascending and the trim below drops the
    // lowest: of 300 found, the first 44 go and 256 stay.
    for (auto& [number, version] : found.versions) outcome.found.push_back(std::move(version));
    if (outcome.found.size() > kMostFoundVersions)
        outcome.found.erase(
            outcome.found.begin(),
            outcome.found.begin() + static_cast<std::ptrdiff_t>(outcome.found.size() - kMostFoundVersions));
    return outcome;
}

namespace {

// A version found on disk as the board files it: on disk, not in the playlist.
MatchedShot MatchedShotFromFoundVersion(const FoundVersion& version, const std::string& shot) {
    BoardVersionSpec entry;
    entry.version = version.label;
    entry.path = version.path;
    entry.playlist = false;
    return MatchedShot{{}, version.label, PlaylistItemFromBoardVersion(entry, shot), true};
}

}  // namespace

int32_t FileFoundVersionsInDepartment(VersionMatrix::Department& department, const std::vector<FoundVersion>& found,
                                      const Plan& plan) {
    for (const MatchedShot& version : department.versions)
        if (!version.version_id.empty()) return 0;
    int32_t added = 0;
    for (const FoundVersion& version : found) {
        std::size_t insert_at = department.versions.size();
        bool known = false;
        // The walk covers the whole list, because a match by number or path may sit anywhere in
        // it. `insert_at` ends at the lowest index with a higher number, or at the end when there
        // is none: with v001 and v004 listed, version 3 goes in at index 1.
        for (std::size_t i = department.versions.size(); i-- > 0;) {
            const MatchedShot& listed = department.versions[i];
            const int32_t v = ParseVersionDigits(listed.name);
            if (v == version.number || listed.item.path == version.path) {
                known = true;
                break;
            }
            if (version.number < v) insert_at = i;
        }
        if (known) continue;
        department.versions.insert(department.versions.begin() + static_cast<std::ptrdiff_t>(insert_at),
                                   MatchedShotFromFoundVersion(version, plan.parts.shot));
        // Inserting at or before the active version pushes it one place on, so the index follows
        // it: active 1 (v004) becomes 2 after v003 goes in at 1.
        if (department.active_version >= static_cast<int32_t>(insert_at)) ++department.active_version;
        ++added;
    }
    return added;
}

int32_t FileFoundVersions(VersionMatrix& matrix, const Plan& plan, const std::vector<FoundVersion>& found) {
    const auto sequence = matrix.sequences.find(plan.parts.sequence);
    if (sequence == matrix.sequences.end()) return 0;
    const auto shot = sequence->second.shots.find(plan.parts.shot);
    if (shot == sequence->second.shots.end()) return 0;
    const auto department = shot->second.departments.find(plan.parts.department);
    if (department == shot->second.departments.end()) return 0;
    // The matrix may have changed while the scan ran, so the department must still list the plan's
    // own path before anything is filed.
    bool holds_row = false;
    for (const MatchedShot& version : department->second.versions)
        holds_row = holds_row || version.item.path == plan.path;
    if (!holds_row) return 0;
    const int32_t added = FileFoundVersionsInDepartment(department->second, found, plan);
    if (added > 0) ++VersionMatrixGeneration();
    return added;
}

// A running thread keeps its job through its own pointer and still counts as live, but its result
// is not filed. The raised count makes a later active Tick plan again even when the path is the
// same.
void Scanner::Forget() {
    scanned_.clear();
    pending_ = {};
    job_.reset();
    ++clear_count_;
}

void Scanner::Tick(const TickInputs& inputs) {
    if (!inputs.active) return;
    if (inputs.row != seen_row_ || inputs.playlist_change != seen_change_ || clear_count_ != seen_clear_) {
        std::string path;
        // When the path cannot be had at once the seen values stay as they were, so the next
        // active Tick tries again.
        if (inputs.try_row_path && inputs.try_row_path(path)) {
            const bool cleared = clear_count_ != seen_clear_;
            seen_row_ = inputs.row;
            seen_change_ = inputs.playlist_change;
            seen_clear_ = clear_count_;
            if (path != planned_path_ || cleared) {
                planned_path_ = path;
                // A plan that has not started gives way to the newer row, so going quickly through
                // several rows leaves at most the latest one waiting.
                pending_ = {};
                if (!path.empty()) PlanFor(path);
            }
        }
    }
    const double now = SteadySeconds();
    std::shared_ptr<Job> finished;
    double listed = 0.0;
    if (job_) {
        // Completion is tested before the time limit, so a scan that ended late but before this
        // Tick is still filed. The acquire load pairs with the thread's release store and makes
        // the outcome readable here.
        if (job_->done.load(std::memory_order_acquire)) {
            scanned_.insert(job_->plan.key);
            finished = std::move(job_);
            listed = now - job_started_;
        } else if (now - job_started_ >= give_up_after) {
            // Reached when a call hangs past the thread's own budget. Marking the shot scanned
            // keeps a return to it from tying up another thread, until Forget clears the marks.
            scanned_.insert(job_->plan.key);
            job_.reset();
            ++timed_out_;
        }
    }
    // The next scan starts before the finished one is filed, so it does not wait for the matrix
    // mutex. Abandoned threads count until they return; with three of them the plan stays pending.
    if (!job_ && pending_.valid && live_threads_->load() < kMostScanThreads) Start(now);
    if (finished) FileResult(finished, listed);
    if (timed_out_ != reported_timed_out_) {
        reported_timed_out_ = timed_out_;
        WriteInfoLog("[Versions] a folder did not answer in time: its shot shows the versions it has");
    }
}

void Scanner::PlanFor(const std::string& path) {
    const NamingRules rules = TheNamingRules();
    const NamingRegex* regex = regex_cache_.Get(rules.regex);
    if (regex == nullptr) return;
    Plan plan = PlanVersionScan(path, *regex, rules);
    if (!plan.valid || scanned_.count(plan.key) || (job_ && job_->plan.key == plan.key)) return;
    // The scan thread gets a pattern of its own, compiled once for the plan.
    std::string error;
    std::unique_ptr<NamingRegex> own = NamingRegex::Compile(rules.regex, error);
    if (!own) return;
    pending_ = std::move(plan);
    pending_regex_ = std::move(own);
}

void Scanner::Start(double now) {
    auto job = std::make_shared<Job>();
    job->plan = std::move(pending_);
    job->regex = std::move(pending_regex_);
    // A move can leave `valid` true, and a later Tick would then start the emptied plan.
    pending_ = {};
    job_ = job;
    job_started_ = now;
    ++started_;
    live_threads_->fetch_add(1);
    std::shared_ptr<std::atomic<int32_t>> live = live_threads_;
    const double budget = time_budget;
    const std::function<void()> done = on_done;
    // The lambda copies what it needs and not `this`. Its `done` runs on the scan thread, while
    // FileResult calls `on_done` on the main loop, so the callback must work from both.
    StartOwnedThread("qj-version-scan", [job, live, budget, done] {
        const double deadline = SteadySeconds() + budget;
        try {
            job->outcome =
                ScanVersionsOnDisk(job->plan, *job->regex, [deadline] { return SteadySeconds() >= deadline; });
        } catch (...) {
            job->outcome = {};
        }
        job->done.store(true, std::memory_order_release);
        // Lowered before the wake-up, so the woken main loop finds the slot free.
        live->fetch_sub(1);
        if (done) done();
    });
}

void Scanner::FileResult(const std::shared_ptr<Job>& job, double listed_seconds) {
    if (!job->outcome.limit_error.empty() && limit_patterns_logged_.insert(job->plan.rules.regex).second)
        WriteWarningLog("[Versions] the naming pattern reached its search limits in " + job->plan.folder +
                        ": the scan kept what it had found (" + job->outcome.limit_error + ")");
    const auto t0 = std::chrono::steady_clock::now();
    int32_t added = 0;
    {
        // The mutex covers the filing alone; the log line and the callback come after its release.
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        added = FileFoundVersions(TheVersionMatrix(), job->plan, job->outcome.found);
        if (added > 0) VersionMatrixGeneration().fetch_add(1);
    }
    const auto filed_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    WriteInfoLog("[Versions] " + job->plan.parts.shot + " " + job->plan.parts.department + ": " +
                 std::to_string(added) + " other version(s) filed from the disk; listed off this thread in " +
                 std::to_string(static_cast<int64_t>(listed_seconds * 1000.0)) + " ms, filed here in " +
                 std::to_string(filed_us) + " us");
    if (added > 0 && on_done) on_done();
}

Scanner& TheScanner() {
    static auto* scanner = new Scanner;
    DOVRANE_MAIN_THREAD_STATIC(scanner);
    return *scanner;
}

}  // namespace VersionDiscovery
