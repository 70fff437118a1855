#pragma once
// Starting and stopping an opened SDL audio device, shared by the sound and
// voice devices.
#include <cstdint>
#include <string>

// Unpauses the device; false with SDL's reason (or `fallback`) when it does not play.
bool StartSdlDevice(uint32_t device, const char* fallback, std::string& error);

// Pauses the device and waits for a callback already under way.
void StopSdlDevice(uint32_t device);
