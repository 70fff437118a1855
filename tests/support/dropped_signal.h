#pragma once
// Tells a test when a detached thread has let go of what the test gave it.
// A test whose code under test leaves a thread running must not end while
// that thread still works: the process's statics are destroyed at exit and
// the thread would find them gone. Put `token` into the callback the thread
// holds, drop the test's own copy, and wait on `dropped` before returning.
#include <future>
#include <memory>

namespace testsupport {

struct DroppedSignal {
    std::shared_ptr<void> token;
    std::future<void> dropped;
};

inline DroppedSignal MakeDroppedSignal() {
    auto promise = std::make_shared<std::promise<void>>();
    DroppedSignal signal;
    signal.dropped = promise->get_future();
    signal.token = std::shared_ptr<void>(nullptr, [promise](void*) { promise->set_value(); });
    return signal;
}

}  // namespace testsupport
