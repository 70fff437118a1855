#include "platform/companion_children.h"

#include "platform/sigpipe_guard.h"
#include "platform/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

extern char** environ;

namespace {

std::mutex g_children_mu;
std::set<pid_t> g_children;

// The one thread that forks: the pool is never stopped and its worker stays,
// so the thread lives as long as the process (the children's parent-death
// signal follows it).
WorkerPool& SpawnWorker() {
    static WorkerPool* pool = [] {
        WorkerPool::Options options;
        options.thread_name = "qj-spawn";
        options.workers = 1;
        options.idle = WorkerPool::Idle::kWorkersStay;
        return new WorkerPool(std::move(options));  // never destroyed: children depend on its thread
    }();
    return *pool;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

bool Fork(std::vector<std::string> argv, std::vector<std::string> env, const ChildPipes& pipes, Child& child,
          std::string& error) {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto close_all = [&] {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0) close(fd);
    };
    if ((pipes.pipe_stdin && pipe2(in, O_CLOEXEC) != 0) || (pipes.pipe_stdout && pipe2(out, O_CLOEXEC) != 0) ||
        (pipes.pipe_stderr && pipe2(err, O_CLOEXEC) != 0)) {
        error = std::string("pipe: ") + std::strerror(errno);
        close_all();
        return false;
    }
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<char*> args = Pointers(argv), envp = Pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the companion died before the signal was armed
        dup2(pipes.pipe_stdin ? in[0] : null_fd, STDIN_FILENO);
        dup2(pipes.pipe_stdout ? out[1] : null_fd, STDOUT_FILENO);
        if (pipes.pipe_stderr) dup2(err[1], STDERR_FILENO);
        // Only the three standard descriptors reach the child: a socket of
        // the parent opened without O_CLOEXEC must not leak into it.
        syscall(SYS_close_range, 3u, ~0u, 0u);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    if (null_fd >= 0) close(null_fd);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close_all();
        return false;
    }
    setpgid(pid, pid);  // also from this side, so the group exists before anyone signals it
    child = Child{};
    child.pid = pid;
    if (pipes.pipe_stdin) child.stdin_fd = in[1], close(in[0]);
    if (pipes.pipe_stdout) child.stdout_fd = out[0], close(out[1]);
    if (pipes.pipe_stderr) child.stderr_fd = err[0], close(err[1]);
    std::lock_guard lock(g_children_mu);
    g_children.insert(pid);
    return true;
}

void Forget(pid_t pid) {
    std::lock_guard lock(g_children_mu);
    g_children.erase(pid);
}

}  // namespace

bool StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const ChildPipes& pipes,
                Child& child, std::string& error) {
    if (argv.empty() || access(argv[0].c_str(), X_OK) != 0) {
        error = (argv.empty() ? std::string("no program") : argv[0]) + ": " + std::strerror(errno ? errno : ENOENT);
        return false;
    }
    std::packaged_task<bool()> fork_child([&] { return Fork(argv, env, pipes, child, error); });
    std::future<bool> forked = fork_child.get_future();
    if (!SpawnWorker().Queue([&fork_child] { fork_child(); })) {
        error = "no thread to start " + argv[0] + " from";
        return false;
    }
    return forked.get();
}

void BecomeChildSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

bool ChildExited(Child& child, int& exit_code) {
    if (child.pid <= 0) return false;
    siginfo_t info{};
    // Looked at without reaping, so that the group still has its id while
    // whatever the child left running in it is killed.
    if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != child.pid)
        return false;
    kill(-child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
    Forget(child.pid);
    for (int* fd : {&child.stdin_fd, &child.stdout_fd, &child.stderr_fd})
        if (*fd >= 0) close(*fd), *fd = -1;
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    child.pid = -1;
    return true;
}

int WaitChild(Child& child) {
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    Forget(child.pid);
    for (int* fd : {&child.stdin_fd, &child.stdout_fd, &child.stderr_fd})
        if (*fd >= 0) close(*fd), *fd = -1;
    return done == child.pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void KillChild(Child& child) {
    if (child.pid > 0) kill(-child.pid, SIGKILL);
    WaitChild(child);
}

void KillAllChildren() {
    std::lock_guard lock(g_children_mu);
    for (pid_t pid : g_children) kill(-pid, SIGKILL);
}

namespace {

// Writes what the child's input pipe takes now, without blocking; true while
// some is left for when the pipe has room again.
bool FeedSome(int fd, const std::string& input, size_t& fed) {
    const SigpipeGuard guard;  // a child gone answers EPIPE
    while (fed < input.size()) {
        const ssize_t n = write(fd, input.data() + fed, input.size() - fed);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        fed += static_cast<size_t>(n);
    }
    return false;
}

}  // namespace

// The input is fed from the same loop that reads the outputs, so a child
// that writes as it reads never waits on us, and no thread is needed.
CollectedRun RunAndCollect(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& input, std::chrono::milliseconds limit) {
    CollectedRun run;
    Child child;
    if (!StartChild(argv, env, {true, true, true}, child, run.error)) return run;
    run.started = true;
    int input_fd = std::exchange(child.stdin_fd, -1);
    fcntl(input_fd, F_SETFL, fcntl(input_fd, F_GETFL) | O_NONBLOCK);
    size_t fed = 0;
    if (!FeedSome(input_fd, input, fed)) close(std::exchange(input_fd, -1));
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fds[3] = {{child.stdout_fd, POLLIN, 0}, {child.stderr_fd, POLLIN, 0}, {input_fd, POLLOUT, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_count = 2;
    while (open_count > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timed_out = true;
            break;
        }
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                --open_count;
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLHUP | POLLERR)) && !FeedSome(fds[2].fd, input, fed))
            close(std::exchange(fds[2].fd, -1));
    }
    if (fds[2].fd >= 0) close(fds[2].fd);  // outputs closed first: the rest of the input is not wanted
    if (run.timed_out) {
        kill(-child.pid, SIGKILL);
        run.error = "killed after " + std::to_string(limit.count()) + " ms";
    }
    run.exit_code = WaitChild(child);
    return run;
}

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string name(*entry, std::strcspn(*entry, "="));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        if (name.rfind("DOVRANE_STREAM_", 0) == 0 || name.rfind("GST_WEBRTC_", 0) == 0) continue;
        env.emplace_back(*entry);
    }
    return env;
}
