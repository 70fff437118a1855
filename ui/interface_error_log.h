#pragma once
// The interface library's own complaints (a window left open, a style push
// not popped) are mended at the end of each frame and written to the debug
// log: each distinct line once, and at most 256 distinct lines a run, so a
// fault repeated every frame cannot flood the log. Main thread.
#include <functional>
#include <string>

struct ImGuiIO;

// "[ImGui] In window '<window or ->': <message>", newlines made blanks.
std::string InterfaceErrorLine(const std::string& window, const std::string& message);

// Writes the line through `write` (the debug log when empty) unless it was
// written before or 256 distinct lines already were; true when written.
bool LogInterfaceErrorOnce(const std::string& window, const std::string& message,
                           const std::function<void(const std::string& line)>& write = {});

// Closes what the frame's code left open (the library's recovery), each
// complaint logged once as above.
void RecoverInterfaceErrors();

// Once, right after the interface context is made (it must be current):
// every frame's end runs the recovery first, so the library's own end-of-frame
// checks, which assert, never see a recoverable fault; and the notices of
// platform windows the library opens go to the debug log, counted from 0.
// This library version has no error callback or debug log of its own to route
// and, without multi-viewport, no platform window to announce. A second call
// adds nothing.
void InstallUiErrorLog(ImGuiIO& settings);
