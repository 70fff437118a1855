#pragma once
// An answer sink that keeps every line a command sent, for the command tests.
#include <mutex>
#include <string>
#include <vector>

#include "app/commands/command_dispatch.h"

namespace testsupport {

class RecordingSink final : public AnswerSink {
public:
    void Send(const std::string& line) override { lines.push_back(line); }
    uint64_t SentCount() const override { return lines.size(); }
    // Later answers (from another thread) land in `later_lines`.
    std::function<void(const std::string&)> LaterSender() override {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(later_mutex);
            later_lines.push_back(line);
        };
    }
    std::vector<std::string> lines;
    std::mutex later_mutex;
    std::vector<std::string> later_lines;
};

}  // namespace testsupport
