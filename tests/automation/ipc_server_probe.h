#pragma once
// The tests' read of the bytes the automation server has received and the
// main loop has not yet taken, all clients together: the hostile-client cases
// prove the cap on them, which a caller only meets as back-pressure. And whether
// one client has a complete line waiting, so a case can wait until the
// server's thread has read a line rather than sleep for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "automation/automation_server.h"

struct IpcServerProbe {
    static std::size_t HeldRequestBytes(const IpcServer& server) {
        std::lock_guard lock(server.queueMutex_);
        return server.heldBytes_;
    }
    // Whether the client with connection number `number` (1 for the first to
    // connect) has a complete line waiting.
    static bool HasLinesWaiting(const IpcServer& server, uint64_t number) {
        const std::shared_ptr<IpcServer::Client> client = server.FindClient(number);
        return client != nullptr && server.HasLinesWaiting(*client);
    }
};
