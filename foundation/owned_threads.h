#pragma once
// Workers that run one job each: a probe, a copy, a sign-in exchange, a
// chooser dialog, a decoder's free. Each name is one worker pool of its own
// (platform/worker_pool.h), so a burst of jobs of one kind runs a bounded
// number at once and the rest wait their turn, and the close can account for
// every one of them: it waits a bounded time for the jobs to end, joins the
// threads that did and names in the log each still running, which is then
// left to the end of the process. A process that ends without the close (a
// test's, a tool's) gives the jobs still at work up to ten seconds to end
// and joins their threads, so none ends under the process's exit. A pool's
// threads end when it has nothing to do, so an idle name holds no thread
// over a long day.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// How many jobs of one name run at once unless its first start says less.
inline constexpr std::size_t kOwnedJobsAtOnce = 4;

// Runs `body` on a thread named `name`, at once when fewer than `at_once`
// jobs of that name are running, else after them in the order started. The
// first start of a name fixes its bound until the close. An exception
// escaping the body is logged and ends only that job. Throws
// std::system_error like std::thread when no thread can be made.
void StartOwnedThread(std::string name, std::function<void()> body, std::size_t at_once = kOwnedJobsAtOnce);

// Waits up to `limit` for every owned job, queued ones included, to end and
// joins the threads that did. Each still running is logged by name and let
// go; a job that never started by then is dropped and logged. Returns how
// many were let go. Names started afterwards begin afresh.
int32_t JoinOwnedThreadsAtClose(std::chrono::milliseconds limit);
