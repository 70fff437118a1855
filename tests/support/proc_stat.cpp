#include "tests/support/proc_stat.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (nice != normal || sched_getscheduler(tid) != SCHED_OTHER)
            lowered.push_back(std::to_string(tid) + " at nice " + std::to_string(nice));
    }
    if (error) lowered.push_back("no /proc/self/task");
    return lowered;
}

}  // namespace testsupport
