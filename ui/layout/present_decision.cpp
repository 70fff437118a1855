/*
 * Decides on compositor presentation by trying the causes in a fixed order and reporting the first
 * that holds. The process list is searched only when neither the setting nor a remote session has
 * settled the answer.
 */
#include "ui/layout/present_decision.h"

#include <algorithm>
#include <cctype>

namespace {

// The Linux remote-desktop and screen-sharing servers, as /proc/<pid>/comm
// names them (cut to 15 characters by the kernel).
constexpr std::array<std::string_view, kRemoteToolCount> kRemoteTools = {
    "x11vnc",          "xvnc",    "xtigervnc",   "vino-server", "krfb", "xrdp", "xrdp-sesman",
    "gnome-remote-de", "anydesk", "teamviewerd", "parsecd",
};

// The unsigned char parameter matters: std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string FindRemoteAccessServer(const std::vector<std::string>& process_names) {
    for (const std::string& name : process_names) {
        const std::string lower = Lower(name);
        // The whole name must match: "XRDP" is found as "xrdp" and returned as "XRDP", but
        // "xrdp-helper" is not found.
        if (std::find(kRemoteTools.begin(), kRemoteTools.end(), lower) != kRemoteTools.end()) return name;
    }
    return {};
}

DwmPresentDecision DecideDwmPresentation(bool setting, bool remote_session,
                                         const std::vector<std::string>& process_names) {
    if (setting) return {true, DwmPresentReason::Setting, {}};
    if (remote_session) return {true, DwmPresentReason::RemoteSession, {}};
    std::string tool = FindRemoteAccessServer(process_names);
    if (!tool.empty()) return {true, DwmPresentReason::RemoteTool, std::move(tool)};
    return {};
}

const char* DwmPresentReasonName(DwmPresentReason reason) {
    switch (reason) {
        case DwmPresentReason::Setting: return "setting";
        case DwmPresentReason::RemoteSession: return "remote_session";
        case DwmPresentReason::RemoteTool: return "remote_tool";
        case DwmPresentReason::Off: break;
    }
    // Off and values outside the enum both end here, so the result is never null.
    return "off";
}
