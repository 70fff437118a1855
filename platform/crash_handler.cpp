/*
 * Turns a fatal signal or std::terminate into one report file and one log line, then ends the
 * process. Installation prepares everything a crash needs in globals: paths, version text, an
 * alternate stack, two eventfds and a waiting report thread. At crash time the first thread to
 * claim g_crashing_thread fills g_request, wakes the report thread through g_request_fd and waits
 * on g_done_fd, or writes the report itself if that thread is absent or too slow. Threads that
 * crash later wait on the same g_done_fd before they go on to end the process.
 */
#include "platform/crash_handler.h"

#include "platform/private_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <system_error>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kKeptCrashDumps = 5;
// Holds the longest folder installation accepts, 1215 characters. The file name adds at most 90
// more ('/', "crash-", a 15-character stamp, '-', a 63-character version, ".dmp"), which the 128
// spare bytes in WriteCrashReportFile cover.
constexpr std::size_t kPathCapacity = 1280;
constexpr std::size_t kVersionCapacity = 64;
constexpr std::size_t kStackWindowBytes = 16 * 1024;
constexpr int kMaxFrames = 64;
constexpr int kExitAfterFatalError = 3;
constexpr int kReportThreadPatienceMs = 30000;
// Must stay above kReportThreadPatienceMs: a second crashing thread may have to sit through the
// first one's 30 s wait and then its own writing, for which 35 s remain.
constexpr int kOtherThreadPatienceMs = 65000;

// ---- State prepared at installation ----------------------------------------

struct ExclusionSlot {
    std::atomic<uintptr_t> base{0};
    std::atomic<std::size_t> size{0};
};
ExclusionSlot g_exclusions[256];

char g_crash_folder[kPathCapacity];
char g_debug_log[kPathCapacity];
char g_version[kVersionCapacity];
CrashFlushFunction g_flush = nullptr;
std::atomic<bool> g_installed{false};
// 0 means unknown; WriteStackWindow then uses its full length.
uintptr_t g_argument_pages_start = 0;  // the lowest page of argv and environment strings
alignas(16) char g_alternate_stack[64 * 1024];

// The request handed from the faulting thread to the report thread.
struct CrashRequest {
    int signal_number = 0;
    int signal_code = 0;
    uintptr_t fault_address = 0;
    bool has_registers = false;
    greg_t registers[NGREG];
    void* frames[kMaxFrames];
    int frame_count = 0;
    long thread_id = 0;
    const char* reason = "unknown";
};
// Static, so it takes no room on the small alternate stack and the report thread can read it. Only
// the thread that won g_crashing_thread fills it, and it does so before signalling g_request_fd.
CrashRequest g_request;
// 0 until a thread crashes, then that thread's id for the rest of the process's life. It is not
// reset, which is what limits the process to one report.
std::atomic<long> g_crashing_thread{0};
// Set by the report thread as it starts, read by whichever thread crashes.
std::atomic<long> g_report_thread_id{0};
int g_request_fd = -1;
int g_done_fd = -1;

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

// ---- Fixed-buffer text, safe in a signal handler ---------------------------

struct FixedText {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;

    void Add(const char* text) {
        while (*text != '\0' && length + 1 < capacity) data[length++] = *text++;
        data[length] = '\0';
    }
    void AddNumber(unsigned long long value) {
        // Digits come out last first, so 407 is stored as 7, 0, 4 and copied backwards. The do
        // loop makes 0 print as "0", and 24 places are enough for the 20 digits of the largest
        // 64-bit value.
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0 && length + 1 < capacity) data[length++] = digits[--count];
        data[length] = '\0';
    }
    // Pads with leading zeros up to min_digits: 0x1f gives "0x1f" by default and
    // "0x000000000000001f" with 16. min_digits must not exceed 16, the size of the digit buffer on
    // a 64-bit build.
    void AddHex(uintptr_t value, int min_digits = 1) {
        Add("0x");
        char digits[2 * sizeof(value)];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0 || count < min_digits);
        while (count > 0 && length + 1 < capacity) data[length++] = digits[--count];
        data[length] = '\0';
    }
};

// Continues after short writes and interruptions and gives up silently on any other failure: a
// full disk costs the rest of the text but does not stop the crash path.
void WriteAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t put = ::write(fd, text, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        text += put;
        length -= static_cast<std::size_t>(put);
    }
}
void WriteText(int fd, const FixedText& text) { WriteAll(fd, text.data, text.length); }

const char* SignalName(int signal_number) {
    switch (signal_number) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        default: return "no signal";
    }
}

// ---- The report --------------------------------------------------------------

void WriteHeader(int fd, const CrashRequest& request) {
    char buffer[1024];
    FixedText text{buffer, sizeof(buffer)};
    text.Add("Dovrane Review crash report\nversion: ");
    text.Add(g_version);
    text.Add("\nreason: ");
    text.Add(request.reason);
    text.Add("\nsignal: ");
    text.AddNumber(static_cast<unsigned>(request.signal_number));
    text.Add(" (");
    text.Add(SignalName(request.signal_number));
    text.Add(")\ncode: ");
    // si_code can be negative and is shown as its unsigned 32-bit value: SI_TKILL, -6, which
    // raise() produces, reads 4294967290.
    text.AddNumber(static_cast<unsigned>(request.signal_code));
    text.Add("\naddress: ");
    text.AddHex(request.fault_address);
    text.Add("\nthread: ");
    text.AddNumber(static_cast<unsigned long>(request.thread_id));
    text.Add("\n");
    WriteText(fd, text);
}

void WriteRegisters(int fd, const CrashRequest& request) {
    if (!request.has_registers) return;
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } kNamed[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP},   {"rax", REG_RAX}, {"rbx", REG_RBX},
                  {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},   {"rdi", REG_RDI}, {"r8", REG_R8},
                  {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},   {"r12", REG_R12}, {"r13", REG_R13},
                  {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
    char buffer[1024];
    FixedText text{buffer, sizeof(buffer)};
    text.Add("registers:\n");
    for (const auto& reg : kNamed) {
        text.Add("  ");
        text.Add(reg.name);
        text.Add(" ");
        text.AddHex(static_cast<uintptr_t>(request.registers[reg.index]), 16);
        text.Add("\n");
    }
    WriteText(fd, text);
#endif
}

void CopyMaps(int fd) {
    const char heading[] = "maps:\n";
    WriteAll(fd, heading, sizeof(heading) - 1);
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    char buffer[4096];
    // The map is copied in pieces because its length is not known beforehand and no memory may be
    // allocated for it here.
    for (;;) {
        const ssize_t got = ::read(maps, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteAll(fd, buffer, static_cast<std::size_t>(got));
    }
    ::close(maps);
}

bool IsExcluded(uintptr_t address) {
    for (const ExclusionSlot& slot : g_exclusions) {
        const uintptr_t base = slot.base.load(std::memory_order_acquire);
        // Comparing address - base with the size avoids computing base + size, which could
        // overflow. For base 0x1000 and size 0x20, address 0x101f is inside and 0x1020 is not.
        if (base != 0 && address >= base && address - base < slot.size.load(std::memory_order_acquire)) return true;
    }
    return false;
}

// Reads memory of this process without faulting: an unmapped address fails.
bool ReadOwnMemory(uintptr_t address, void* out, std::size_t size) {
    // The kernel does the copy, so a bad address comes back as an error or a short count instead
    // of a second SIGSEGV inside the handler. A short count is a failure too: a line shows all its
    // 16 bytes or is not written.
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// 16 bytes a line from the stack pointer up, stopping at unreadable memory and
// short of the argument and environment strings.
void WriteStackWindow(int fd, const CrashRequest& request) {
#if defined(__x86_64__)
    if (!request.has_registers) return;
    // Rounded down to a multiple of 16, so a stack pointer ending in 0x38 starts the window at
    // 0x30. The window is at most 16384 bytes, or 1024 lines.
    const uintptr_t start = static_cast<uintptr_t>(request.registers[REG_RSP]) & ~uintptr_t{15};
    uintptr_t end = start + kStackWindowBytes;
    // The bound applies only when it falls inside the window, as it can on the main thread's
    // stack. Other threads' stacks lie elsewhere and keep the full window.
    if (g_argument_pages_start > start && g_argument_pages_start < end) end = g_argument_pages_start;
    char buffer[128];
    FixedText heading{buffer, sizeof(buffer)};
    heading.Add("stack:\n");
    WriteText(fd, heading);
    for (uintptr_t address = start; address + 16 <= end; address += 16) {
        FixedText line{buffer, sizeof(buffer)};
        line.AddHex(address, 16);
        // Tested before the memory is read, so bytes of a matching line never reach the buffer.
        // The line still shows its address, which lets a reader tell a withheld line from the end
        // of the window.
        if (IsExcluded(address) || IsExcluded(address + 15)) {
            line.Add(" excluded\n");
            WriteText(fd, line);
            continue;
        }
        unsigned char bytes[16];
        if (!ReadOwnMemory(address, bytes, sizeof(bytes))) break;
        for (unsigned char byte : bytes) {
            line.Add(" ");
            // Written past Add's capacity check, which the size of the buffer allows: 18
            // characters of address, 16 times 3 for the bytes and a newline make 67 of 128.
            line.data[line.length++] = "0123456789abcdef"[byte >> 4];
            line.data[line.length++] = "0123456789abcdef"[byte & 0xf];
            line.data[line.length] = '\0';
        }
        line.Add("\n");
        WriteText(fd, line);
    }
#endif
}

// The time is taken when the report is written, not when the thread crashed. A fallback report
// written after the 30 s wait therefore gets a later stamp than a file the report thread may have
// begun.
void BuildReportPath(FixedText& path) {
    char stamp[16];
    FormatUtcStamp(static_cast<int64_t>(::time(nullptr)), stamp, sizeof(stamp));
    path.Add(g_crash_folder);
    path.Add("/");
    path.Add(kCrashReportPrefix);
    path.Add(stamp);
    path.Add("-");
    path.Add(g_version);  // already made safe at installation
    path.Add(kCrashReportSuffix);
}

void AppendLogLine(const CrashRequest& request, const char* path, bool written, long long bytes, const char* note) {
    char buffer[1600];
    FixedText line{buffer, sizeof(buffer)};
    line.Add("[Crash] ");
    line.Add(request.reason);
    if (request.signal_number != 0) {
        line.Add(" ");
        line.Add(SignalName(request.signal_number));
        line.Add(" at ");
        line.AddHex(request.fault_address);
    }
    line.Add(" on thread ");
    line.AddNumber(static_cast<unsigned long>(request.thread_id));
    line.Add(written ? " -- crash report written to " : " -- FAILED to write crash report to ");
    line.Add(path);
    line.Add(" (");
    line.AddNumber(static_cast<unsigned long long>(bytes));
    line.Add(" bytes)");
    if (note != nullptr) {
        line.Add(" -- ");
        line.Add(note);
    }
    line.Add("\n");
    // The log is opened anew by its path, so the line does not depend on any logger's state or
    // locks. If the open fails, the line still goes to standard error.
    const int fd = ::open(g_debug_log, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteText(fd, line);
        ::close(fd);
    }
    WriteText(STDERR_FILENO, line);
}

void WriteCrashReportFile(const CrashRequest& request, const char* note) {
    // Runs on whichever thread writes the report. On the report thread, time spent here counts
    // against the 30 s the faulting thread is willing to wait.
    if (g_flush != nullptr) g_flush();
    char path_buffer[kPathCapacity + 128];
    FixedText path{path_buffer, sizeof(path_buffer)};
    BuildReportPath(path);
    // O_EXCL and O_NOFOLLOW make the open fail when the name already exists, even as a symbolic
    // link, so no earlier file is overwritten. The log line then says that writing failed, with 0
    // bytes.
    const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    long long bytes = 0;
    if (fd >= 0) {
        WriteHeader(fd, request);
        WriteRegisters(fd, request);
        const char heading[] = "backtrace:\n";
        // backtrace_symbols_fd writes straight to the descriptor; backtrace_symbols would call
        // malloc, whose lock the crashed thread may hold.
        WriteAll(fd, heading, sizeof(heading) - 1);
        ::backtrace_symbols_fd(const_cast<void* const*>(request.frames), request.frame_count, fd);
        WriteStackWindow(fd, request);
        CopyMaps(fd);
        bytes = ::lseek(fd, 0, SEEK_END);
        ::fsync(fd);
        ::close(fd);
    }
    AppendLogLine(request, path.data, fd >= 0, bytes, note);
}

// Polls without reading the eventfd, so its count stays set and one SignalEvent releases every
// waiter, including those that arrive later. An interrupted wait starts again with the full time.
bool WaitForEvent(int fd, int milliseconds) {
    pollfd waiting{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&waiting, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

void SignalEvent(int fd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof(one));
}

void* ReportThreadMain(void*) {
    ::pthread_setname_np(::pthread_self(), "qj-crash-report");
    // Published before the read, because ReportOnce hands over only to a thread whose id it can
    // see. A request signalled before the read begins is not lost, as the eventfd keeps its count.
    g_report_thread_id.store(CurrentThreadId());
    uint64_t value = 0;
    while (::read(g_request_fd, &value, sizeof(value)) < 0 && errno == EINTR) {}
    WriteCrashReportFile(g_request, nullptr);
    SignalEvent(g_done_fd);
    return nullptr;
}

// The one report of the process. False when another thread reports already
// (this one then waited for it).
bool ReportOnce(int signal_number, const siginfo_t* info, const ucontext_t* context, const char* reason) {
    const long self = CurrentThreadId();
    long expected = 0;
    // The exchange succeeds for one thread only. The others wait so that their own exit does not
    // end the process while the report is being written. Two must not wait: the thread that
    // already claimed the report and faulted again, and the report thread itself, since each would
    // be waiting for its own signal.
    if (!g_crashing_thread.compare_exchange_strong(expected, self)) {
        if (expected != self && self != g_report_thread_id.load() && g_done_fd >= 0)
            WaitForEvent(g_done_fd, kOtherThreadPatienceMs);
        return false;
    }
    CrashRequest& request = g_request;
    request.signal_number = signal_number;
    request.signal_code = info != nullptr ? info->si_code : 0;
    request.fault_address = info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    request.has_registers = context != nullptr;
    if (context != nullptr) std::memcpy(request.registers, context->uc_mcontext.gregs, sizeof(request.registers));
    // Taken here because backtrace walks the stack of the calling thread; on the report thread it
    // would show that thread's own frames.
    request.frame_count = ::backtrace(request.frames, kMaxFrames);
    request.thread_id = self;
    request.reason = reason;

    const long report_thread = g_report_thread_id.load();
    if (g_request_fd >= 0 && report_thread != 0 && report_thread != self) {
        SignalEvent(g_request_fd);
        if (WaitForEvent(g_done_fd, kReportThreadPatienceMs)) return true;
        WriteCrashReportFile(request, "written on the faulting thread: the report thread did not answer");
    } else {
        WriteCrashReportFile(request, nullptr);
    }
    // Reached when this thread wrote the report itself. Without it, other crashed threads would
    // wait out their full 65 s.
    if (g_done_fd >= 0) SignalEvent(g_done_fd);
    return true;
}

void OnFatalSignal(int signal_number, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    const bool aborted = signal_number == SIGABRT;
    ReportOnce(signal_number, info, static_cast<const ucontext_t*>(context),
               aborted ? "abort()" : "unhandled exception");
    errno = saved_errno;
    // abort() ends with exit code 3 instead of death by SIGABRT. _exit skips atexit handlers and
    // static destructors, which could hang or fault in a broken process.
    if (aborted) ::_exit(kExitAfterFatalError);
    // Die as the signal would have without us: default action, raised again
    // (delivered when the handler returns, as the signal is blocked here).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
}

// Exits before the default terminate handler would call abort(), so an uncaught exception is
// reported under its own reason and not as SIGABRT.
void OnTerminate() { ReportFatalErrorAndExit("std::terminate (uncaught exception)"); }

// Keeps the newest reports, by name (names carry the UTC time); other files
// of the folder are never touched.
void PruneCrashDumps(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Requires both the name prefix and a regular file, so directories and links to
        // directories are left alone even when their names match.
        if (name.rfind(kCrashReportPrefix, 0) == 0 && entry.is_regular_file(error)) names.push_back(name);
    }
    if (names.size() <= static_cast<std::size_t>(kKeptCrashDumps)) return;
    // The UTC stamp follows the fixed prefix, so sorting by name puts the oldest first and removal
    // starts at the front.
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i + kKeptCrashDumps < names.size(); ++i) std::filesystem::remove(folder / names[i], error);
}

// The start of the argument strings (field 48 of /proc/self/stat), rounded
// down to its page: the environment lies above it.
uintptr_t ArgumentPagesStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name in field 2 stands in parentheses and may itself contain spaces or ')', so
    // counting starts after the last ')'. Two characters on is field 3, and the loop steps over 45
    // spaces to reach field 48.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::size_t position = close + 2;
    for (int field = 3; field < 48 && position != std::string::npos; ++field) {
        position = text.find(' ', position);
        if (position != std::string::npos) ++position;
    }
    if (position == std::string::npos) return 0;
    const uintptr_t start = std::strtoull(text.c_str() + position, nullptr, 10);
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    return start & ~(page - 1);
}

bool CopyInto(char* target, std::size_t capacity, const std::string& text) {
    // Refuses text that would not fit with its NUL instead of cutting it: a shortened path would
    // name another place. 64 bytes hold at most 63 characters.
    if (text.size() >= capacity) return false;
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

// The version becomes part of the file name, so '/' in particular must go: "1.4 beta/2" becomes
// "1.4_beta_2". Each byte of a multi-byte character becomes its own '_'.
std::string SafeVersion(const std::string& version) {
    std::string safe = version.empty() ? "unknown" : version;
    for (char& c : safe) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_';
        if (!kept) c = '_';
    }
    return safe;
}

bool StartReportThread() {
    g_request_fd = ::eventfd(0, EFD_CLOEXEC);
    g_done_fd = ::eventfd(0, EFD_CLOEXEC);
    // Not a pool job: it waits in read until a crash, then writes while a pool's locks may be held.
    pthread_t thread;
    if (g_request_fd < 0 || g_done_fd < 0 || ::pthread_create(&thread, nullptr, ReportThreadMain, nullptr) != 0) {
        // With g_request_fd at -1, ReportOnce writes on the faulting thread. g_done_fd stays open
        // if it was made, as other crashing threads still wait on it.
        if (g_request_fd >= 0) ::close(g_request_fd);
        g_request_fd = -1;
        return false;
    }
    ::pthread_detach(thread);
    return true;
}

}  // namespace

std::size_t FormatUtcStamp(int64_t seconds, char* buffer, std::size_t size) {
    if (buffer == nullptr || size < 16) return 0;
    // Days to civil date (proleptic Gregorian), without the C library.
    int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t second_of_day = seconds - days * 86400;
    // Counts days from 1 March of year 0. Years that begin in March have the leap day at their
    // end, so month lengths follow one formula, and an era of 400 years always has 146097 days.
    // For day 0: era 4, day_of_era 135080, year_of_era 369, day_of_year 306, mp 10, which gives 1
    // January and 369 + 1600 + 1 = 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t mp = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 0) year = 0;
    const int64_t parts[] = {year, month, day, second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60};
    const int widths[] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        if (i == 3) buffer[at++] = '-';
        int64_t value = parts[i] % 10000;
        for (int digit = widths[i] - 1; digit >= 0; --digit) {
            // Filled from the right, which pads with zeros: month 3 becomes "03". Fixed widths
            // keep the stamp at 15 characters and let report names sort by time.
            buffer[at + static_cast<std::size_t>(digit)] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
        at += static_cast<std::size_t>(widths[i]);
    }
    buffer[at] = '\0';
    return at;
}

bool InstallFatalSignalHandlers(const CrashHandlerSetup& setup, std::string& error) {
    if (g_installed.load()) return true;
    const PrivateFolderCheck check = TightenPrivateFolder(setup.crash_folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    // The folder's limit is 64 bytes below the buffer size, leaving part of the room the report's
    // file name needs.
    if (!CopyInto(g_crash_folder, kPathCapacity - 64, setup.crash_folder) ||
        !CopyInto(g_debug_log, kPathCapacity, setup.debug_log_path) ||
        !CopyInto(g_version, kVersionCapacity, SafeVersion(setup.version))) {
        error = "The crash folder, the log path or the version text is too long for the crash handler.";
        return false;
    }
    PruneCrashDumps(setup.crash_folder);
    g_argument_pages_start = ArgumentPagesStart();

    // The first backtrace() loads the unwinder; doing it now keeps the loader
    // (and its allocations) out of the signal handler.
    void* frames[4];
    ::backtrace(frames, 4);
    // Set before the handlers go in, like the paths and the report thread, because a signal can
    // arrive as soon as the first sigaction below succeeds.
    g_flush = setup.flush;
    // The result is not needed: without the thread, crashes are still reported by the faulting
    // thread.
    StartReportThread();

    // Its own stack, so a stack overflow can still be reported.
    stack_t stack{};
    // sigaltstack acts on the calling thread only, so this stack serves the thread that runs the
    // installation.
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
    std::set_terminate(OnTerminate);
    g_installed = true;
    return true;
}

void ReportFatalErrorAndExit(const char* reason) {
    // There is no signal context here, so the registers are captured on the spot and the stack
    // window begins in this function's frame. Signal 0 makes the log line leave out the signal and
    // address.
    ucontext_t context;
    ::getcontext(&context);
    ReportOnce(0, nullptr, &context, reason);
    ::_exit(kExitAfterFatalError);
}

void ExcludeFromDumps(const void* base, std::size_t size) {
    if (base == nullptr || size == 0) return;
    for (ExclusionSlot& slot : g_exclusions) {
        // Reset for each slot, because a failed exchange overwrites it with the base found there.
        uintptr_t expected = 0;
        if (slot.base.compare_exchange_strong(expected, reinterpret_cast<uintptr_t>(base))) {
            slot.size.store(size, std::memory_order_release);
            break;
        }
    }
    // madvise works on whole pages, so the range is widened: base 0x1010 with size 0x20 and
    // 4096-byte pages covers 0x1000 to 0x2000. Neighbouring data on those pages leaves core dumps
    // too, while the report's own filter keeps to the exact range.
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(base) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(base) + size + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTDUMP);
}

// Finds the slot by the exact base given at registration and frees the first match, so a base
// registered twice needs two removals. The null test matters because 0 would match a free slot.
// The pages keep their MADV_DONTDUMP mark.
void RemoveDumpExclusion(const void* base) {
    for (ExclusionSlot& slot : g_exclusions) {
        uintptr_t expected = reinterpret_cast<uintptr_t>(base);
        if (expected != 0 && slot.base.compare_exchange_strong(expected, 0)) {
            slot.size.store(0, std::memory_order_release);
            return;
        }
    }
}
