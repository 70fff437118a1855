#pragma once
// Reading keys by the key map's codes (the interface library's named-key
// numbers, 512 Tab ... 631 Oem102). The window back end reports keys by its
// own codes, so each named key is looked up there.
#include <cstdint>

// The back end's index of a named key in the interface's key array; -1 for a
// code that names no key the back end reports.
int32_t BackendKeyIndex(int32_t named_key);

// True when the key went down in this frame (with key repeat when asked).
// Main thread, inside a frame.
bool IsNamedKeyPressed(int32_t named_key, bool repeat);
