#include "platform/crash_handler.h"

#include "platform/private_folder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kKeptEarlierReports = 4;
constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kVersionCapacity = 64;

// Everything the handler reads is built before any crash: fixed buffers, no
// allocation at crash time.
char g_report_prefix[kPathCapacity];  // "<folder>/crash-"
char g_version[kVersionCapacity];
CrashFlushFunction g_flush = nullptr;
volatile sig_atomic_t g_handling = 0;
alignas(16) char g_alternate_stack[64 * 1024];

// A tiny text builder over a fixed buffer; it silently stops when full.
struct FixedText {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;

    void Add(const char* text) {
        while (*text != '\0' && length + 1 < capacity) data[length++] = *text++;
        data[length] = '\0';
    }
    void AddNumber(unsigned long value) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && length + 1 < capacity) data[length++] = digits[--count];
        data[length] = '\0';
    }
    void AddHex(uintptr_t value) {
        Add("0x");
        char digits[2 * sizeof(value)];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        while (count > 0 && length + 1 < capacity) data[length++] = digits[--count];
        data[length] = '\0';
    }
};

const char* SignalName(int signal_number) {
    switch (signal_number) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        default: return "signal";
    }
}

void WriteText(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t put = ::write(fd, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= static_cast<std::size_t>(put);
    }
}

void WriteReport(int fd, int signal_number, const siginfo_t* info, unsigned long seconds) {
    char buffer[512];
    FixedText text{buffer, sizeof(buffer)};
    text.Add("Dovrane Review crash report\nversion: ");
    text.Add(g_version);
    text.Add("\nsignal: ");
    text.AddNumber(static_cast<unsigned long>(signal_number));
    text.Add(" (");
    text.Add(SignalName(signal_number));
    text.Add(")\n");
    if (info != nullptr && (signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
                            signal_number == SIGILL)) {
        text.Add("address: ");
        text.AddHex(reinterpret_cast<uintptr_t>(info->si_addr));
        text.Add("\n");
    }
    text.Add("pid: ");
    text.AddNumber(static_cast<unsigned long>(::getpid()));
    text.Add("\ntime: ");
    text.AddNumber(seconds);
    text.Add("\nbacktrace:\n");
    WriteText(fd, text.data, text.length);

    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
}

void OnFatalSignal(int signal_number, siginfo_t* info, void*) {
    if (g_handling == 0) {
        g_handling = 1;
        const int saved_errno = errno;
        const unsigned long seconds = static_cast<unsigned long>(::time(nullptr));
        char path[kPathCapacity + 48];
        FixedText name{path, sizeof(path)};
        name.Add(g_report_prefix);
        name.AddNumber(seconds);
        name.Add("-");
        name.AddNumber(static_cast<unsigned long>(::getpid()));
        name.Add(kCrashReportSuffix);

        const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            WriteReport(fd, signal_number, info, seconds);
            ::close(fd);
        }
        char notice[kPathCapacity + 96];
        FixedText line{notice, sizeof(notice)};
        line.Add("Dovrane Review stopped on ");
        line.Add(SignalName(signal_number));
        line.Add(fd >= 0 ? "; crash report: " : "; the crash report could not be written: ");
        line.Add(path);
        line.Add("\n");
        WriteText(STDERR_FILENO, line.data, line.length);
        if (g_flush != nullptr) g_flush();
        errno = saved_errno;
    }
    // Die as the signal would have without us: default action, raised again
    // (delivered when the handler returns, as the signal is blocked here).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
}

void PruneEarlierReports(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> reports;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kCrashReportPrefix, 0) != 0 || !name.ends_with(kCrashReportSuffix)) continue;
        if (!entry.is_regular_file(error)) continue;
        reports.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (reports.size() <= static_cast<std::size_t>(kKeptEarlierReports)) return;
    std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = kKeptEarlierReports; i < reports.size(); ++i) std::filesystem::remove(reports[i].second, error);
}

}  // namespace

bool InstallFatalSignalHandlers(const std::string& crash_folder, const std::string& version, CrashFlushFunction flush,
                                std::string& error) {
    const PrivateFolderCheck check = EnsurePrivateFolder(crash_folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    const std::string prefix = crash_folder + "/" + kCrashReportPrefix;
    if (prefix.size() >= kPathCapacity || version.size() >= kVersionCapacity) {
        error = "The crash folder path or the version text is too long for the crash handler.";
        return false;
    }
    PruneEarlierReports(crash_folder);

    // The first backtrace() loads the unwinder; doing it now keeps the loader
    // (and its allocations) out of the signal handler.
    void* frames[4];
    ::backtrace(frames, 4);

    std::memcpy(g_report_prefix, prefix.c_str(), prefix.size() + 1);
    std::memcpy(g_version, version.c_str(), version.size() + 1);
    g_flush = flush;

    // Its own stack, so a stack overflow can still be reported.
    stack_t stack{};
    stack.ss_sp = g_alternate_stack;
    stack.ss_size = sizeof(g_alternate_stack);
    if (::sigaltstack(&stack, nullptr) != 0) {
        error = "The crash handler's stack cannot be set (" + std::system_category().message(errno) + ").";
        return false;
    }
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kFatalSignals) {
        if (::sigaction(signal_number, &action, nullptr) != 0) {
            error = "The crash handler for " + std::string(SignalName(signal_number)) + " cannot be installed (" +
                    std::system_category().message(errno) + ").";
            return false;
        }
    }
    return true;
}
