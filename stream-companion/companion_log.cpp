/*
 * Puts a local time stamp and the tag in front of each message and hands the finished line to
 * standard error under one lock, so threads of the companion do not mix their lines.
 */
#include "stream-companion/companion_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sstream>
#include <unistd.h>

std::string CompanionLogStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the part below one second is kept, since localtime_r gives whole seconds: 12.034567 s
    // since the epoch leaves 34567, printed as 034567.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d.%06lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(micros));
    return buffer;
}

void CompanionLog(const std::string& message) {
    static std::mutex mu;
    const std::string line = CompanionLogStamp() + " [dovrane-stream] " + message + "\n";
    std::lock_guard lock(mu);
    // One write per line, so the children's own output never cuts into it.
    size_t done = 0;
    // write may take only part of the line, so the loop goes on from done; an error drops the
    // rest.
    while (done < line.size()) {
        ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

std::string RectText(const float rect[4]) {
    std::ostringstream out;
    out << "[" << rect[0] << " " << rect[1] << " " << rect[2] << " " << rect[3] << "]";
    return out.str();
}
