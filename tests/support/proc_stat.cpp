#include "tests/support/proc_stat.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace testsupport {

std::string ReadStatLine(const std::filesystem::path& stat_file) {
    std::ifstream in(stat_file);
    std::string line;
    // getline turns a failed read into the stream's bad state.
    if (!std::getline(in, line)) return {};
    return line;
}

std::vector<std::string> ThreadsBelowMainPriority(const std::string& name) {
    const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    std::vector<std::string> lowered;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        const auto tid = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
        if (tid <= 0 || comm != name) continue;
        // A thread that ends between the listing and the asking answers -1
        // with ESRCH, which is no priority at all.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (nice == -1 && errno != 0) continue;
        const int policy = sched_getscheduler(tid);
        if (policy == -1) continue;
        if (nice != normal || policy != SCHED_OTHER)
            lowered.push_back(std::to_string(tid) + " at nice " + std::to_string(nice));
    }
    if (error) lowered.push_back("no /proc/self/task");
    return lowered;
}

}  // namespace testsupport
