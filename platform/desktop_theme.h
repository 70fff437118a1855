#pragma once
// Whether the desktop prefers a light or a dark look. On Linux the GNOME
// setting org.gnome.desktop.interface color-scheme is the shared answer (the
// freedesktop portal and most desktops follow it); it is read with the
// gsettings program, started from an argument vector.
#include <chrono>
#include <string_view>

enum class DesktopColourScheme { Unknown, Dark, Light };

// The scheme of a `gsettings get` answer: 'prefer-dark' is dark, 'prefer-light'
// and 'default' (GNOME's plain, light style) are light; anything else is unknown.
DesktopColourScheme ParseGsettingsColourScheme(std::string_view output);

// Runs `gsettings get org.gnome.desktop.interface color-scheme` and reads its
// answer. Unknown when gsettings is not installed, fails, answers something
// else or takes longer than `time_limit` (it is then killed). Blocks the
// caller for at most about `time_limit`.
DesktopColourScheme ReadDesktopColourScheme(std::chrono::milliseconds time_limit = std::chrono::milliseconds(1000));
