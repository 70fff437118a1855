#pragma once
// Once per tick: the rows whose review state changed, told to the connected
// automation clients ("playlist-changed", "review-changed").
#include <cstdint>

class IpcServer;

// `tracking_client`: the connection number of the client that last sent a
// tracking command (0 = none), which gets a fresh snapshot of its own.
void SendReviewChangeEvents(IpcServer& ipc, uint64_t tracking_client);
