#pragma once
// Workers that run one job and end when it ends: a probe, a copy, a sign-in
// exchange, a chooser dialog. They are started here rather than as detached
// threads so that the close can account for every one of them: it waits a
// bounded time, joins each that ended and names in the log each still
// running, which is then left to the end of the process. A worker that ends
// between two starts is joined by the next start, so finished threads never
// pile up over a long day.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Starts `body` on a thread named `name`. An exception escaping the body is
// logged and ends only that worker. Throws std::system_error like
// std::thread when no thread can be made.
void StartOwnedThread(std::string name, std::function<void()> body);

// Waits up to `limit` for every owned worker to end and joins those that
// did. Each still running is logged by name and let go. Returns how many
// were let go.
int32_t JoinOwnedThreadsAtClose(std::chrono::milliseconds limit);
