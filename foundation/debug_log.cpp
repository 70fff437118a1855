#include "foundation/debug_log.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <system_error>

#include "foundation/console_store.h"
#include "foundation/profile_folder.h"
#include "platform/worker_pool.h"

namespace {

constexpr uintmax_t kSizeBound = 8388608;        // 8 MiB
constexpr uint64_t kSizeCheckStride = 262144;    // 256 KiB
constexpr int64_t kFlushIntervalNs = 250000000;  // 250 ms

// Process-wide and never destroyed, so that threads still logging while the
// process exits find it intact; FlushDebugLog (also run at exit) gets the tail to disk.
struct LogWriter {
    std::mutex mutex;
    std::ofstream stream;
    bool opened = false;
    std::string path;
    int64_t last_flush_ns = 0;
    uint64_t bytes_since_size_check = 0;
    bool unflushed = false;  // lines written since the last flush
};

void FlushAtExit();

LogWriter& Writer() {
    static LogWriter* const writer = [] {
        std::atexit(FlushAtExit);
        return new LogWriter();
    }();
    return *writer;
}

// -1: the environment decides; 0 or 1: forced by a test.
std::atomic<int> g_verbose_override{-1};

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsLargerThanBound(const std::string& path) {
    std::error_code code;
    uintmax_t size = std::filesystem::file_size(path, code);
    return !code && size > kSizeBound;
}

void FlushUnderLock(LogWriter& writer) {
    if (writer.stream.is_open()) writer.stream.flush();
    std::cout.flush();
    writer.unflushed = false;
}

void FlushAtExit() {
    LogWriter& writer = Writer();
    // A thread stuck inside the writer must not hold up the exit.
    std::unique_lock<std::mutex> lock(writer.mutex, std::try_to_lock);
    if (lock.owns_lock()) FlushUnderLock(writer);
}

// First line of the run: find the folder, set an oversized old log aside, open.
// An unusable folder is said once on standard error; lines then still reach
// standard output and the console.
void OpenLogFile(LogWriter& writer) {
    writer.opened = true;
    std::string folder;
    std::string error;
    if (!FindProfileFolder(folder, error)) {
        std::cerr << "[Profile] " << error
                  << " The debug log is written to standard output and the console only in this run;"
                     " point XDG_CONFIG_HOME (or HOME) at a writable folder to keep it in a file.\n";
        writer.stream.setstate(std::ios::failbit);
        return;
    }
    writer.path = folder + "/player_debug.log";
    if (IsLargerThanBound(writer.path)) {
        std::error_code ignored;
        std::filesystem::rename(writer.path, writer.path + ".1", ignored);
    }
    writer.stream.open(writer.path, std::ios::app);
}

void WriteToFile(LogWriter& writer, const std::string& line) {
    writer.stream << line << '\n';
    const int64_t now = SteadyNowNs();
    writer.bytes_since_size_check += line.size() + 1;
    if (now - writer.last_flush_ns <= kFlushIntervalNs) return;
    FlushUnderLock(writer);
    writer.last_flush_ns = now;
    if (writer.bytes_since_size_check <= kSizeCheckStride) return;
    writer.bytes_since_size_check = 0;
    if (IsLargerThanBound(writer.path)) RotateDebugLog(writer.stream, writer.path);
}

// The pools sit below the log and write a job's error through this hook; set
// before main, so no job of any program that writes this log misses it.
[[maybe_unused]] const bool kWorkerPoolErrorsLogged = (SetWorkerPoolLog(&WriteErrorLog), true);

void WriteLogLine(const std::string& line, ConsoleLevel level, bool verbose = false) {
    LogWriter& writer = Writer();
    std::lock_guard<std::mutex> lock(writer.mutex);
    if (!writer.opened) OpenLogFile(writer);
    std::cout << line << '\n';
    writer.unflushed = true;
    ConsoleStore().AddLine(line, verbose, level);
    if (writer.stream.good()) WriteToFile(writer, line);
}

}  // namespace

void WriteErrorLog(const std::string& line) { WriteLogLine(line, ConsoleLevel::Error); }
void WriteWarningLog(const std::string& line) { WriteLogLine(line, ConsoleLevel::Warning); }
void WriteInfoLog(const std::string& line) { WriteLogLine(line, ConsoleLevel::Info); }

void WriteVerboseLog(const std::string& line) {
    if (!IsVerboseLogging()) return;
    WriteLogLine(line, ConsoleLevel::Debug, true);
}

bool IsVerboseLogging() {
    int forced = g_verbose_override.load();
    if (forced >= 0) return forced != 0;
    static const bool verbose = detail::VerboseValueTurnsOn(std::getenv("DOVRANEPLAYER_VERBOSE"));
    return verbose;
}

void FlushDebugLogIfWritten() {
    LogWriter& writer = Writer();
    std::lock_guard<std::mutex> lock(writer.mutex);
    if (writer.unflushed) FlushUnderLock(writer);
}

void FlushDebugLog() {
    LogWriter& writer = Writer();
    std::lock_guard<std::mutex> lock(writer.mutex);
    FlushUnderLock(writer);
    writer.last_flush_ns = SteadyNowNs();
}

void FlushDebugLogThen(const std::function<void()>& last) {
    LogWriter& writer = Writer();
    std::lock_guard<std::mutex> lock(writer.mutex);
    FlushUnderLock(writer);
    writer.last_flush_ns = SteadyNowNs();
    if (last) last();
}

void FlushLogForCrash() {
    LogWriter& writer = Writer();
    std::unique_lock<std::mutex> lock(writer.mutex, std::try_to_lock);
    if (lock.owns_lock()) FlushUnderLock(writer);
}

bool RotateDebugLog(std::ofstream& stream, const std::string& path) {
    stream.close();
    std::error_code code;
    std::filesystem::rename(path, path + ".1", code);
    stream.open(path, std::ios::app);
    if (stream.is_open()) stream.clear();
    else
        stream.setstate(std::ios::failbit);
    return !code;
}

double SecondsSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LogSink ErrorLogSink() { return WriteErrorLog; }
LogSink WarningLogSink() { return WriteWarningLog; }
LogSink InfoLogSink() { return WriteInfoLog; }

namespace detail {

bool VerboseValueTurnsOn(const char* value) {
    return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

void ResetDebugLogForTest() {
    LogWriter& writer = Writer();
    std::lock_guard<std::mutex> lock(writer.mutex);
    writer.stream.close();
    writer.stream.clear();
    writer.opened = false;
    writer.path.clear();
    writer.last_flush_ns = 0;
    writer.bytes_since_size_check = 0;
}

void SetVerboseLoggingForTest(std::optional<bool> verbose) {
    g_verbose_override.store(verbose ? (*verbose ? 1 : 0) : -1);
}

}  // namespace detail
