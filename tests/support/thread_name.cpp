/*
 * Looks up threads by name and counts them through /proc/self/task, where the kernel keeps a
 * folder for each thread of the process, named by its id. ThreadIdsNamed is the base:
 * ThreadsNamedLeave polls it until it finds none, and WakesOfThreadsNamed adds up a counter over
 * the ids it gives. Threads may end while a listing is walked, so directory errors are dropped,
 * not thrown, and an unreadable file counts for nothing.
 */
#include "tests/support/thread_name.h"

#include <pthread.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/threads.h"

std::string CurrentThreadName() {
    char buffer[kThreadNameLimit + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
    return buffer;
}

std::vector<std::string> ThreadIdsNamed(const std::string& name) {
    std::vector<std::string> ids;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        std::ifstream comm(entry.path() / "comm");
        std::string comm_name;
        // The kernel ends comm with a newline, which getline drops, so the names compare equal.
        std::getline(comm, comm_name);
        if (comm_name == name) ids.push_back(entry.path().filename().string());
    }
    return ids;
}

bool ThreadsNamedLeave(const std::string& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ThreadIdsNamed(name).empty()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int32_t ProcessThreadCount() {
    int32_t count = 0;
    std::error_code ignored;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) ++count;
    return count;
}

long WakesOfThreadsNamed(const std::string& name) {
    long wakes = 0;
    for (const std::string& id : ThreadIdsNamed(name)) {
        std::ifstream status("/proc/self/task/" + id + "/status");
        // The match must start at position 0: the file's nonvoluntary_ctxt_switches line holds the
        // same words and would be added too.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::stol(line.substr(line.find(':') + 1));
    }
    return wakes;
}
