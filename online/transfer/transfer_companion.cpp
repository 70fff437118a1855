/*
 * Runs the transfer companion as a child process and wires its three pipes to the Distrib engine.
 * Frames go in through the child's standard input, while one reader thread passes standard output
 * on as raw chunks and another cuts standard error into redacted log lines. The child's record is
 * shared by these threads, Stop and Kill, so it is freed only after both readers have joined. One
 * lock guards writes to the input, the other guards the child record against a Kill from another
 * thread.
 */
#include "online/transfer/transfer_companion.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/debug_log.h"
#include "foundation/redaction.h"
#include "platform/companion_children.h"
#include "platform/worker_pool.h"

struct TransferCompanionProcess::Record {
    Child child;
    int out_fd = -1, err_fd = -1;                        // taken out of `child`: closed only after the readers joined
    int stop_fd = -1;                                    // an eventfd that wakes readers a grandchild keeps blocked
    std::unique_ptr<WorkerPool> out_reader, err_reader;  // one thread each, reading the child's pipes
    std::atomic<bool> out_done{false}, err_done{false};
};

namespace {

constexpr std::size_t kTransferPipeBytes = 1 << 20;
constexpr std::size_t kReadBlock = 65536;
constexpr std::size_t kLongestLine = 4096;

bool ProgramFileExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes, while a directory or an
    // empty path does not.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A read of up to `size` bytes that gives up when `stop_fd` is written; 0 at
// the end of the pipe or on the stop.
ssize_t ReadUnlessStopped(int fd, int stop_fd, char* buffer, std::size_t size) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // The stop is checked ahead of the pipe, so once it is raised a reader ends even if output
        // is still waiting. Nothing reads the eventfd back to zero, so one write stops both
        // readers.
        if (fds[1].revents != 0) return 0;
        const ssize_t n = read(fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

// Gives the reader up to `wait_ms` to reach the end of its pipe by itself, polling in 10 ms steps
// (100 means at most ten sleeps), and raises the stop only after that. The join then also waits
// for any callback the reader is still running.
void JoinReader(std::unique_ptr<WorkerPool>& reader, const std::atomic<bool>& done, int stop_fd, int64_t wait_ms) {
    if (!reader) return;
    for (int64_t waited = 0; waited < wait_ms && !done.load(); waited += 10) usleep(10 * 1000);
    if (!done.load()) {
        const uint64_t one = 1;
        (void)!write(stop_fd, &one, sizeof one);
    }
    JoinAndRelease(reader);
}

}  // namespace

std::vector<std::string> TransferCompanionArguments() { return {"--transfer"}; }

void ForwardDistribLogLine(const TransferCompanionProcess::LogCallback& log, std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (log) log("[Distrib] " + RedactSecrets(line));
}

TransferCompanionProcess::TransferCompanionProcess() = default;
TransferCompanionProcess::~TransferCompanionProcess() { Stop(); }

bool TransferCompanionProcess::Start(const std::string& program, LogCallback log,
                                     Distrib::CompanionPort::OutputCallback output,
                                     Distrib::CompanionPort::ExitCallback exit, std::string& error) {
    Stop();
    if (!ProgramFileExists(program)) {
        error = "the dovrane-stream companion is not bundled";
        return false;
    }
    auto record = std::make_unique<Record>();
    record->stop_fd = eventfd(0, EFD_CLOEXEC);
    std::vector<std::string> argv{program};
    for (std::string& argument : TransferCompanionArguments()) argv.push_back(std::move(argument));
    std::string start_error;
    // The eventfd is tested first; if it failed, no child is started and `start_error` stays
    // empty, which is how the message below comes to say "eventfd".
    if (record->stop_fd < 0 || !StartChild(argv, ChildEnvironment(), {true, true, true}, record->child, start_error)) {
        if (record->stop_fd >= 0) close(record->stop_fd);
        error =
            "cannot start dovrane-stream in transfer mode (" + (start_error.empty() ? "eventfd" : start_error) + ")";
        return false;
    }
    // The result is ignored on purpose of the call's role as a tuning step: if the resize is
    // refused, the pipe keeps its former size and still works.
    fcntl(record->child.stdin_fd, F_SETPIPE_SZ, static_cast<int>(kTransferPipeBytes));
    fcntl(record->child.stdout_fd, F_SETPIPE_SZ, static_cast<int>(kTransferPipeBytes));
    record->out_fd = record->child.stdout_fd;
    record->err_fd = record->child.stderr_fd;
    record->child.stdout_fd = record->child.stderr_fd = -1;
    // Set before the output reader exists, because that reader clears it at the end of the pipe;
    // set later, it could mark a child that ended at once as running.
    running_ = true;
    // The readers keep this plain pointer. It stays valid when the unique_ptr moves into
    // `record_`, and Stop joins them before the record is destroyed.
    Record* r = record.get();
    record->out_reader = WorkerPool::StartLoops(
        {.thread_name = "qj-distrib-out"}, [this, r, output, exit](const std::atomic<bool>&, size_t) {
            std::vector<char> buffer(kReadBlock);
            for (ssize_t n; (n = ReadUnlessStopped(r->out_fd, r->stop_fd, buffer.data(), buffer.size())) > 0;)
                if (output) output(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<std::size_t>(n));
            r->out_done = true;
            running_ = false;
            if (exit) exit();
        });
    record->err_reader =
        WorkerPool::StartLoops({.thread_name = "qj-distrib-err"}, [r, log](const std::atomic<bool>&, size_t) {
            std::string pending;
            std::vector<char> buffer(kReadBlock);
            for (ssize_t n; (n = ReadUnlessStopped(r->err_fd, r->stop_fd, buffer.data(), buffer.size())) > 0;) {
                pending.append(buffer.data(), static_cast<std::size_t>(n));
                for (std::size_t feed; (feed = pending.find('\n')) != std::string::npos;) {
                    ForwardDistribLogLine(log, pending.substr(0, feed));
                    pending.erase(0, feed + 1);
                }
                // Bounds what is held for a line without an end: 10000 such bytes go out as 4096
                // and 4096, and 1808 stay pending for a newline or the end of the pipe.
                while (pending.size() > kLongestLine) {
                    ForwardDistribLogLine(log, pending.substr(0, kLongestLine));
                    pending.erase(0, kLongestLine);
                }
            }
            if (!pending.empty()) ForwardDistribLogLine(log, pending);
            r->err_done = true;
        });
    const bool read = record->out_reader && record->err_reader;
    {
        std::lock_guard lock(job_mu_);
        record_ = std::move(record);
    }
    if (!read) {  // nobody would drain a pipe: the child goes rather than block on it
        Stop();
        error = "cannot start dovrane-stream in transfer mode (no thread to read its output)";
    }
    return read;
}

bool TransferCompanionProcess::Write(const uint8_t* bytes, std::size_t count) {
    // Held for the whole write, so frames from different threads cannot mix and Stop cannot close
    // the descriptor midway.
    std::lock_guard lock(write_mu_);
    if (!record_ || !running_.load() || record_->child.stdin_fd < 0) return false;
    return WriteToChild(record_->child.stdin_fd, bytes, count);
}

void TransferCompanionProcess::Stop() {
    if (!record_) return;
    {
        std::lock_guard lock(write_mu_);
        // Closing the input gives the child an end of file; the -1 makes later writes return
        // false.
        if (record_->child.stdin_fd >= 0) close(record_->child.stdin_fd), record_->child.stdin_fd = -1;
    }
    int exit_code = 0;
    bool ended = false;
    // The child record changes only under the job lock, which Kill takes from any thread.
    for (int64_t waited = 0; waited <= stop_wait_ms && !ended; waited += 10) {
        {
            std::lock_guard lock(job_mu_);
            ended = ChildExited(record_->child, exit_code);
        }
        if (!ended) usleep(10 * 1000);
    }
    if (!ended) {
        std::lock_guard lock(job_mu_);
        KillChild(record_->child);
    }
    // Both joins come before the closes below, since a closed descriptor's number can be reused
    // while a reader still polls it.
    JoinReader(record_->out_reader, record_->out_done, record_->stop_fd, reader_wait_ms);
    JoinReader(record_->err_reader, record_->err_done, record_->stop_fd, reader_wait_ms);
    for (int fd : {record_->out_fd, record_->err_fd, record_->stop_fd})
        if (fd >= 0) close(fd);
    std::lock_guard lock(job_mu_);
    record_.reset();
    running_ = false;
}

void TransferCompanionProcess::Kill() {
    std::lock_guard lock(job_mu_);
    // The group, not the pid alone: what the companion started dies with it.
    if (record_ && record_->child.pid > 0) kill(-record_->child.pid, SIGKILL);
}

bool PlayerTransferCompanion::IsAvailable() const { return ProgramFileExists(path_); }

bool PlayerTransferCompanion::Start(OutputCallback output, ExitCallback exit, std::string& error) {
    return process_.Start(path_, WriteDebugLog, std::move(output), std::move(exit), error);
}

bool PlayerTransferCompanion::Send(const std::vector<uint8_t>& frame) {
    return process_.Write(frame.data(), frame.size());
}
