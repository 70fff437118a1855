#include "app/close/bounded_join.h"

#include <future>
#include <memory>
#include <system_error>

#include "foundation/debug_log.h"

bool JoinWithin(std::thread& thread, std::chrono::milliseconds limit, const std::string& name) {
    if (!thread.joinable()) return true;
    // std::thread has no timed join: a helper joins it and reports the end.
    // The worker is shared with the helper, so it is still here to join when
    // no helper can start.
    auto worker = std::make_shared<std::thread>(std::move(thread));
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    // Not a pool job: an overrun joiner is detached and outlives the close's own pool joins.
    std::thread joiner;
    try {
        joiner = std::thread([worker, ended] {
            worker->join();
            ended->set_value();
        });
    } catch (const std::system_error&) {
        // The process has no thread to spare (out of threads or of address
        // space): the worker, told to stop already, is joined without a
        // bound rather than the close ending the process by an exception.
        WriteDebugLog("[Shutdown] no thread to time the join of " + name + ": joined without a limit");
        worker->join();
        return true;
    }
    if (done.wait_for(limit) == std::future_status::ready) {
        joiner.join();
        return true;
    }
    joiner.detach();  // it still owns the worker; both end with the process
    WriteDebugLog("[Shutdown] " + name + " did not end within " + std::to_string(limit.count()) + " ms: left behind");
    return false;
}
