#include "app/close/bounded_join.h"

#include <future>
#include <memory>

#include "foundation/debug_log.h"

bool JoinWithin(std::thread& thread, std::chrono::milliseconds limit, const std::string& name) {
    if (!thread.joinable()) return true;
    // std::thread has no timed join: a helper joins it and reports the end.
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread joiner([worker = std::move(thread), ended]() mutable {
        worker.join();
        ended->set_value();
    });
    if (done.wait_for(limit) == std::future_status::ready) {
        joiner.join();
        return true;
    }
    joiner.detach();  // it still owns the worker; both end with the process
    WriteDebugLog("[Shutdown] " + name + " did not end within " + std::to_string(limit.count()) + " ms: left behind");
    return false;
}
