#include "foundation/console_channel.h"

#include <utility>

bool IpcConsoleChannel::PostRequest(std::string request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (requests_.size() >= kRequestLimit) return false;
    requests_.push_back(std::move(request));
    return true;
}

bool IpcConsoleChannel::TakeRequest(std::string& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (requests_.empty()) return false;
    request = std::move(requests_.front());
    requests_.pop_front();
    return true;
}

void IpcConsoleChannel::PostReply(std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (replies_.size() >= kReplyLimit) replies_.pop_front();
    replies_.push_back(std::move(reply));
}

bool IpcConsoleChannel::TakeReply(std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (replies_.empty()) return false;
    reply = std::move(replies_.front());
    replies_.pop_front();
    return true;
}
