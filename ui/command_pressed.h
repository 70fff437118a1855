#pragma once
// Whether a command of the command table fires in this interface frame: a
// press made by the program, or one of its two key chords with exactly its
// modifiers. Commands never fire while the keyboard belongs to a text field.
#include <cstdint>

#include "ui/command_triggers.h"

// Ids the timeline uses.
inline constexpr int32_t kCommandSetInPoint = 3;
inline constexpr int32_t kCommandSetOutPoint = 4;
inline constexpr int32_t kCommandTypeInPoint = 69;
inline constexpr int32_t kCommandTypeOutPoint = 70;

// True while the interface takes the keyboard: a text field has it, or a
// window that reads keys itself (the Keyboard Mapping window) is open.
bool KeyboardTakenByUi();
void SetKeyboardTakenByWindow(bool taken);
// While a text drawing on a chat picture is typed into, between the frames
// its field holds the keyboard as well.
void SetKeyboardTakenByPictureText(bool taken);
// A text field about to take the keyboard (it was clicked, its focus lands a
// frame later) owns the keys of this frame and the next already.
void NoteTextFieldOpening();

// True while the decision keys must not decide: the keyboard is taken, a
// modal window or menu is open, or the pointer holds a control.
bool DecisionKeysBlocked();

// `repeat`: a held chord fires again at the key repeat rate. Main thread,
// inside a frame.
bool IsCommandPressed(int32_t command, bool repeat);
