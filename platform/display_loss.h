#pragma once
// What the player does when its X display goes away under it (the X server
// stops, the session ends). Xlib's own handler calls exit(), which runs the
// static destructors while the decode, audio and network threads still use
// what they free, and the process aborts with a crash report. The player
// has nothing left to draw on: it ends at once (what it keeps is autosaved
// as it changes, so nothing is lost).

// Installs the handler; `last_words` runs before the process ends (it
// logs the loss and writes the log out).
using DisplayLossLastWords = void (*)();
void InstallDisplayLossHandler(DisplayLossLastWords last_words);

// The exit status when the display was lost (Xlib's own handler's).
inline constexpr int kDisplayLostExitStatus = 1;
