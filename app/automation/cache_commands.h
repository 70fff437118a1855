#pragma once
// "cache-info" and "cache-purge" answered off the main loop: opening and
// repairing the compression cache, and waiting out a maintenance pass that
// holds its lock, happen on the thread "qj-cache-cmds" (the store's own
// worker, "qj-kvbx-cache", is the only one under that name), which sends
// each answer line when it is ready. A bounded queue; the thread is joined when
// the runner goes (before the automation server and the console it answers
// through).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/commands/command_entry.h"
#include "media/cache/compression_cache.h"
#include "platform/worker_pool.h"

inline constexpr std::size_t kCacheCommandsWaiting = 16;

class CacheCommandRunner {
public:
    using StoreReader = std::function<CompressionCache&()>;
    using Sender = std::function<void(const std::string&)>;

    // Empty reader: the player's store (CompressionCacheStore).
    explicit CacheCommandRunner(StoreReader store = {});
    ~CacheCommandRunner();
    CacheCommandRunner(const CacheCommandRunner&) = delete;
    CacheCommandRunner& operator=(const CacheCommandRunner&) = delete;

    // Queues the command; false when kCacheCommandsWaiting already wait or
    // the thread cannot start (the caller answers at once then).
    bool Post(const std::string& command, CacheCommandMembers request, Sender send);

    // Ends the thread after the command it runs (queued ones are dropped);
    // later posts are refused. Called before the automation server stops.
    void Stop();

private:
    void Answer(const std::string& command, const CacheCommandMembers& request, const Sender& send);

    StoreReader store_;
    WorkerPool worker_;  // last: its thread ends before the store reader goes
};

// "cache-info" and "cache-purge" posted to the loop's runner.
std::vector<CommandEntry> CacheCommands();
// The same posted to `runner`, a test's own in place of the loop's.
std::vector<CommandEntry> CacheCommandsForTest(CacheCommandRunner& runner);
