#include "foundation/owned_threads.h"

#include <condition_variable>
#include <exception>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"

namespace {

struct OwnedThread {
    std::string name;
    std::thread thread;
    bool ended = false;
};

struct OwnedThreads {
    std::mutex mutex;
    std::condition_variable ended;
    std::list<OwnedThread> threads;  // a list: each worker keeps its entry's address
};

// Never destroyed: workers may still finish while static destructors run.
OwnedThreads& Owned() {
    static OwnedThreads* owned = new OwnedThreads;
    return *owned;
}

// Takes out the entries whose thread ended, for joining outside the lock.
std::list<OwnedThread> TakeEnded(OwnedThreads& owned) {
    std::list<OwnedThread> ended;
    for (auto it = owned.threads.begin(); it != owned.threads.end();) {
        auto next = std::next(it);
        if (it->ended) ended.splice(ended.end(), owned.threads, it);
        it = next;
    }
    return ended;
}

void JoinAll(std::list<OwnedThread>& ended) {
    for (OwnedThread& entry : ended)
        if (entry.thread.joinable()) entry.thread.join();
}

void RunOwned(OwnedThread* entry, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        WriteDebugLog("[Thread] " + entry->name + " stopped by an error: " + error.what());
    } catch (...) {
        WriteDebugLog("[Thread] " + entry->name + " stopped by an unknown error");
    }
    OwnedThreads& owned = Owned();
    std::lock_guard<std::mutex> lock(owned.mutex);
    entry->ended = true;
    owned.ended.notify_all();
}

}  // namespace

void StartOwnedThread(std::string name, std::function<void()> body) {
    OwnedThreads& owned = Owned();
    std::list<OwnedThread> ended;
    {
        std::lock_guard<std::mutex> lock(owned.mutex);
        ended = TakeEnded(owned);
        OwnedThread& entry = owned.threads.emplace_back();
        entry.name = name;
        try {
            entry.thread = StartNamedThread(std::move(name), RunOwned, &entry, std::move(body));
        } catch (...) {
            owned.threads.pop_back();
            throw;
        }
    }
    JoinAll(ended);
}

int32_t JoinOwnedThreadsAtClose(std::chrono::milliseconds limit) {
    OwnedThreads& owned = Owned();
    std::list<OwnedThread> ended;
    std::map<std::string, int32_t> left;
    {
        std::unique_lock<std::mutex> lock(owned.mutex);
        owned.ended.wait_for(lock, limit, [&] {
            for (const OwnedThread& entry : owned.threads)
                if (!entry.ended) return false;
            return true;
        });
        ended = TakeEnded(owned);
        for (OwnedThread& entry : owned.threads) {
            ++left[entry.name];
            entry.thread.detach();  // its entry stays: the worker still marks it ended
        }
    }
    JoinAll(ended);
    int32_t count = 0;
    for (const auto& [name, threads] : left) {
        WriteDebugLog("[Close] left to the end of the process: " + std::to_string(threads) + " " + name +
                      " thread(s) still running after " + std::to_string(limit.count()) + " ms");
        count += threads;
    }
    return count;
}
