#pragma once
// The sender of automation events (a moved playhead, a finished export, a
// changed review) to the clients of the automation server.
#include <functional>
#include <string>

class IpcServer;

// The events go to every connected client: the main thread may still be the
// answerer of the last command's client, and an event is not an answer. A
// null server drops them.
std::function<void(const std::string& line)> AutomationEventSender(IpcServer* server);
