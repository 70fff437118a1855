/*
 * Both functions read /proc afresh on each call, so an answer is a snapshot, and a process that
 * has gone gives -1 or a count of 0.
 */
#include "tests/app/end_to_end/process_figures.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

int64_t ProcessStatusFigure(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string head = field + ":";
    for (std::string line; std::getline(status, line);) {
        // For "VmRSS", the line "VmRSS:  2048 kB" gives 2048: stoll skips the blanks and stops at
        // the unit.
        if (line.rfind(head, 0) == 0) return std::stoll(line.substr(head.size()));
    }
    return -1;
}

int ThreadsNamed(pid_t pid, const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

}  // namespace testsupport
