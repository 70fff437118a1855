#pragma once
// A slot for callbacks that a higher floor installs at start (the playlist,
// the viewer, the main loop) and that the readers call from any thread. A
// reader takes a shared copy under the lock and calls it outside the lock, so
// installing new hooks never waits for a call in progress.
#include <memory>
#include <mutex>
#include <utility>

template <typename Hooks>
class InstalledHooks {
public:
    void Install(Hooks hooks) {
        auto shared = std::make_shared<const Hooks>(std::move(hooks));
        std::lock_guard<std::mutex> lock(mutex_);
        hooks_ = std::move(shared);
    }

    // The hooks installed last; default-constructed ones before any install.
    std::shared_ptr<const Hooks> Current() const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hooks_) hooks_ = std::make_shared<const Hooks>();
        return hooks_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Hooks> hooks_;
};
