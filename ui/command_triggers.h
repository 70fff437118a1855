#pragma once
// Commands by id, and presses made by the program itself: a pressed command
// fires in the next interface frame as if its keys had been pressed.
#include <cstdint>

inline constexpr int32_t kCommandPlayPause = 0;
inline constexpr int32_t kCommandNextFrame = 1;
inline constexpr int32_t kCommandPreviousFrame = 2;
inline constexpr int32_t kCommandToggleFullscreen = 5;
inline constexpr int32_t kCommandAloneAView = 71;          // "A/B View: A Alone"
inline constexpr int32_t kCommandAloneBView = 72;          // "A/B View: B Alone"
inline constexpr int32_t kCommandWipeView = 73;            // "A/B View: Wipe (A and B)"
inline constexpr int32_t kCommandToggleContactSheet = 90;  // "Toggle Contact Sheet Layout (in the Viewer)"
inline constexpr int32_t kCommandEditView = 94;            // "View: Edit (the Playlist as One Film)"
inline constexpr int32_t kCommandDifferenceView = 95;      // "A/B View: Difference (A in Gray, Changes in Color)"
inline constexpr int32_t kCommandTogglePresentation = 98;  // "Toggle Presentation Mode"
inline constexpr int32_t kLastCommandId = 110;

// Makes the command fire in interface frame `frame`; ids outside 0..110 are ignored.
void PressCommandAt(int32_t command, int64_t frame);
// Makes the command fire in the next interface frame. Main thread.
void PressCommand(int32_t command);
// True when a press made the command fire in interface frame `frame`.
bool CommandTriggeredIn(int32_t command, int64_t frame);
