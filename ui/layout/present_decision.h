#pragma once
// Whether the full-screen window is presented through the desktop compositor
// (a window one pixel larger than the monitor, the swap interval 0 and a wait
// for the compositor after each swap), so that screen-sharing and remote tools
// see every frame.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class DwmPresentReason : int { Off = 0, Setting = 1, RemoteSession = 2, RemoteTool = 3 };

struct DwmPresentDecision {
    bool on = false;
    DwmPresentReason reason = DwmPresentReason::Off;
    std::string tool;  // the process name found, as it was listed
    bool operator==(const DwmPresentDecision&) const = default;
};

// Lower-case names of the processes of remote-display tools.
inline constexpr size_t kRemoteToolCount = 11;

// The first name whose lower-case form is a remote-display tool, unchanged; empty when none.
std::string FindRemoteAccessServer(const std::vector<std::string>& process_names);

// setting, else a remote session, else a remote-display tool among the names; else off.
DwmPresentDecision DecideDwmPresentation(bool setting, bool remote_session,
                                         const std::vector<std::string>& process_names);

// "setting", "remote_session", "remote_tool" or "off".
const char* DwmPresentReasonName(DwmPresentReason reason);
