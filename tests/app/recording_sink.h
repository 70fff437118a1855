#pragma once
// An answer sink that keeps every line a command sent, for the command tests.
#include <string>
#include <vector>

#include "app/automation/command_dispatch.h"

namespace testsupport {

class RecordingSink final : public AnswerSink {
public:
    void Send(const std::string& line) override { lines.push_back(line); }
    uint64_t SentCount() const override { return lines.size(); }
    std::vector<std::string> lines;
};

}  // namespace testsupport
