/*
 * Carries a termination signal out of the handler to an ordinary thread. The handler stores the
 * number in gReceived and posts gPosted; ServeSignals wakes on the semaphore and runs the
 * callback, which CallbackMutex guards.
 */
#include "platform/termination_signals.h"

#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/threads.h"

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};

std::atomic<int> gReceived{0};
sem_t gPosted;

std::mutex& CallbackMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(int)>& Callback() {
    static std::function<void(int)> callback;
    return callback;
}

// Only async-signal-safe calls here.
void OnTerminationSignal(int signal_number) {
    int none = 0;
    // Only the first signal finds 0 here, and nothing sets the value back, so a later one of
    // either kind takes the default action.
    if (!gReceived.compare_exchange_strong(none, signal_number)) {
        ::signal(signal_number, SIG_DFL);
        ::raise(signal_number);
        // The raised signal is blocked while its own handler runs and takes effect on this return.
        return;
    }
    ::sem_post(&gPosted);
}

void ServeSignals() {
    SetCurrentThreadName("qj-signals");
    for (;;) {
        if (::sem_wait(&gPosted) != 0) continue;  // EINTR
        std::function<void(int)> callback;
        {
            std::lock_guard lock(CallbackMutex());
            // Copied under the lock and called outside it, so a callback may itself call
            // WatchTerminationSignals without a deadlock.
            callback = Callback();
        }
        if (callback) callback(gReceived.load());
    }
}

bool InstallHandlers(std::string& error) {
    // The semaphore must exist before a handler that posts it. A signal that arrives before the
    // thread starts stays counted in it.
    if (::sem_init(&gPosted, 0, 0) != 0) {
        error = std::string("the termination signals cannot be watched: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : kWatchedSignals) {
        if (::sigaction(signal_number, &action, nullptr) != 0) {
            error = std::string("the handler of signal ") + std::to_string(signal_number) +
                    " cannot be installed: " + std::strerror(errno);
            return false;
        }
    }
    // Not a pool job: it waits on the signals for the whole process, and nothing joins it.
    std::thread(ServeSignals).detach();
    return true;
}

}  // namespace

bool WatchTerminationSignals(std::function<void(int signal_number)> on_request, std::string& error) {
    {
        std::lock_guard lock(CallbackMutex());
        Callback() = std::move(on_request);
    }
    static std::once_flag once;
    static bool installed = false;
    static std::string install_error;
    std::call_once(once, [] { installed = InstallHandlers(install_error); });
    // The outcome of the single attempt is kept: after a failure later calls do not retry but
    // return the same text, and success leaves the error empty.
    error = install_error;
    return installed;
}

int TerminationSignalReceived() { return gReceived.load(); }
