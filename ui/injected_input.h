#pragma once
// Input the automation channel made up: its synthetic pointer ("debug-mouse")
// and any key or text it types into the interface. Windows whose buttons
// must be pressed by a person (sending the log, downloading or installing an
// update) refuse a press while the script's input is this recent. Main thread.
#include <cstdint>

inline constexpr int64_t kInjectedInputFrames = 4;

// The automation channel injected a pointer, key or text event for the
// interface frame `frame` (the interface's frame counter).
void NoteInjectedInput(int64_t frame);

// True when such input came no more than 4 frames before `frame`.
bool InputInjectedRecently(int64_t frame);
