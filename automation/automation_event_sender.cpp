/*
 * Wraps a server's broadcast in a callable.
 */
#include "automation/automation_event_sender.h"

#include "automation/automation_server.h"

// A non-null server must outlive the returned callable.
std::function<void(const std::string& line)> AutomationEventSender(IpcServer* server) {
    return [server](const std::string& line) {
        if (server != nullptr) server->BroadcastEvent(line);
    };
}
