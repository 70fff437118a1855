/*
 * Runs the interface library's recovery before a frame ends and passes its complaints through a
 * filter that writes a distinct line once. InstallUiErrorLog hooks RecoverInterfaceErrors into the
 * current context; the recovery calls LogRecoveredError, which formats the message and hands it to
 * LogInterfaceErrorOnce. The set of lines already seen is shared by all callers and lasts for the
 * whole run.
 */
#include "ui/interface_error_log.h"

#include <cstdarg>
#include <cstdio>
#include <set>

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"

namespace {

constexpr size_t kMostLoggedInterfaceErrors = 256;

std::set<std::string>& LoggedInterfaceErrors() {
    static std::set<std::string> logged;
    DOVRANE_MAIN_THREAD_STATIC(logged);
    return logged;
}

void LogRecoveredError(void*, const char* format, ...) {
    // Longer messages are cut to 511 characters; vsnprintf still terminates them.
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    const ImGuiWindow* window = GImGui != nullptr ? GImGui->CurrentWindow : nullptr;
    LogInterfaceErrorOnce(window != nullptr ? window->Name : "-", message);
}

void RecoverAtFrameEnd(ImGuiContext*, ImGuiContextHook*) { RecoverInterfaceErrors(); }

// The callback's address identifies the hook, which lets a second install on the same context add
// nothing.
bool HasFrameEndRecovery(const ImGuiContext& context) {
    for (const ImGuiContextHook& hook : context.Hooks)
        if (hook.Type == ImGuiContextHookType_EndFramePre && hook.Callback == RecoverAtFrameEnd) return true;
    return false;
}

}  // namespace

std::string InterfaceErrorLine(const std::string& window, const std::string& message) {
    std::string line = "[ImGui] In window '" + (window.empty() ? std::string("-") : window) + "': " + message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

bool LogInterfaceErrorOnce(const std::string& window, const std::string& message,
                           const std::function<void(const std::string& line)>& write) {
    std::set<std::string>& logged = LoggedInterfaceErrors();
    // Checked first so the set stops growing too: at 256 lines even a new one is dropped.
    if (logged.size() >= kMostLoggedInterfaceErrors) return false;
    std::string line = InterfaceErrorLine(window, message);
    // The window is part of the stored line, so the same message from another window counts as
    // new.
    if (!logged.insert(line).second) return false;
    if (write) {
        write(line);
    } else {
        WriteWarningLog(line);
    }
    return true;
}

void RecoverInterfaceErrors() {
    if (ImGui::GetCurrentContext() != nullptr) ImGui::ErrorCheckEndFrameRecover(LogRecoveredError, nullptr);
}

void InstallUiErrorLog(ImGuiIO&) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || HasFrameEndRecovery(*context)) return;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_EndFramePre;
    hook.Callback = RecoverAtFrameEnd;
    ImGui::AddContextHook(context, &hook);
}
