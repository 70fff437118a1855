/*
 * Two deques under one mutex carry typed lines one way and answers the other; a full line queue
 * refuses the new line, while a full answer ring gives up its oldest.
 */
#include "app/automation/automation_console.h"

#include <utility>

bool AutomationConsole::Submit(std::string line) {
    std::lock_guard lock(mutex_);
    if (lines_.size() >= kConsoleQueueLimit) return false;
    lines_.push_back(std::move(line));
    return true;
}

bool AutomationConsole::TakeLine(std::string& line) {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
}

void AutomationConsole::PushAnswer(std::string answer) {
    std::lock_guard lock(mutex_);
    if (answers_.size() >= kConsoleAnswerLimit) answers_.pop_front();
    answers_.push_back(std::move(answer));
}

std::vector<std::string> AutomationConsole::Answers() const {
    std::lock_guard lock(mutex_);
    // Copied while the lock is held, so the caller can walk the result as others push.
    return {answers_.begin(), answers_.end()};
}
