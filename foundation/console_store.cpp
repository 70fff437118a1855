/*
 * Carries log lines from the threads that write them to the lines the console keeps. Append cleans
 * a line and queues it under the store's lock; DrainStore takes the whole queue in one swap and,
 * with the lock released again, splits each entry at line feeds and gives every piece an id. Both
 * ends hold at most kLimit lines and lose the oldest first, but the store alone counts its losses,
 * so that the next drain can report them.
 */
#include "foundation/console_store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/main_thread.h"

namespace {

constexpr size_t kMaxLineBytes = 2048;

bool IsConsoleBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One trailing CR removed, then cut to the line limit.
std::string CleanLineText(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return TruncateUtf8(text, kMaxLineBytes);
}

}  // namespace

void ConsoleStore::AddLine(std::string_view text, bool verbose, ConsoleLevel level) {
    Append(text, verbose, CurrentClockTime(), level);
}

void ConsoleStore::Append(std::string_view text, bool verbose, std::string time, ConsoleLevel level) {
    // Cleaned and cut before the lock is taken, so a long text does not hold up other threads that
    // log.
    ConsoleStoreLine line{CleanLineText(text), verbose, std::move(time), level};
    std::lock_guard<std::mutex> lock(mutex_);
    if (lines_.size() >= kLimit) {
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(std::move(line));
}

ConsoleStoreBatch ConsoleStore::TakeWaiting() {
    ConsoleStoreBatch batch;
    std::lock_guard<std::mutex> lock(mutex_);
    // The fresh batch is empty, so the swap empties the queue without copying a line. The count is
    // read under the same lock and so belongs to exactly this batch.
    batch.lines.swap(lines_);
    batch.dropped = dropped_;
    dropped_ = 0;
    return batch;
}

class ConsoleStore& ConsoleStore() {
    static auto* store = new class ConsoleStore();
    return *store;
}

void ConsoleView::AddLine(ConsoleLevel level, std::string_view text, const std::string& time) {
    if (lines_.size() >= kLimit) lines_.pop_front();
    // Ids go up by one per kept line and are not reused when the front is dropped;
    // ConsoleView::Sync turns an id into a position by subtraction and depends on this.
    lines_.push_back(ConsoleLine{next_id_++, level, CleanLineText(text), time});
}

void ConsoleView::AddLines(ConsoleLevel level, std::string_view text, const std::string& time) {
    for (;;) {
        size_t end = text.find('\n');
        AddLine(level, text.substr(0, end), time);
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

void ConsoleView::AddLinesNow(ConsoleLevel level, std::string_view text) { AddLines(level, text, CurrentClockTime()); }

void ConsoleView::DrainStore(class ConsoleStore& store) {
    ConsoleStoreBatch batch = store.TakeWaiting();
    for (const ConsoleStoreLine& line : batch.lines) {
        AddLines(line.verbose ? ConsoleLevel::Debug : line.level, line.text, line.time);
    }
    // Lines are dropped only when 10000 were waiting, so the view is full here:
    // the report goes last, where the next line cannot push it out unseen.
    if (batch.dropped > 0) {
        AddLinesNow(ConsoleLevel::Warning, "[Console] " + std::to_string(batch.dropped) +
                                               " log lines dropped while the interface was not drawn "
                                               "(the log file has them)");
    }
}

ConsoleView& TheConsoleView() {
    static ConsoleView view;
    DOVRANE_MAIN_THREAD_STATIC(view);
    return view;
}

std::string_view ConsoleLevelName(ConsoleLevel level) {
    switch (level) {
        case ConsoleLevel::Error: return "ERR";
        case ConsoleLevel::Warning: return "WARN";
        case ConsoleLevel::Info: return "INFO";
        case ConsoleLevel::Debug: return "DBG";
        case ConsoleLevel::Command: return "CMD";
        case ConsoleLevel::ReplyError: return "ERR";
        case ConsoleLevel::InputWarning: return "WARN";
        default: return "";
    }
}

std::string TrimConsoleText(std::string_view text) {
    while (!text.empty() && IsConsoleBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsConsoleBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string FormatClockTime(int hours, int minutes, int seconds) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", std::clamp(hours, 0, 23), std::clamp(minutes, 0, 59),
                  std::clamp(seconds, 0, 59));
    return buffer;
}

// Worked out again only when the second changes: a sheet of a thousand
// cards writes a line for each in one frame.
std::string CurrentClockTime() {
    thread_local std::time_t last = static_cast<std::time_t>(-1);
    thread_local std::string text = "00:00:00";
    const std::time_t now = std::time(nullptr);
    if (now == last) return text;
    std::tm local{};
    // A failure leaves the remembered second as it was, so the next call tries again.
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return "00:00:00";
    last = now;
    text = FormatClockTime(local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string TruncateUtf8(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    // The dots count towards the limit: ten letters cut to 8 bytes give five letters and "...".
    // The loop below looks at the first byte left out; while that is a continuation byte, a
    // character would be split, so the cut moves back to its start. A two-byte character on bytes
    // 2044 and 2045 moves the cut of a 2048-byte limit from 2045 to 2044.
    size_t cut = max_bytes >= 3 ? max_bytes - 3 : 0;
    if (max_bytes > 3) {
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}
