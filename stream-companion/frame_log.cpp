#include "stream-companion/frame_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "foundation/json_text.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

// A 32-bit value in its own shortest form (23.976, not 23.97600078582764).
double ShortestFloat(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

std::unique_ptr<FrameLog> FrameLog::Open(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<FrameLog> log(new FrameLog());
    log->fd_ = fd;
    log->t0_ = log->last_flush_ = std::chrono::steady_clock::now();
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    log->WriteLine(JsonText(nlohmann::json{{"ev", "open"}, {"wall_ms", wall}}));
    return log;
}

FrameLog::~FrameLog() { Close(); }

double FrameLog::Ms(Time t) const {
    if (t == Time{}) return 0;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(t - t0_).count()) / 1000.0;
}

void FrameLog::WriteLine(const std::string& line) {
    buffer_ += line;
    buffer_ += '\n';
    const auto now = std::chrono::steady_clock::now();
    if (buffer_.size() < kBufferBytes && now - last_flush_ <= std::chrono::seconds(1)) return;
    last_flush_ = now;
    // A full disk loses lines, never the stream: errors are ignored.
    if (fd_ >= 0 && write(fd_, buffer_.data(), buffer_.size()) < 0) {}
    buffer_.clear();
}

void FrameLog::Submitted(Time stamp, Time read, bool repeat, const ShmFrameInfo& info) {
    std::lock_guard lock(mu_);
    if (inflight_.size() >= 8) inflight_.pop_front();
    inflight_.push_back({stamp, read, info, repeat});
}

void FrameLog::Au(const AccessUnit& unit, Time capture, bool matched, Time out, Time sent) {
    std::lock_guard lock(mu_);
    nlohmann::json line = {{"ev", "au"},
                           {"out", Ms(out)},
                           {"sent", Ms(sent)},
                           {"stamp", Ms(capture)},
                           {"bytes", unit.data.size()},
                           {"key", unit.key_frame},
                           {"matched", matched}};
    for (size_t i = 0; i < inflight_.size(); ++i) {
        if (inflight_[i].stamp != capture) continue;
        const Entry entry = inflight_[i];
        inflight_.erase(inflight_.begin(), inflight_.begin() + static_cast<long>(i) + 1);
        line["read"] = Ms(entry.read);
        line["frame"] = entry.info.frame_index;
        line["pts_us"] = entry.info.pts_us;
        line["seq"] = entry.info.sequence;
        line["paused"] = entry.info.is_paused;
        line["fps"] = ShortestFloat(entry.info.clip_fps);
        line["repeat"] = entry.repeat;
        break;
    }
    WriteLine(JsonText(line));
}

void FrameLog::Busy(Time start, Time end) {
    std::lock_guard lock(mu_);
    const double length =
        static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()) / 1000.0;
    WriteLine(JsonText(nlohmann::json{{"at", Ms(start)}, {"ev", "busy"}, {"ms", length}}));
}

void FrameLog::Close() {
    std::lock_guard lock(mu_);
    if (fd_ < 0) return;
    if (!buffer_.empty() && write(fd_, buffer_.data(), buffer_.size()) < 0) {}
    buffer_.clear();
    close(fd_);
    fd_ = -1;
}
