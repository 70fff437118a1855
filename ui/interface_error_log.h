#pragma once
// The interface library's own complaints (a window left open, a style push
// not popped) are mended at the end of each frame and written to the debug
// log: each distinct line once, and at most 256 distinct lines a run, so a
// fault repeated every frame cannot flood the log. Main thread.
#include <functional>
#include <string>

// "[ImGui] In window '<window or ->': <message>", newlines made blanks.
std::string InterfaceErrorLine(const std::string& window, const std::string& message);

// Writes the line through `write` (the debug log when empty) unless it was
// written before or 256 distinct lines already were; true when written.
bool LogInterfaceErrorOnce(const std::string& window, const std::string& message,
                           const std::function<void(const std::string& line)>& write = {});

// Before the frame is rendered: closes what the frame's code left open (the
// library's recovery), each complaint logged once as above.
void RecoverInterfaceErrors();
