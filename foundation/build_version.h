#pragma once

// The version this build reports everywhere: the About window, "status", the
// update check, crash reports, the settings it writes and its user agent.
inline constexpr char kBuildVersion[] = "1.0.0630";
