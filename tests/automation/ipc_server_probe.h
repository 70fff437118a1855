#pragma once
// The tests' read of the bytes the automation server has received and the
// main loop has not yet taken, all clients together: the hostile-client cases
// prove the cap on them, which a caller only meets as back-pressure.
#include <cstddef>
#include <mutex>

#include "automation/automation_server.h"

struct IpcServerProbe {
    static std::size_t HeldRequestBytes(const IpcServer& server) {
        std::lock_guard lock(server.queueMutex_);
        return server.heldBytes_;
    }
};
