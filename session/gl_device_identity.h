#pragma once
// The graphics driver's vendor and renderer texts, kept for the session's
// description of this seat's machine.
#include <string>

struct GlDeviceIdentity {
    std::string vendor;
    std::string renderer;
};

// Stored once by the start-up; read from any thread.
void SetGlDeviceIdentity(const std::string& vendor, const std::string& renderer);
GlDeviceIdentity ReadGlDeviceIdentity();
